/*
 * Fills a DeviceLogStore from JSON text. The text holds "messages" and "events" lists of objects
 * and a "clockOffset" object that maps addresses to seconds. Texts are converted from UTF-8 to
 * cp1252, and every number is checked against the range of its field. Any refusal is thrown with
 * the place in the file and caught in SeedDeviceLog, which reports it. The work is done on a copy,
 * so the store changes only when the whole file is accepted. Seeded rows are appended to the lists
 * that already exist.
 */
#include "device_log_seed.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

#include "model/codepage.h"

namespace qx::sim {

namespace {

using nlohmann::json;

// Every refusal names the place in the file ("messages[2].text1") and what was expected there.
[[noreturn]] void Expected(const std::string& where, const char* what, const json& found) {
    throw std::invalid_argument(where + ": expected " + what + ", found " + found.type_name());
}

// A missing key gives an empty text. A value that is not a string is refused.
std::string Cp(const json& j, const char* key, const std::string& where) {
    if (!j.contains(key)) return {};
    const json& v = j.at(key);
    if (!v.is_string()) Expected(where + "." + key, "a text in quotes", v);
    return Utf8ToCp1252(v.get<std::string>());
}

// The objects of list `key`, each with its place in the file.
std::vector<std::pair<const json*, std::string>> Items(const json& j, const char* key) {
    // A missing list gives no items. The pointers point into j and are valid only while j lives.
    std::vector<std::pair<const json*, std::string>> items;
    if (!j.contains(key)) return items;
    const json& list = j.at(key);
    if (!list.is_array()) Expected(key, "a list [ ... ]", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        if (!list[i].is_object()) Expected(where, "an object { ... }", list[i]);
        items.emplace_back(&list[i], where);
    }
    return items;
}

// A whole number within [lo, hi]; a value beyond its field would wrap or overflow further on.
std::int64_t Whole(const json& v, const std::string& name, std::int64_t lo, std::int64_t hi) {
    const auto outside = [&] {
        return std::out_of_range(name + ": expected a whole number from " + std::to_string(lo) + " to " +
                                 std::to_string(hi) + ", found " + v.dump());
    };
    // A number written with a decimal point is not an integer here and is refused.
    if (!v.is_number_integer()) throw outside();
    // A large unsigned value is checked before the signed read, since it would wrap when read as
    // int64.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) throw outside();
    const std::int64_t n = v.get<std::int64_t>();
    if (n < lo || n > hi) throw outside();
    return n;
}

std::int64_t Field(const json& j, const char* key, const std::string& where, std::int64_t def, std::int64_t lo,
                   std::int64_t hi) {
    // A missing key gives def, and def is not range-checked.
    return j.contains(key) ? Whole(j.at(key), where + "." + key, lo, hi) : def;
}

constexpr std::int64_t kMaxAddress = 255, kByte = 255;
// Two hundred years either way keeps device time plus offset far from overflowing.
constexpr std::int64_t kMaxOffsetS = 200LL * 366 * 86400;

void SeedMessages(DeviceLogStore& store, const json& j) {
    for (const auto& [m, where] : Items(j, "messages")) {
        blocks::TMessageRow row;
        row.group = Cp(*m, "group", where);
        row.detector = Cp(*m, "detector", where);
        // A missing status and an empty one both become 'A'. Only the first byte of the converted
        // text is kept.
        const std::string status = m->contains("status") ? Cp(*m, "status", where) : std::string("A");
        row.status = status.empty() ? 'A' : static_cast<std::uint8_t>(status[0]);
        row.text1 = Cp(*m, "text1", where);
        row.text2 = Cp(*m, "text2", where);
        row.text3 = Cp(*m, "text3", where);
        row.source = static_cast<std::uint8_t>(Field(*m, "source", where, 0, 0, kByte));
        // Without "vexo", the row keeps its default vexoStatus.
        if (m->contains("vexo")) row.vexoStatus = static_cast<std::uint8_t>(Field(*m, "vexo", where, 0, 0, kByte));
        // Rows without an address go to address 1.
        store.messages[static_cast<int>(Field(*m, "address", where, 1, 0, kMaxAddress))].push_back(row);
    }
}

void SeedEvents(DeviceLogStore& store, const json& j) {
    for (const auto& [e, where] : Items(j, "events")) {
        blocks::TSysEventRow row;
        row.index = static_cast<std::uint8_t>(Field(*e, "index", where, 0, 0, kByte));
        row.time = static_cast<std::uint32_t>(
            Field(*e, "time", where, 0, 0, std::numeric_limits<std::uint32_t>::max()));
        row.text = Cp(*e, "text", where);
        store.events[static_cast<int>(Field(*e, "address", where, 1, 0, kMaxAddress))].push_back(row);
    }
}

void SeedClockOffsets(DeviceLogStore& store, const json& j) {
    if (!j.contains("clockOffset")) return;
    if (!j.at("clockOffset").is_object()) Expected("clockOffset", "an object {\"ADDRESS\": seconds}", j.at("clockOffset"));
    for (const auto& [adr, off] : j.at("clockOffset").items()) {
        const std::string where = "clockOffset.\"" + adr + "\"";
        // One to three digits only, so "007" is read as 7 and std::stoi cannot overflow; "256"
        // passes this check but is refused below.
        const bool digits = !adr.empty() && adr.size() <= 3 && adr.find_first_not_of("0123456789") == std::string::npos;
        const int address = digits ? std::stoi(adr) : -1;
        if (address < 0 || address > kMaxAddress)
            throw std::invalid_argument(where + ": expected a bus address from 0 to " + std::to_string(kMaxAddress));
        // Replaces any offset this address already has in the store.
        store.clockOffsetS[address] = Whole(off, where, -kMaxOffsetS, kMaxOffsetS);
    }
}

}  // namespace

bool SeedDeviceLog(DeviceLogStore& store, const std::string& text, std::string* error) {
    try {
        const json j = json::parse(text);
        if (!j.is_object()) Expected("the file", "one JSON object { ... }", j);
        // If any check throws, the copy is dropped and the caller's store stays as it was.
        DeviceLogStore seeded = store;
        SeedMessages(seeded, j);
        SeedEvents(seeded, j);
        SeedClockOffsets(seeded, j);
        store = std::move(seeded);
        return true;
    } catch (const json::parse_error& e) {
        // The library's own prefix ("[json.exception...] ") means nothing to a user.
        const std::string what = e.what();
        const auto text = what.find("] ");
        // error may be null; in that case only false is returned.
        if (error) *error = "the file is no valid JSON: " + (text == std::string::npos ? what : what.substr(text + 2));
        return false;
    } catch (const std::exception& e) {
        // The range and type refusals thrown above arrive here with their own messages.
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace qx::sim
