/*
 * Enumerates tty devices through udev and keeps those with a device node and a driver other than
 * serial8250 behind them. Each is described by its by-id link, a vendor and model text, and
 * whether the caller may read and write it. Ports and plain name lists are ordered by NaturalLess,
 * which compares digit runs by value. udev objects sit in unique_ptr with UdevDeleter, so every
 * early return releases them.
 */
#include "link/port_list.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include <libudev.h>

namespace qx {

// Example: for "ttyUSB2" and "ttyUSB10" the letters match, then the runs "2" and "10" have lengths
// 1 and 2, so ttyUSB2 is less.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            // Leading zeros are skipped, so "07" and "7" compare as the same number.
            std::size_t ie = i, je = j;
            while (ie < a.size() && a[ie] == '0') ++ie;
            while (je < b.size() && b[je] == '0') ++je;
            std::size_t ie2 = ie, je2 = je;
            while (ie2 < a.size() && digit(a[ie2])) ++ie2;
            while (je2 < b.size() && digit(b[je2])) ++je2;
            const std::size_t la = ie2 - ie, lb = je2 - je;
            // Without leading zeros, a longer run is the larger number; runs of equal length
            // compare character by character, which orders them by value without converting to an
            // integer.
            if (la != lb) return la < lb;
            const int c = a.compare(ie, la, b, je, lb);
            if (c != 0) return c < 0;
            i = ie2;
            j = je2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When either string runs out, the one with fewer characters left is less; "a01" and "a1" end
    // level, so neither is less.
    return a.size() - i < b.size() - j;
}

void SortPortNames(std::vector<std::string>& names) { std::sort(names.begin(), names.end(), NaturalLess); }

namespace {

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

// A missing property becomes an empty string, which the fallbacks in Describe test for.
std::string Prop(udev_device* d, const char* key) {
    const char* v = udev_device_get_property_value(d, key);
    return v ? v : "";
}

std::string Describe(udev_device* d) {
    // Prefers the database names to the raw ones, joins vendor and model with a space, falls back
    // to the USB driver name, and finally replaces underscores with spaces.
    std::string vendor = Prop(d, "ID_VENDOR_FROM_DATABASE");
    if (vendor.empty()) vendor = Prop(d, "ID_VENDOR");
    std::string model = Prop(d, "ID_MODEL_FROM_DATABASE");
    if (model.empty()) model = Prop(d, "ID_MODEL");
    std::string s = vendor;
    if (!model.empty()) s += (s.empty() ? "" : " ") + model;
    if (s.empty()) s = Prop(d, "ID_USB_DRIVER");
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

std::string ByIdLink(udev_device* d) {
    for (auto* e = udev_device_get_devlinks_list_entry(d); e; e = udev_list_entry_get_next(e)) {
        std::string link = udev_list_entry_get_name(e);
        // rfind at position 0 is a prefix test.
        if (link.rfind("/dev/serial/by-id/", 0) == 0) return link;
    }
    return {};
}

// On-board UART nodes without hardware have no driver behind them.
bool HasHardware(udev_device* d) {
    udev_device* parent = udev_device_get_parent(d);
    // A node without a parent or without a bound driver is treated as having no hardware.
    if (!parent) return false;
    const char* driver = udev_device_get_driver(parent);
    if (!driver) return false;
    const std::string drv = driver;
    if (drv == "serial8250") return false;  // legacy placeholders ttyS0..31 unless a real port sits there
    return true;
}

}  // namespace

std::vector<SerialPortInfo> ListSerialPorts() {
    std::vector<SerialPortInfo> out;
    std::unique_ptr<udev, UdevDeleter> u(udev_new());
    if (!u) return out;
    std::unique_ptr<udev_enumerate, UdevDeleter> en(udev_enumerate_new(u.get()));
    if (!en) return out;
    udev_enumerate_add_match_subsystem(en.get(), "tty");
    udev_enumerate_scan_devices(en.get());
    for (auto* e = udev_enumerate_get_list_entry(en.get()); e; e = udev_list_entry_get_next(e)) {
        // A device that cannot be created is skipped instead of ending the scan.
        std::unique_ptr<udev_device, UdevDeleter> d(udev_device_new_from_syspath(u.get(), udev_list_entry_get_name(e)));
        if (!d) continue;
        const char* node = udev_device_get_devnode(d.get());
        if (!node || !HasHardware(d.get())) continue;
        SerialPortInfo info;
        info.path = node;
        info.byIdPath = ByIdLink(d.get());
        info.description = Describe(d.get());
        // Only access rights are tested; the port is not opened.
        info.accessible = ::access(node, R_OK | W_OK) == 0;
        out.push_back(std::move(info));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return NaturalLess(a.path, b.path); });
    return out;
}

}  // namespace qx
