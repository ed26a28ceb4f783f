/*
 * Runs a thread that polls a udev netlink monitor for tty events, together with a pipe used only
 * to wake it for shutdown. Start builds the udev context and monitor and hands the monitor to the
 * thread, which releases it when it ends. Stop writes to the pipe, joins the thread, then closes
 * the pipe and releases the context. Add and remove events that carry a device node call the
 * matching handler with a description, the node path and the by-id link.
 */
#include "link/port_monitor.h"

#include <cstring>
#include <poll.h>
#include <unistd.h>

#include <libudev.h>

namespace qx {

namespace {
std::string Prop(udev_device* d, const char* key) {
    const char* v = udev_device_get_property_value(d, key);
    return v ? v : "";
}

std::string Description(udev_device* d) {
    std::string s = Prop(d, "ID_VENDOR_FROM_DATABASE");
    if (s.empty()) s = Prop(d, "ID_VENDOR");
    std::string model = Prop(d, "ID_MODEL_FROM_DATABASE");
    if (model.empty()) model = Prop(d, "ID_MODEL");
    if (!model.empty()) s += (s.empty() ? "" : " ") + model;
    return s;
}

std::string ByIdName(udev_device* d) {
    for (auto* e = udev_device_get_devlinks_list_entry(d); e; e = udev_list_entry_get_next(e)) {
        const std::string link = udev_list_entry_get_name(e);
        if (link.rfind("/dev/serial/by-id/", 0) == 0) return link;
    }
    return {};
}
}  // namespace

PortMonitor::~PortMonitor() { Stop(); }

bool PortMonitor::Start() {
    // running() is the thread's joinability, so a second Start keeps the existing thread.
    if (running()) return true;
    udev* u = udev_new();
    if (!u) return false;
    udev_monitor* mon = udev_monitor_new_from_netlink(u, "udev");
    // The pipe is created last, so a failure at any step has only the monitor and context to
    // release.
    if (!mon || udev_monitor_filter_add_match_subsystem_devtype(mon, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(mon) < 0 || ::pipe(wakeFd_) != 0) {
        if (mon) udev_monitor_unref(mon);
        udev_unref(u);
        return false;
    }
    udev_ = u;
    stop_ = false;
    thread_ = std::thread([this, mon] { Run(mon); });
    return true;
}

void PortMonitor::Stop() {
    if (!running()) return;
    stop_ = true;
    const char c = 0;
    // poll waits without a timeout, so this byte is what wakes the thread; stop_ is set first for
    // a loop already between polls.
    [[maybe_unused]] auto n = ::write(wakeFd_[1], &c, 1);
    thread_.join();
    ::close(wakeFd_[0]);
    ::close(wakeFd_[1]);
    wakeFd_[0] = wakeFd_[1] = -1;
    udev_unref(static_cast<udev*>(udev_));
    udev_ = nullptr;
}

void PortMonitor::Run(void* monitor) {
    auto* mon = static_cast<udev_monitor*>(monitor);
    pollfd fds[2] = {{udev_monitor_get_fd(mon), POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
    while (!stop_) {
        // A failed or interrupted poll simply retries.
        if (::poll(fds, 2, -1) <= 0) continue;
        // The wake pipe is checked before the monitor, so a pending udev event is dropped at
        // shutdown.
        if (fds[1].revents) break;
        udev_device* d = udev_monitor_receive_device(mon);
        if (!d) continue;
        const char* action = udev_device_get_action(d);
        const char* node = udev_device_get_devnode(d);
        const std::string act = action ? action : "";
        // Actions other than add and remove select an empty handler and are skipped.
        const Handler& h = act == "add" ? onInsertion_ : act == "remove" ? onRemoval_ : Handler{};
        // Unlike port_list's Describe, this description has no driver fallback and keeps
        // underscores.
        if (h && node) h(Description(d), node, ByIdName(d));
        udev_device_unref(d);
    }
    udev_monitor_unref(mon);
}

}  // namespace qx
