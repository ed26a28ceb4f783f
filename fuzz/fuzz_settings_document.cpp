// The settings document reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/settings_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qx::WindowGeometry geometry;
    qx::RecentProjects recent;
    // Half of the paths "exist", so the list logic runs without touching the disk.
    const auto exists = [](const std::string& path) { return path.size() % 2 == 0; };
    const auto status = qx::ParseSettingsDocument(bytes, geometry, recent, exists);
    if (recent.size() > qx::kMaxRecentProjects) __builtin_trap();
    for (std::size_t i = 1; i < recent.size(); ++i)
        if (recent[i].Pinned && !recent[i - 1].Pinned) __builtin_trap();
    if (status == qx::SettingsDocStatus::Ok) {
        // What was read writes back and reads again to the same values.
        qx::WindowGeometry again;
        qx::RecentProjects list;
        const std::string xml = qx::SettingsDocumentXml({"/x", "1", "01.01.1970"}, geometry, recent);
        if (qx::ParseSettingsDocument(xml, again, list, exists) != qx::SettingsDocStatus::Ok) __builtin_trap();
        if (!(again == geometry)) __builtin_trap();
    }
    return 0;
}
