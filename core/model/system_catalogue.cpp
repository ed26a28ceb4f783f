/*
 * Reads the system catalogue XML into a SystemCatalogue and reports each problem through
 * UserDialogs. LoadSystemCatalogue checks the file and reads its bytes.
 * LoadSystemCatalogueFromBytes clears the catalogue, parses the bytes with pugixml and hands the
 * document element to a CatalogueReader. The reader walks the element tree: Hersteller and
 * Zentrale become nested TBMZInfo entries, SysStoerung and SysAbschaltung become message entries
 * of the current level, and the other known elements fill catalogue-wide web, message, device-IO
 * and network data. A bad value is reported, replaced by a default and only marks the result
 * Faulty; the walk goes on.
 */
#include "model/system_catalogue.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <fmt/printf.h>
#include <pugixml.hpp>

#include "model/codepage.h"
#include "model/conversions.h"
#include "model/program_messages.h"
#include "seams/user_dialogs.h"

namespace qx {

namespace {

// ERR8041, the duplicate message and "Keine gueltige XML Datei" exist in German only.
constexpr const char* kFileMissing =
    "ERR8041 Datei %s nicht gefunden\r\nBitte beenden Sie QuelixPro und installieren Sie die System.xml";
constexpr const char* kNoXml = "Keine gueltige XML Datei";
constexpr Text kTooLarge{"Die Datei %s ist größer als %d MB", "The file %s is larger than %d MB"};
constexpr Text kUnreadable{"Die Datei %s kann nicht gelesen werden", "The file %s cannot be read"};
constexpr Text kParseError{"%s an Position %d", "%s at offset %d"};
constexpr Text kBadNumber{"'%s' ist keine gültige Zahl für %s von \"%s\"; es gilt %d",
                          "'%s' is not a valid number for %s of \"%s\"; %d is used"};
constexpr Text kBadInterface{"'%s' ist keine bekannte Schnittstelle (RS232, RS485H, RS485V, CAN) von \"%s\"; es gilt RS232",
                             "'%s' is not a known interface (RS232, RS485H, RS485V, CAN) of \"%s\"; RS232 is used"};
constexpr Text kTooDeep{"Einträge tiefer als %d Ebenen unter \"%s\" werden nicht gelesen",
                        "Entries deeper than %d levels below \"%s\" are not read"};
constexpr const char* kDuplicate = "Achtung in SYSTEM.XML  Zentrale %s\r\n\r\n%s ist doppelt vorhanden";
constexpr Text kMoreDuplicates{"ERR8042 Weitere doppelte Einträge in SYSTEM.XML werden nicht einzeln gemeldet",
                               "ERR8042 Further duplicate entries in SYSTEM.XML are not reported one by one"};

constexpr std::uint8_t kModusSysFault = 0x88;
constexpr std::uint8_t kModusSysDisable = 0x90;
// Byte limits used with Attr: 40 for captions and message texts, 255 for names, system messages
// and network data.
constexpr std::size_t kTextLen = 40;
constexpr std::size_t kLongTextLen = 255;

struct InterfaceName {
    const char* name;
    std::uint8_t value;
};
// An empty or missing BMZIf gives 0, like "RS232", without a message. Matching is exact, so
// "rs232" is refused.
constexpr InterfaceName kInterfaces[] = {{"", 0}, {"RS232", 0}, {"RS485H", 1}, {"RS485V", 2}, {"CAN", 3}};

// Indexed by network number, in the same order as cat_.networks and MobileNetworkName.
constexpr const char* kNetworkNames[kMobileNetworkCount] = {"D1", "D2", "E1", "O2"};

std::string Cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, std::min(s.size(), n))); }

// Attribute text as record bytes, trimmed and cut.
std::string Attr(const pugi::xml_node& node, const char* name, std::size_t maxLen) {
    // Conversion comes first, so trimming and the cut count single-byte characters; a missing
    // attribute gives an empty string.
    return Cut(TrimText(Utf8ToCp1252(node.attribute(name).as_string())), maxLen);
}

std::string Utf8(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }

// One reader serves one load, so its fault flag and duplicate-message count cover the whole tree.
class CatalogueReader {
public:
    CatalogueReader(SystemCatalogue& cat, UserDialogs& dialogs, Lang lang) : cat_(cat), dialogs_(dialogs), lang_(lang) {}

    bool Read(const pugi::xml_node& documentElement) {
        HandleChildren(documentElement, *cat_.root, 0);
        // Duplicates are only reported; value faults alone make the load Faulty.
        return !faulty_;
    }

private:
    void HandleChildren(const pugi::xml_node& node, TBMZInfo& parent, int depth) {
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            HandleElement(child, parent, depth);
        }
        // Runs once all children of this level are in parent.cList. Duplicates are therefore
        // checked per level, and a nested level is checked before its parent's level.
        CheckDuplicates(parent);
    }

    void HandleElement(const pugi::xml_node& e, TBMZInfo& parent, int depth) {
        const std::string_view name = e.name();
        // These branches apply at any depth, so catalogue-wide elements are read wherever they
        // occur.
        if (name == "GetDeviceInfo") ReadWebService(e);
        else if (name == "QPF_SystemMeldungen") ReadSystemMessages(e);
        else if (name == "DeviceIO") ReadDeviceIo(e);
        else if (name == "Hersteller" || name == "Zentrale") ReadEntry(e, parent, depth);
        else if (name == "SysStoerung") ReadSystemText(e, parent, kModusSysFault, "S ");
        else if (name == "SysAbschaltung") ReadSystemText(e, parent, kModusSysDisable, "A ");
        else if (name == "GSMAccess") ReadNetwork(e);
        // LanguageDevice and unknown elements are skipped with their children.
    }

    void ReadWebService(const pugi::xml_node& e) {
        // Unlike Attr, these child texts are trimmed but kept as UTF-8 and not cut; a missing
        // child gives an empty string.
        auto value = [&](const char* n) { return std::string(TrimText(e.child_value(n))); };
        cat_.web.InfoDomain = value("InfoDomain");
        cat_.web.InfoPath = value("InfoPath");
        cat_.web.InfoFile = value("InfoFile");
        cat_.web.DownloadPath = value("DownloadPath");
    }

    void ReadSystemMessages(const pugi::xml_node& e) {
        for (const pugi::xml_node& m : e.children()) {
            if (m.type() != pugi::node_element) continue;
            // Every element child counts, whatever its name. A missing attribute leaves its side
            // of the "=" empty.
            cat_.systemMessages.push_back(Attr(m, "MsgId", kLongTextLen) + "=" + Attr(m, "MsgText", kLongTextLen));
        }
    }

    void ReadDeviceIo(const pugi::xml_node& e) {
        for (const pugi::xml_node& list : e.children()) {
            std::vector<TDeviceIOItem>* items = ListNamed(list.name());
            if (list.type() != pugi::node_element || items == nullptr) continue;
            // Clearing when a list is met makes a repeated DeviceIn1, DeviceIn2 or DeviceOut1
            // replace the earlier one instead of adding to it.
            items->clear();
            for (const pugi::xml_node& it : list.children()) {
                if (it.type() != pugi::node_element || !it.attribute("Idx")) continue;
                const auto idx = ParseInteger(Utf8ToCp1252(it.attribute("Idx").as_string()));
                TDeviceIOItem item;
                // An Idx that is not a number or lies outside 0..255 becomes 0 without a message.
                item.Idx = (idx && *idx >= 0 && *idx <= 255) ? static_cast<std::uint8_t>(*idx) : 0;
                item.Caption = Attr(it, "Caption", kTextLen);
                item.Caption_EN = Attr(it, "Caption_EN", kTextLen);
                items->push_back(item);
            }
        }
    }

    std::vector<TDeviceIOItem>* ListNamed(std::string_view n) {
        if (n == "DeviceIn1") return &cat_.DeviceIn1;
        if (n == "DeviceIn2") return &cat_.DeviceIn2;
        if (n == "DeviceOut1") return &cat_.DeviceOut1;
        return nullptr;
    }

    void ReadEntry(const pugi::xml_node& e, TBMZInfo& parent, int depth) {
        auto info = std::make_unique<TBMZInfo>();
        info->Name = Attr(e, "Caption", kLongTextLen);
        info->ShortName = Attr(e, "ShortName", kLongTextLen);
        info->Anpassung = Attr(e, "Anpassung", kLongTextLen);
        info->BmzAdr = PanelAddress(Attr(e, "BMZAdr", kLongTextLen), info->Name);
        info->BmzIf = PanelInterface(Attr(e, "BMZIf", kLongTextLen), info->Name);
        // Children of the root are at depth 0, so entries reach at most kCatalogueMaxDepth levels.
        // Below that, children are not read, and one fault is reported for each entry that has any
        // child node.
        if (depth + 1 < kCatalogueMaxDepth) {
            HandleChildren(e, *info, depth + 1);
        } else if (e.first_child()) {
            Fault(Fmt(kTooDeep, lang_, kCatalogueMaxDepth, Utf8(info->Name)));
        }
        std::string caption = info->Name.str();
        // The entry is appended only after its own subtree was read; the caption copy is its
        // duplicate key.
        parent.cList.push_back({std::move(caption), std::move(info), std::nullopt});
    }

    // An empty address means the first panel address; anything else must be a byte.
    std::uint8_t PanelAddress(const std::string& text, const str255& owner) {
        // Examples: "" gives 1 silently, "17" gives 17, and "300" or "x" report a fault and give
        // 1.
        constexpr int kDefault = 1;
        if (text.empty()) return kDefault;
        const auto v = ParseInteger(text);
        if (v && *v >= 0 && *v <= 255) return static_cast<std::uint8_t>(*v);
        Fault(Fmt(kBadNumber, lang_, Utf8(text), "BMZAdr", Utf8(owner), kDefault));
        return kDefault;
    }

    std::uint8_t PanelInterface(const std::string& text, const str255& owner) {
        for (const auto& i : kInterfaces)
            if (text == i.name) return i.value;
        Fault(Fmt(kBadInterface, lang_, Utf8(text), Utf8(owner)));
        return 0;
    }

    void ReadSystemText(const pugi::xml_node& e, TBMZInfo& parent, std::uint8_t modus, const char* prefix) {
        TFatMsg m;
        m.bModus = modus;
        m.sCaption = Attr(e, "Caption", kTextLen);
        m.sGruppe = StripLeadingZeros(Attr(e, "MG", std::string::npos));
        m.sMelder = StripLeadingZeros(Attr(e, "MD", std::string::npos));
        m.sText1 = Attr(e, "T1", kTextLen);
        m.sText2 = Attr(e, "T2", kTextLen);
        m.sText3 = Attr(e, "T3", kTextLen);
        // The "S " or "A " prefix keeps a fault entry and a disable entry with the same group and
        // detector from counting as duplicates of each other, while two of the same kind do.
        std::string key = std::string(prefix) + m.sGruppe.str() + " " + m.sMelder.str();
        parent.cList.push_back({std::move(key), nullptr, m});
    }

    void ReadNetwork(const pugi::xml_node& e) {
        const std::string net = Attr(e, "NETZ", kLongTextLen);
        for (int n = 0; n < kMobileNetworkCount; ++n) {
            // An unknown NETZ is ignored silently; a later element with the same name overwrites
            // the earlier values.
            if (net != kNetworkNames[n]) continue;
            MobileNetworkDefaults& d = cat_.networks[n];
            d.present = true;
            d.GsmAPN = Attr(e, "APN", kLongTextLen);
            d.GsmDNS1 = Attr(e, "DNS1", kLongTextLen);
            d.GsmDNS2 = Attr(e, "DNS2", kLongTextLen);
            d.GsmUser = Attr(e, "User", kLongTextLen);
            d.GsmPW = Attr(e, "PW", kLongTextLen);
        }
    }

    // Every pair i < j of equal strings is one message, in the order i, then j; a hash of the
    // positions keeps a long list from costing quadratic time.
    void CheckDuplicates(const TBMZInfo& parent) {
        const auto& list = parent.cList;
        // The views point into the captions of list, which does not change during the check.
        std::unordered_map<std::string_view, std::vector<std::size_t>> positions;
        for (std::size_t i = 0; i < list.size(); ++i) positions[list[i].caption].push_back(i);
        // Equal sizes mean every caption is unique, so there is nothing to report.
        if (positions.size() == list.size()) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& same = positions[list[i].caption];
            // Positions were pushed in ascending order, so upper_bound yields each later equal
            // entry. Captions A, B, A, A give three messages: two for position 0 and one for
            // position 2.
            for (auto it = std::upper_bound(same.begin(), same.end(), i); it != same.end(); ++it)
                if (!ReportDuplicate(parent, list[i])) return;
        }
    }

    bool ReportDuplicate(const TBMZInfo& parent, const TBMZEntry& first) {
        // When the cap is reached, the notice is shown once and the count passes the cap. From
        // then on every call returns false, and no further duplicate is reported anywhere in this
        // load.
        if (duplicateMessages_ == kCatalogueMaxDuplicateMessages) {
            dialogs_.Error(kMoreDuplicates.in(lang_));
            ++duplicateMessages_;
        }
        if (duplicateMessages_ > kCatalogueMaxDuplicateMessages) return false;
        ++duplicateMessages_;
        // For a message entry the group is shown instead of its prefixed key.
        const std::string what = first.msg ? first.msg->sGruppe.str() : first.caption;
        dialogs_.Error(fmt::sprintf(kDuplicate, Utf8(parent.Name), Utf8(what)));
        return true;
    }

    void Fault(const std::string& detail) {
        faulty_ = true;
        // Each fault gives two dialogs: the detail with its class, then the general ERR1061 line.
        dialogs_.Error(Fmt(kErrorWithClass, lang_, "ValueError", detail));
        dialogs_.Error(kErr1061SystemXml.in(lang_));
    }

    SystemCatalogue& cat_;
    UserDialogs& dialogs_;
    Lang lang_;
    bool faulty_ = false;
    int duplicateMessages_ = 0;
};

CatalogueLoad ReportInvalid(UserDialogs& dialogs, Lang lang, const char* errorClass, const std::string& detail) {
    dialogs.Error(Fmt(kErrorWithClass, lang, errorClass, detail));
    dialogs.Error(kErr1061SystemXml.in(lang));
    return CatalogueLoad::Invalid;
}

}  // namespace

const char* MobileNetworkName(MobileNetwork n) {
    // Values outside 0..kMobileNetworkCount-1 give an empty name.
    return (n >= 0 && n < kMobileNetworkCount) ? kNetworkNames[n] : "";
}

CatalogueLoad LoadSystemCatalogueFromBytes(SystemCatalogue& cat, std::string_view bytes,
                                           const std::string& sourceName, UserDialogs& dialogs, Lang lang) {
    // Cleared first, so every Invalid return leaves a default catalogue; the root is created only
    // once the XML has parsed.
    cat = SystemCatalogue{};
    if (bytes.size() > kCatalogueMaxBytes)
        return ReportInvalid(dialogs, lang, "FileTooLarge",
                             Fmt(kTooLarge, lang, sourceName, static_cast<int>(kCatalogueMaxBytes >> 20)));
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    // Input without any element gets the German-only line and no ERR1061, unlike the other parse
    // errors.
    if (parsed.status == pugi::status_no_document_element || (parsed && !doc.document_element())) {
        dialogs.Error(kNoXml);
        return CatalogueLoad::Invalid;
    }
    if (!parsed)
        return ReportInvalid(dialogs, lang, "XmlParseError",
                             Fmt(kParseError, lang, parsed.description(), static_cast<long long>(parsed.offset)));
    cat.root = std::make_unique<TBMZInfo>();
    CatalogueReader reader(cat, dialogs, lang);
    // A Faulty catalogue is still filled, with defaults in place of the bad values.
    return reader.Read(doc.document_element()) ? CatalogueLoad::Loaded : CatalogueLoad::Faulty;
}

CatalogueLoad LoadSystemCatalogue(SystemCatalogue& cat, const std::string& path, UserDialogs& dialogs, Lang lang) {
    cat = SystemCatalogue{};
    std::error_code ec;
    // An error while checking counts as missing, since exists returns false in that case.
    if (!std::filesystem::exists(path, ec)) {
        dialogs.Error(fmt::sprintf(kFileMissing, path));
        return CatalogueLoad::Missing;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // When the size cannot be read, this check is skipped; the byte count is checked again after
    // reading.
    if (!ec && size > kCatalogueMaxBytes)
        return ReportInvalid(dialogs, lang, "FileTooLarge",
                             Fmt(kTooLarge, lang, path, static_cast<int>(kCatalogueMaxBytes >> 20)));
    // A directory is refused here instead of leaving it to how the stream behaves when opening
    // one.
    if (std::filesystem::is_directory(path, ec))
        return ReportInvalid(dialogs, lang, "FileReadError", Fmt(kUnreadable, lang, path));
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A stream that did not open leaves bytes empty and is reported as unreadable.
    if (!in.is_open() || in.bad())
        return ReportInvalid(dialogs, lang, "FileReadError", Fmt(kUnreadable, lang, path));
    return LoadSystemCatalogueFromBytes(cat, bytes, path, dialogs, lang);
}

}  // namespace qx
