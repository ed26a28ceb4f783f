/*
 * Checks the bus settings of a project's devices against the device count of the first device and
 * collects one text per finding; CheckBusConfiguration posts them and warns once. Each device is
 * visited in list order and its address is marked in a table. Missing addresses are sought
 * afterwards, so the findings come device by device and then the gaps.
 */
#include "model/bus_configuration.h"

#include <algorithm>
#include <array>

namespace qx {

namespace {

// The device keeps these texts in German whatever the program's language.
constexpr const char* kErr1000 = "ERR1000 QuelixPro Falsche Geräteanzahl in Gerät %d  Anzahl %d  soll %d ";
constexpr const char* kErr1001 = "ERR1001 QuelixPro Adresse ist größer als Anzahl Gerät %d  Adresse %d  Anzahl %d";
constexpr const char* kErr1002 = "ERR1002 QuelixPro Doppelte Adresse  Gerät %d  Adresse %d  ist bereits vergeben ";
constexpr const char* kErr1004 = "ERR1004 QuelixPro Projekt enthält %d Geräte. Es sind aber nur %d Geräate definiert ";
constexpr const char* kErr1005 = "ERR1005 QuelixPro Es fehlt ein Gerät %d  ";
constexpr const char* kErr1006 = "ERR1006 Fehler in der VEXO Konfiguration\r\nBitte prüfen und korrigieren";
// An address the bus cannot have (the record keeps any byte).
constexpr Text kErr1003{"ERR1003 QuelixPro Gerät %d hat die Adresse %d, ein Bus hat die Adressen 1 bis 32 ",
                        "ERR1003 QuelixPro Device %d has address %d, a bus has the addresses 1 to 32 "};

constexpr int kMaxAddress = 32;

// Both language slots hold the German format, so the text stays German whatever the caller's
// language.
template <typename... Args>
std::string German(const char* format, const Args&... args) {
    return Fmt(Text{format, format}, Lang::De, args...);
}

}  // namespace

std::vector<std::string> BusConfigurationFindings(const DeviceList& devices, Lang lang) {
    std::vector<std::string> found;
    if (devices.empty()) return found;
    const int expected = devices.front()->cfg.deviceConf.cVexoAnz;
    // Indexed by address, so there are 32 + 1 entries; slot 0 can be marked but is never checked
    // as missing.
    std::array<bool, kMaxAddress + 1> used{};
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const TDevConfData& c = devices[i]->cfg.deviceConf;
        const int number = static_cast<int>(i) + 1;
        const int count = c.cVexoAnz, address = c.cVexoAdr;
        if (count != expected) found.push_back(German(kErr1000, number, count, expected));
        if (count < address) found.push_back(German(kErr1001, number, address, expected));
        // Addresses above 32 skip the duplicate check, since the table only has room for 0..32.
        if (address > kMaxAddress) {
            found.push_back(Fmt(kErr1003, lang, number, address));
            continue;
        }
        if (used[static_cast<std::size_t>(address)]) found.push_back(German(kErr1002, number, address));
        used[static_cast<std::size_t>(address)] = true;
    }
    const int listed = static_cast<int>(devices.size());
    if (listed < expected) found.push_back(German(kErr1004, expected, listed));
    // Gaps are sought only among 1..min(devices, 32). Addresses 1, 1, 3 on three devices give
    // ERR1002 for device 2 and ERR1005 for address 2.
    for (int k = 1; k <= std::min(listed, kMaxAddress); ++k)
        if (!used[static_cast<std::size_t>(k)]) found.push_back(German(kErr1005, k));
    return found;
}

bool CheckBusConfiguration(const DeviceList& devices, PostQueue& post, UserDialogs& dialogs, Lang lang) {
    const auto found = BusConfigurationFindings(devices, lang);
    for (const auto& f : found) post.PostLogLine("E " + f);
    if (!found.empty()) dialogs.Warning(kErr1006);
    return found.empty();
}

}  // namespace qx
