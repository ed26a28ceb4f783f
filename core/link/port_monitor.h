#pragma once
// Watches the tty subsystem for serial adapters coming and going (udev), and reports each arrival and
// removal with the adapter's description. Where udev cannot be had (containers) it reports nothing and
// the owner re-checks when the port list is refreshed.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace qx {

class PortMonitor {
public:
    // devType: the adapter's description; driverName: the device path; friendlyName: the by-id name.
    using Handler = std::function<void(const std::string& devType, const std::string& driverName,
                                       const std::string& friendlyName)>;

    PortMonitor() = default;
    ~PortMonitor();
    PortMonitor(const PortMonitor&) = delete;
    PortMonitor& operator=(const PortMonitor&) = delete;

    // Handlers run on the monitor's thread; unset handlers ignore the event.
    void SetOnUsbInsertion(Handler h) { onInsertion_ = std::move(h); }
    void SetOnUsbRemoval(Handler h) { onRemoval_ = std::move(h); }

    // False when udev is not available; the link keeps working without events.
    bool Start();
    void Stop();
    bool running() const { return thread_.joinable(); }

private:
    void Run(void* monitor);

    Handler onInsertion_, onRemoval_;
    std::atomic<bool> stop_{false};
    int wakeFd_[2] = {-1, -1};
    void* udev_ = nullptr;
    std::thread thread_;
};

}  // namespace qx
