#pragma once
// The installed system catalogue: panels the devices attach to, their system message texts,
// the device's own event texts, contact functions, mobile network defaults and web service places.
// Texts taken from the file are Windows-1252 like the record fields.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/records.h"

namespace qx {

class UserDialogs;
struct TBMZInfo;

// One string of a catalogue list with the object it carries: a child entry or a system message.
struct TBMZEntry {
    std::string caption;
    std::unique_ptr<TBMZInfo> info;
    std::optional<TFatMsg> msg;
};

// A manufacturer, a panel or the catalogue root.
struct TBMZInfo {
    std::vector<TBMZEntry> cList;
    str255 Name, ShortName, Anpassung;
    std::uint8_t BmzAdr = 0;
    std::uint8_t BmzIf = 0;  // 0 RS232, 1 RS485 half duplex, 2 RS485 full duplex, 3 CAN
};

struct TDeviceIOItem {
    std::uint8_t Idx = 0;
    str40 Caption;     // German
    str40 Caption_EN;  // empty when the catalogue has none
};

enum MobileNetwork : int { netD1, netD2, netE1, netO2 };
inline constexpr int kMobileNetworkCount = 4;
const char* MobileNetworkName(MobileNetwork n);

struct MobileNetworkDefaults {
    bool present = false;  // the catalogue names this network
    str255 GsmAPN, GsmDNS1, GsmDNS2, GsmUser, GsmPW;
};

// UTF-8, as the web client uses them.
struct WebServiceSettings {
    std::string InfoDomain, InfoPath, InfoFile, DownloadPath;
};

struct SystemCatalogue {
    std::unique_ptr<TBMZInfo> root;           // absent while no catalogue is loaded
    std::vector<std::string> systemMessages;  // "MsgId=MsgText", in file order
    std::vector<TDeviceIOItem> DeviceIn1, DeviceIn2, DeviceOut1;
    std::array<MobileNetworkDefaults, kMobileNetworkCount> networks;
    WebServiceSettings web;

    bool loaded() const { return root != nullptr; }
};

enum class CatalogueLoad {
    Loaded,    // everything read; duplicate warnings may have been shown
    Faulty,    // read, but some values were unusable and were reported
    Missing,   // no such file: the catalogue stays absent
    Invalid,   // not an XML document (or too large): what was read before stays
};

// Replaces `cat` by the catalogue in the file at `path`. Every problem is shown through `dialogs`
// in `lang`; nothing throws.
CatalogueLoad LoadSystemCatalogue(SystemCatalogue& cat, const std::string& path, UserDialogs& dialogs, Lang lang);
// The same from bytes already in memory; `sourceName` names them in messages.
CatalogueLoad LoadSystemCatalogueFromBytes(SystemCatalogue& cat, std::string_view bytes,
                                           const std::string& sourceName, UserDialogs& dialogs, Lang lang);

inline constexpr std::size_t kCatalogueMaxBytes = 64u << 20;
inline constexpr int kCatalogueMaxDepth = 32;
inline constexpr int kCatalogueMaxDuplicateMessages = 50;

}  // namespace qx
