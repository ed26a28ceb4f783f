#include "model/project_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <pugixml.hpp>

#include "model/codepage.h"
#include "model/program_messages.h"
#include "model/project_file_layout.h"
#include "model/project_file_memory.h"
#include "model/project_file_names.h"
#include "model/project_section_reader.h"
#include "model/xml_latin1.h"

namespace qx {

namespace {

constexpr std::size_t kCreateVersionMax = 40;

std::string ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw qpf::LoadError("FileReadError", path + ": is a folder");
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw qpf::LoadError("FileReadError", path + ": " + std::strerror(errno));
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::string bytes;
    if (size > 0) {
        bytes.reserve(static_cast<std::size_t>(size));
        qpf::PrepareLargeBuffer(bytes.data(), bytes.capacity());
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), size);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A file that grows while it is read (or reports no size) still comes in whole.
    char more[4096];
    while (in.read(more, sizeof more) || in.gcount() > 0) bytes.append(more, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw qpf::LoadError("FileReadError", path + ": " + std::strerror(errno));
    return bytes;
}

bool HasNodeType(pugi::xml_node n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        if (name[0] == 'N' && std::strcmp(name, "NODE_TYPE") == 0) return true;
    }
    return false;
}

// Every element with NODE_TYPE below the root element, depth first in document order, without
// recursion: visit(node, typeIndex), typeIndex -1 when absent or not a number.
template <class Visit>
void Walk(pugi::xml_node root, Visit&& visit) {
    pugi::xml_node n = root.first_child();
    while (n && n != root) {
        if (n.type() == pugi::node_element && HasNodeType(n)) {
            const auto index = qpf::ParseInt(n.attribute("typeIndex").value());
            visit(n, index ? static_cast<int>(*index) : -1);
        }
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != root && !n.next_sibling()) n = n.parent();
        if (n != root) n = n.next_sibling();
    }
}

// A device record is large: a file that names more devices than a project can hold is refused
// before any of them is allocated.
void CheckDeviceCount(pugi::xml_node root, const ProjectState& state, Lang lang) {
    long long devices = 0;
    Walk(root, [&](pugi::xml_node, int typeIndex) { devices += typeIndex == tDevice ? 1 : 0; });
    const long long total = devices + static_cast<long long>(state.devices.size());
    if (total > kMaxProjectDevices)
        throw qpf::LoadError("TooManyDevices",
                             Fmt(kErr1069TooManyDevices, lang, static_cast<int>(std::min<long long>(total, INT32_MAX)),
                                 kMaxProjectDevices));
}

// At most 40 bytes of a UTF-8 name, not cutting a character.
std::string ShortName(std::string_view utf8) {
    std::size_t n = std::min<std::size_t>(utf8.size(), 40);
    if (n < utf8.size())
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    return std::string(utf8.substr(0, n)) + (n < utf8.size() ? "..." : "");
}

// Whatever has some other root is not a project, however well formed (an HTML page, a settings
// document): reading it would give an empty project.
void CheckRoot(pugi::xml_node root, Lang lang) {
    if (std::strcmp(root.name(), qpf::kRoot) != 0)
        throw qpf::LoadError("NotAProjectFile", Fmt(kErr1068NotAProject, lang, ShortName(root.name())));
}

LoadResult Report(LoadStatus status, std::string message, const ProjectReadContext& ctx) {
    if (ctx.dialogs) ctx.dialogs->Error(message);
    return {status, std::move(message)};
}

// Two boxes: what went wrong first, then ERR1060 with the file.
LoadResult Failure(const std::string& path, const std::string& kind, const std::string& what,
                   const ProjectReadContext& ctx) {
    const std::string detail = Fmt(kErrorWithClass, ctx.lang, kind, what);
    const std::string general = Fmt(kErr1060ProjectLoad, ctx.lang, path);
    if (ctx.dialogs) {
        ctx.dialogs->Error(detail);
        ctx.dialogs->Error(general);
    }
    return {LoadStatus::Failed, detail + "\r\n" + general};
}

}  // namespace

std::string FileNotFoundMessage(const std::string& path, Lang lang) {
    return Fmt(kErr1051FileNotFound, lang, path);
}

LoadResult LoadProjectBytes(ProjectState& state, std::string bytes, const std::string& path,
                            const ProjectReadContext& ctx) {
    try {
        // The parser would convert an iso-8859-1 document into a buffer of its own; doing it here
        // lets the large buffer use large pages.
        std::string utf8;
        pugi::xml_encoding encoding = pugi::encoding_auto;
        if (Latin1DocumentToUtf8(bytes, utf8)) {
            bytes = std::string();
            encoding = pugi::encoding_utf8;
        }
        std::string& text = encoding == pugi::encoding_utf8 ? utf8 : bytes;
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default, encoding);
        if (parsed.status == pugi::status_no_document_element)
            return Report(LoadStatus::NoXmlNode, kNoXmlNode.in(ctx.lang), ctx);
        if (!parsed)
            return Failure(path, "XmlParseError",
                           std::string(parsed.description()) + " (offset " + std::to_string(parsed.offset) + ")", ctx);
        const pugi::xml_node root = doc.document_element();
        for (pugi::xml_node n = root.next_sibling(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element || n.type() == pugi::node_pcdata)
                return Failure(path, "XmlParseError", "content after the root element", ctx);
        CheckRoot(root, ctx.lang);
        CheckDeviceCount(root, state, ctx.lang);
        state.createVersion = XmlTextToRecord(root.attribute("Create_Version").value()).substr(0, kCreateVersionMax);
        qpf::SectionReader reader(state, ctx);
        Walk(root, [&reader](pugi::xml_node n, int typeIndex) { reader.Dispatch(n, typeIndex); });
        state.project.Prj_File = RecordFileName(path);
        state.loaded = true;
        if (reader.sealed() == 0) return {};
        LoadResult r = Report(LoadStatus::Ok, reader.firstSealedMessage(), ctx);
        r.sealedCredentials = reader.sealed();
        return r;
    } catch (const qpf::LoadError& e) {
        return Failure(path, e.kind(), e.what(), ctx);
    } catch (const std::exception& e) {
        return Failure(path, "Exception", e.what(), ctx);
    }
}

LoadResult LoadProjectFile(ProjectState& state, const std::string& path, const ProjectReadContext& ctx) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {LoadStatus::NotFound, {}};
    std::string bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const qpf::LoadError& e) {
        return Failure(path, e.kind(), e.what(), ctx);
    } catch (const std::exception& e) {
        return Failure(path, "Exception", e.what(), ctx);
    }
    return LoadProjectBytes(state, std::move(bytes), path, ctx);
}

}  // namespace qx
