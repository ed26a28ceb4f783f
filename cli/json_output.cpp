/*
 * Output helpers shared by the commands: indented JSON, semicolon CSV, and "path: value" lines
 * with labels. ValueLabel gives device type names, text input mask names, or the captions of the
 * configuration check boxes whose bits are set. The box table is built once by finding, for each
 * box, the JSON key of the record byte its bit changes.
 */
#include "json_output.h"

#include "help_language.h"
#include "terminal_output.h"

#include <iostream>
#include <map>

#include "link/blocks/event_rows.h"
#include "model/device_config_rules.h"
#include "model/device_types.h"
#include "model/message_config_rules.h"
#include "model/record_json.h"

namespace qx::cli {

namespace {

struct BitLabel {
    int bit;
    Text caption;
};

// The JSON key of the byte a check box's bit lives in: the one field a record with only that bit set has non-zero.
template <class R>
std::string KeyOfBit(const BitField<R>& b) {
    // Only this bit is set in a value-initialized record, so the one non-zero integer field in its
    // JSON names the byte. If no integer field changes, the empty key is returned.
    R r{};
    b.Set(r, true);
    const nlohmann::json j = ToJson(r);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it->is_number_integer() && it->template get<long long>() != 0) return it.key();
    return {};
}

template <class Boxes>
void AddBoxes(std::map<std::string, std::vector<BitLabel>>& labels, const Boxes& boxes) {
    for (const auto& b : boxes) labels[KeyOfBit(b.bit)].push_back({b.bit.bit, b.caption});
}

// The check boxes of the configuration pages, by the byte they set.
const std::map<std::string, std::vector<BitLabel>>& BitLabels() {
    static const auto labels = [] {
        std::map<std::string, std::vector<BitLabel>> l;
        AddBoxes(l, DevConfigBoxes());
        AddBoxes(l, MsgConfigBoxes());
        // Boxes whose key was not found are gathered under the empty key; erasing it means no
        // field name can match them.
        l.erase(std::string());
        return l;
    }();
    return labels;
}

std::string Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // Spaces are trimmed from both ends only; for example, "  Relay 1 " becomes "Relay 1".
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

constexpr Text kNoBitSet{"keine", "none"};

}  // namespace

void AddJsonFlag(CLI::App* cmd, CliContext& ctx) {
    cmd->add_flag("--json", ctx.json, Help(ctx, {"Das Ergebnis als ein JSON-Dokument ausgeben", "Print the result as one JSON document"}));
}

std::string JsonText(const nlohmann::json& j) {
    // Indent 2 and no ASCII escaping keep UTF-8 texts readable; the replace handler puts U+FFFD in
    // place of invalid bytes instead of throwing.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PrintJson(const nlohmann::json& j) { RawOut() << JsonText(j) << '\n'; }

std::string CsvWithHeader(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    const auto line = [&out](const std::vector<std::string>& fields) {
        // Every field, header included, goes through blocks::CsvField, and every line ends in CR
        // LF.
        for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? ";" : "") + blocks::CsvField(fields[i]);
        out += "\r\n";
    };
    line(header);
    for (const auto& r : rows) line(r);
    return out;
}

std::string ValueLabel(const std::string& key, const nlohmann::json& value, Lang lang) {
    if (!value.is_number_integer()) return {};
    const long long v = value.get<long long>();
    if (key == "DeviceType") return DeviceTypeName(static_cast<int>(v));
    if (key == "cTxtformat") return FatInputMask(static_cast<int>(v)).Text;
    const auto it = BitLabels().find(key);
    if (it == BitLabels().end()) return {};
    std::string out;
    // Each set bit adds its caption. For example, value 3 with boxes on bits 0 and 1 gives both
    // captions joined by ", ", while value 0 gives the "none" text.
    for (const BitLabel& b : it->second)
        if ((v >> b.bit) & 1) out += (out.empty() ? "" : ", ") + Trimmed(b.caption.in(lang));
    return out.empty() ? kNoBitSet.in(lang) : out;
}

namespace {

void Flat(const nlohmann::json& j, const std::string& key, const std::string& path, Lang lang) {
    if (j.is_object() || j.is_array()) {
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // Array elements are keyed by their index, giving paths like "a.0.b". The label is
            // looked up by the last key alone, so a field gets its label at any depth.
            const std::string k = j.is_object() ? it.key() : std::to_string(i);
            Flat(*it, k, path.empty() ? k : path + "." + k, lang);
        }
        return;
    }
    std::cout << path << ": " << (j.is_string() ? j.get<std::string>() : j.dump());
    const std::string label = ValueLabel(key, j, lang);
    if (!label.empty()) std::cout << " (" << label << ')';
    std::cout << '\n';
}

}  // namespace

void PrintFlat(const nlohmann::json& j, Lang lang) { Flat(j, {}, {}, lang); }

}  // namespace qx::cli
