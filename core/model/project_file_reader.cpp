#include "model/project_file_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <pugixml.hpp>

#include "model/codepage.h"
#include "model/program_messages.h"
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

// Depth first in document order below the root element, without recursion.
void Walk(pugi::xml_node root, qpf::SectionReader& reader) {
    pugi::xml_node n = root.first_child();
    while (n && n != root) {
        if (n.type() == pugi::node_element && HasNodeType(n)) {
            const auto index = qpf::ParseInt(n.attribute("typeIndex").value());
            reader.Dispatch(n, index ? static_cast<int>(*index) : -1);
        }
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != root && !n.next_sibling()) n = n.parent();
        if (n != root) n = n.next_sibling();
    }
}

LoadResult Report(LoadStatus status, std::string message, const ProjectReadContext& ctx) {
    if (ctx.dialogs) ctx.dialogs->Error(message);
    return {status, std::move(message)};
}

LoadResult Failure(const std::string& path, const std::string& kind, const std::string& what,
                   const ProjectReadContext& ctx) {
    return Report(LoadStatus::Failed,
                  Fmt(kErr1060ProjectLoad, ctx.lang, path) + "\r\n\r\n" +
                      Fmt(kProjectErrorDetail, ctx.lang, kind, what),
                  ctx);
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
            return Report(LoadStatus::NoXmlNode, Fmt(kErr1052NotXml, ctx.lang, path), ctx);
        if (!parsed)
            return Failure(path, "XmlParseError",
                           std::string(parsed.description()) + " (offset " + std::to_string(parsed.offset) + ")", ctx);
        const pugi::xml_node root = doc.document_element();
        for (pugi::xml_node n = root.next_sibling(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element || n.type() == pugi::node_pcdata)
                return Failure(path, "XmlParseError", "content after the root element", ctx);
        state.createVersion = XmlTextToRecord(root.attribute("Create_Version").value()).substr(0, kCreateVersionMax);
        qpf::SectionReader reader(state, ctx);
        Walk(root, reader);
        state.project.Prj_File = Utf8ToCp1252(ProjectFileStem(path));
        state.loaded = true;
        return {};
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
