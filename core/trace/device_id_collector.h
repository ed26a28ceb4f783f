#pragma once
// Picks the device ID out of the text a device prints while it starts: the characters
// after "-ID: " in a line.
#include <functional>
#include <string>
#include <string_view>

namespace qx {

class DeviceIdCollector {
public:
    static constexpr std::size_t kLineMax = 1024;

    std::function<void(const std::string& line)> onLine;  // every complete line (bytes as received)

    void Feed(std::string_view bytes);
    // The Clear button: no ID, nothing pending.
    void Clear();

    bool IdFound() const { return idFound_; }
    const std::string& DeviceId() const { return DeviceId_; }

private:
    void EndOfLine();

    std::string DebugLine;
    std::string DeviceId_;
    bool idFound_ = false;
};

}  // namespace qx
