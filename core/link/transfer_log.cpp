/*
 * Formats link traffic into transfer-log lines and delivers them. TransferLog::Line hands each
 * line to the echo callback, then to the sink if logging is active and a sink is set. The sinks
 * are an in-memory list behind a mutex, or a TLogFile named after the port with a date per day and
 * millisecond times.
 */
#include "link/transfer_log.h"

#include <algorithm>

#include "link/frame.h"
#include "model/codepage.h"
#include "model/log_file.h"

namespace qx {

// The mutex lets lines be written while Lines or Contains run on another thread.
void MemoryLogSink::WriteLine(const std::string& line) {
    std::lock_guard lock(mu_);
    lines_.push_back(line);
}

std::vector<std::string> MemoryLogSink::Lines() const {
    std::lock_guard lock(mu_);
    return lines_;
}

bool MemoryLogSink::Contains(const std::string& part) const {
    std::lock_guard lock(mu_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

namespace {
class LogFileSink : public TransferLogSink {
public:
    LogFileSink(const std::string& dir, const std::string& portName) {
        const auto slash = portName.rfind('/');
        file_.SetPath(dir);
        // Only the last path part names the file: "/dev/ttyUSB0" gives ttyUSB0.LOG.
        file_.SetFileName(slash == std::string::npos ? portName : portName.substr(slash + 1));
        file_.SetFileExt(".LOG");
        file_.SetDate(TDate::yymmdd);
        file_.SetOptions(TLogOption::opms);
    }
    void WriteLine(const std::string& line) override { file_.WriteLog(line); }

private:
    TLogFile file_;
};

// Pads short labels to 10 characters; a longer label is kept whole and shifts the columns after
// it.
std::string Padded(const std::string& label) {
    std::string s = label;
    if (s.size() < 10) s.append(10 - s.size(), ' ');
    return s;
}
}  // namespace

std::string SentLine(const std::string& label, const Bytes& bytes) {
    return "==> " + Padded(label) + " > " + HexBytes(bytes) + "<";
}

std::string ReceivedLine(const std::string& label, const Bytes& bytes) {
    // Only bytes below 0x20 and 0x7F are replaced; bytes from 0x80 up go through the CP1252
    // conversion.
    std::string raw(bytes.begin(), bytes.end());
    for (char& c : raw)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '.';
    return "<== " + Padded(label) + " > " + HexBytes(bytes) + "< " + Cp1252ToUtf8(raw);
}

std::shared_ptr<TransferLogSink> MakeTransferLogFile(const std::string& dir, const std::string& portName) {
    return std::make_shared<LogFileSink>(dir, portName);
}

// The echo runs even when the file log is switched off.
void TransferLog::Line(const std::string& text) {
    if (echo_) echo_(text);
    if (active_ && sink_) sink_->WriteLine(text);
}

}  // namespace qx
