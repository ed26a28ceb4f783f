#include "model/project_file_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <pugixml.hpp>

#include "model/codepage.h"
#include "model/program_messages.h"
#include "model/project_file_names.h"
#include "model/project_section_reader.h"
#include "model/xml_latin1.h"

namespace qx {

namespace {

constexpr std::size_t kCreateVersionMax = 40;

std::string ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw qpf::LoadError("FileReadError", path + ": is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw qpf::LoadError("FileReadError", path + ": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw qpf::LoadError("FileReadError", path + ": " + std::strerror(errno));
    return bytes;
}

// Depth first in document order below the root element, without recursion.
void Walk(pugi::xml_node root, qpf::SectionReader& reader) {
    pugi::xml_node n = root.first_child();
    while (n && n != root) {
        if (n.type() == pugi::node_element) {
            if (const pugi::xml_attribute nodeType = n.attribute("NODE_TYPE")) {
                (void)nodeType;
                const auto index = qpf::ParseInt(n.attribute("typeIndex").value());
                reader.Dispatch(n, index ? static_cast<int>(*index) : -1);
            }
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
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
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
