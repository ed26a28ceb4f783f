/*
 * Decodes the JSON answer to the device-information request into a DeviceAnswer holding an error
 * text, device id, capability text, offered files per category and log posts. DecodeDeviceAnswer
 * screens the text with NestsTooDeep, parses without exceptions, and walks "matching_files"
 * through CategoryOf and TakeFiles. These share the filesOffered counter and the category carried
 * from one entry to the next. DeviceInfoRequestBody and IsValidDeviceId serve the request side.
 */
#include "web/device_answer.h"

#include <nlohmann/json.hpp>

#include "model/message_code.h"
#include "web/web_messages.h"

namespace qx {

namespace {

using Json = nlohmann::ordered_json;

// Counts bytes that are not continuation bytes (10xxxxxx), so "Ä1" (C3 84 31) counts 2; the bytes
// are not validated.
std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// The parser keeps a stack per level; refuse deep nesting before it sees the text.
bool NestsTooDeep(std::string_view text) {
    // Brackets inside strings do not count, and an escaped quote keeps the string open.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // The first bracket that takes the depth past kMaxAnswerDepth ends the scan.
            if (++depth > kMaxAnswerDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

std::optional<std::string> StringMember(const Json& obj, const char* name) {
    const auto it = obj.find(name);
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A file member's value as text; objects, arrays and null carry none.
std::optional<std::string> ScalarText(const Json& obj, const char* name) {
    const auto it = obj.find(name);
    if (it == obj.end() || it->is_null() || it->is_structured()) return std::nullopt;
    // Numbers and booleans come back as their JSON text: file_id 42 gives "42", true gives "true".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

struct CategoryName {
    const char* name;
    FileCategory category;
};
constexpr CategoryName kCategories[] = {{"Bedienungsanleitung", FileCategory::Manual},
                                        {"Firmware", FileCategory::Firmware},
                                        {"Anpassungsbeschreibung", FileCategory::Description}};

// An unknown name keeps the category of the entry before it; the caller starts with Manual.
FileCategory CategoryOf(const std::string& name, FileCategory previous) {
    for (const auto& c : kCategories)
        if (name == c.name) return c.category;
    return previous;
}

void TakeFiles(const std::string& categoryName, const Json& list, FileCategory category, DeviceAnswer& a) {
    a.posts.push_back("I INF JSON Kategorie: " + categoryName);
    if (!list.is_array()) return;
    for (const Json& f : list) {
        // Entries that are not objects or lack any of the three members are skipped without being
        // counted.
        if (!f.is_object()) continue;
        const auto id = ScalarText(f, "file_id"), name = ScalarText(f, "file_name"), url = ScalarText(f, "file_url");
        if (!id || !name || !url) continue;
        // Files past the limit are still counted, so the warning can report the full number, but
        // they are neither posted nor stored.
        if (++a.filesOffered > kMaxOfferedFiles) continue;
        a.posts.push_back("I INF JSON ID:       " + *id);
        a.posts.push_back("I INF JSON Filename: " + *name);
        a.posts.push_back("I INF JSON  URL:     " + *url);
        // Only the first firmware file's name is kept.
        if (category == FileCategory::Firmware && a.szFirmware.empty()) a.szFirmware = *name;
        a.files[static_cast<int>(category)].push_back({*id, *name, *url});
    }
}

}  // namespace

bool IsValidDeviceId(std::string_view id) { return Utf8Length(id) == kDeviceIdLength; }

std::string DeviceInfoRequestBody(std::string_view id) {
    // The id is JSON-escaped; with the replace handler, invalid UTF-8 becomes U+FFFD rather than
    // throwing.
    return "{\"device_id\": " + Json(std::string(id)).dump(-1, ' ', false, Json::error_handler_t::replace) + "}";
}

// Each CR LF, lone CR or lone LF becomes CR LF: "a\nb\r" gives "a\r\nb\r\n".
std::string UnifyLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

DeviceAnswerResult DecodeDeviceAnswer(std::string_view jsonText, Lang lang) {
    DeviceAnswerResult result;
    // A parse failure yields a discarded value, which, like too-deep text or a non-object root, is
    // not an object and reports ERR2402.
    const Json doc = NestsTooDeep(jsonText) ? Json(Json::value_t::discarded) : Json::parse(jsonText, nullptr, false);
    if (!doc.is_object()) {
        result.errorMessage = Fmt(kErr2402InvalidJson, lang);
        return result;
    }
    DeviceAnswer& a = result.answer.emplace();
    // An "error" string ends decoding; the answer then carries only that error.
    if ((a.error = StringMember(doc, "error"))) return result;
    a.deviceId = StringMember(doc, "device_id");
    if (auto text = StringMember(doc, "capability_text")) a.capabilityText = UnifyLineEnds(*text);
    const auto files = doc.find("matching_files");
    // Missing or non-object "matching_files" is not an error: the answer simply has no files.
    if (files == doc.end() || !files->is_object()) return result;
    FileCategory category = FileCategory::Manual;
    for (const auto& [name, list] : files->items()) {
        // "download_context" is skipped and leaves the carried category unchanged.
        if (name == "download_context") continue;
        // ordered_json keeps document order, so the carried category follows the order of the
        // members in the text.
        category = CategoryOf(name, category);
        TakeFiles(name, list, category, a);
    }
    if (a.filesOffered > kMaxOfferedFiles) {
        a.tooManyFiles = Fmt(kWrn1131TooManyFiles, lang, a.filesOffered, kMaxOfferedFiles);
        a.posts.push_back(LogLine(a.tooManyFiles));
    }
    return result;
}

}  // namespace qx
