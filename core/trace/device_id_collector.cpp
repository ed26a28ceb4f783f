#include "trace/device_id_collector.h"

#include "trace/trace_text.h"

namespace qx {

void DeviceIdCollector::Feed(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            EndOfLine();
        } else {
            if (DebugLine.size() >= kLineMax) EndOfLine();  // no line end in sight: shown in pieces
            DebugLine.push_back(c);
        }
    }
}

void DeviceIdCollector::EndOfLine() {
    if (DebugLine.empty()) return;
    if (onLine) onLine(DebugLine);
    const std::size_t d = FindBeforeNul(DebugLine, "-ID:");
    if (d != std::string::npos) {
        // "-ID:" and one blank come before the ID
        DeviceId_ = d + 5 < DebugLine.size() ? DebugLine.substr(d + 5) : std::string();
        idFound_ = true;
    }
    DebugLine.clear();
}

void DeviceIdCollector::Clear() {
    DebugLine.clear();
    DeviceId_.clear();
    idFound_ = false;
}

}  // namespace qx
