/*
 * Reads and writes the program's settings XML, which holds the window geometry and the
 * recent-project list, using pugixml. Parsing walks every element and hands RecentProjekts
 * elements to ReadRecent and WindowPos elements to ReadWindowPos; ReadSettingsDocument adds the
 * file checks around that. Writing builds an iso-8859-1 document from the header, the geometry and
 * the recent list and stores it through WriteFileAtomically. Reading and writing share
 * kGeometryFields, so element names and fields stay paired both ways.
 */
#include "model/settings_document.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <pugixml.hpp>

#include "model/atomic_file.h"
#include "model/data_folder.h"
#include "model/program_messages.h"

namespace qx {

namespace {

constexpr const char* kRoot = "QuelixXML";
constexpr const char* kPro = "QuelixPro";
constexpr const char* kWindowPos = "WindowPos";
constexpr const char* kRecent = "RecentProjekts";
constexpr const char* kRecentEntry = "RecentPrj";

struct GeometryField {
    const char* element;
    int WindowGeometry::*value;
};
constexpr GeometryField kGeometryFields[] = {
    {"Quelix_Left", &WindowGeometry::left},   {"Quelix_Top", &WindowGeometry::top},
    {"Quelix_Width", &WindowGeometry::width}, {"Quelix_Height", &WindowGeometry::height},
    {"Pnl_Height", &WindowGeometry::panelHeight}, {"Tree_Width", &WindowGeometry::treeWidth},
};

// Accepts an optional '+' or '-' and requires the whole text to be one number: '+12' gives 12,
// while ' 12', '12px' and a value beyond int range give false.
bool ParseDecimal(std::string_view text, int& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Unknown children are skipped, and missing ones leave g unchanged. The first unreadable known one
// returns false, with the fields before it already set.
bool ReadWindowPos(const pugi::xml_node& pos, WindowGeometry& g) {
    for (pugi::xml_node child = pos.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        for (const auto& f : kGeometryFields) {
            if (std::strcmp(child.name(), f.element) != 0) continue;
            int value = 0;
            if (!ParseDecimal(child.child_value(), value)) return false;
            g.*f.value = value;
        }
    }
    return true;
}

void ReadRecent(const pugi::xml_node& list, RecentProjects& recent, const FileExistsFn& fileExists) {
    // Cleared first, so a later RecentProjekts element replaces what an earlier one gave.
    recent.clear();
    for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element) continue;
        const std::string file = entry.attribute("File").value();
        // Only the exact text true pins; TRUE or 1 leave the entry unpinned.
        const bool pinned = std::strcmp(entry.attribute("PINNED").value(), "true") == 0;
        // Adding with append keeps document order and drops repeats of a path and files that no
        // longer exist. It also trims the list as AddRecentProject does.
        if (!file.empty() && fileExists(file)) AddRecentProject(recent, FileNamePart(file), file, pinned, true);
    }
}

// A path the iso-8859-1 document can hold exactly: valid UTF-8 of printable Latin-1 characters. Anything
// else would come out as '?' or as a raw zero byte, and the next start would find the file corrupted.
bool WritableInLatin1(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c < 0x7F) continue;
        // Two-byte forms of U+00A0..U+00FF only.
        const bool twoByte = (c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
                             (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80;
        // Example: é as C3 A9 passes, while U+0085 as C2 85, a three-byte character or a lone C3
        // at the end fails, as do tab and newline.
        if (!twoByte || (c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0)) return false;
        ++i;
    }
    return true;
}

}  // namespace

std::string SettingsDocumentPath(const std::string& dataFolder) {
    return PathNoCase(dataFolder, "system/quelixPro.xml");
}

SettingsDocStatus ParseSettingsDocument(std::string_view bytes, WindowGeometry& geometry, RecentProjects& recent,
                                        const FileExistsFn& fileExists) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    // Input with no root element, such as an empty buffer, counts as not XML; any other parse
    // error counts as corrupted.
    if (parsed.status == pugi::status_no_document_element) return SettingsDocStatus::NotXml;
    if (!parsed) return SettingsDocStatus::Corrupted;
    if (!doc.first_child()) return SettingsDocStatus::NotXml;

    // Every element at any depth, in document order; an explicit stack keeps deep nesting harmless.
    std::vector<pugi::xml_node> pending;
    // Children are pushed last first, so the back of the stack is the first child, which keeps
    // document order.
    for (pugi::xml_node n = doc.last_child(); n; n = n.previous_sibling()) pending.push_back(n);
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.type() != pugi::node_element) continue;
        // Matched at any depth, and their children are walked too.
        if (std::strcmp(node.name(), kRecent) == 0) ReadRecent(node, recent, fileExists);
        if (std::strcmp(node.name(), kWindowPos) == 0 && !ReadWindowPos(node, geometry))
            return SettingsDocStatus::Corrupted;
        for (pugi::xml_node n = node.last_child(); n; n = n.previous_sibling()) pending.push_back(n);
    }
    return SettingsDocStatus::Ok;
}

SettingsDocStatus ReadSettingsDocument(const std::string& path, WindowGeometry& geometry, RecentProjects& recent) {
    std::error_code ec;
    // A path that cannot be checked counts as not found.
    if (!std::filesystem::is_regular_file(path, ec)) return SettingsDocStatus::NotFound;
    std::ifstream in(path, std::ios::binary);
    if (!in) return SettingsDocStatus::Corrupted;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Recent entries whose file is not a regular file at load time are dropped.
    return ParseSettingsDocument(bytes, geometry, recent, [](const std::string& file) {
        std::error_code exists;
        return std::filesystem::is_regular_file(file, exists);
    });
}

std::string SettingsDocumentMessage(SettingsDocStatus status, const std::string& path, Lang lang) {
    switch (status) {
        case SettingsDocStatus::NotFound: return Fmt(kErr1051FileNotFound, lang, path);
        case SettingsDocStatus::NotXml: return Fmt(kErr1052NotXml, lang, path);
        case SettingsDocStatus::Corrupted: return Fmt(kErr1053XmlCorrupted, lang, path);
        case SettingsDocStatus::Ok: break;
    }
    return {};
}

std::string SettingsDocumentXml(const SettingsDocHeader& header, const WindowGeometry& geometry,
                                const RecentProjects& recent) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    // Declared iso-8859-1 to match encoding_latin1 in the save below, which converts the UTF-8
    // strings held in the tree.
    decl.append_attribute("encoding") = "iso-8859-1";

    pugi::xml_node root = doc.append_child(kRoot);
    root.append_attribute("app") = header.app.c_str();
    root.append_attribute("Version") = header.version.c_str();
    root.append_attribute("Version_Date") = header.versionDate.c_str();
    pugi::xml_node pro = root.append_child(kPro);

    pugi::xml_node pos = pro.append_child(kWindowPos);
    // Integers are stored as decimal text, which ParseDecimal reads back.
    for (const auto& f : kGeometryFields) pos.append_child(f.element).text() = geometry.*f.value;

    pugi::xml_node list = pro.append_child(kRecent);
    for (const auto& entry : recent) {
        // A path that fails the check is left out of the file only; the list passed in is
        // unchanged.
        if (!WritableInLatin1(entry.PrjPath)) continue;
        pugi::xml_node e = list.append_child(kRecentEntry);
        e.append_attribute("File") = entry.PrjPath.c_str();
        e.append_attribute("PINNED") = entry.Pinned ? "true" : "false";
    }

    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_latin1);
    return out.str();
}

bool WriteSettingsDocument(const std::string& path, const SettingsDocHeader& header, const WindowGeometry& geometry,
                           const RecentProjects& recent, Lang lang, std::string* error) {
    std::string reason;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // The folder error code is discarded; the write below decides the result.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (WriteFileAtomically(path, SettingsDocumentXml(header, geometry, recent), &reason)) return true;
    // error may be null; when given, it gets kErr1050SaveConfig and the reason on a second line.
    if (error) *error = Fmt(kErr1050SaveConfig, lang) + "\r\n" + reason;
    return false;
}

}  // namespace qx
