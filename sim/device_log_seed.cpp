#include "device_log_seed.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

#include "model/codepage.h"

namespace qx::sim {

namespace {

using nlohmann::json;

std::string Cp(const json& j, const char* key) { return Utf8ToCp1252(j.value(key, std::string())); }

const json& Items(const json& j, const char* key) {
    static const json kNone = json::array();
    return j.contains(key) ? j.at(key) : kNone;
}

// A whole number within [lo, hi]; a value beyond its field would wrap or overflow further on.
std::int64_t Whole(const json& v, const std::string& name, std::int64_t lo, std::int64_t hi) {
    const auto outside = [&] {
        return std::out_of_range(name + " must be a whole number from " + std::to_string(lo) + " to " +
                                 std::to_string(hi));
    };
    if (!v.is_number_integer()) throw outside();
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) throw outside();
    const std::int64_t n = v.get<std::int64_t>();
    if (n < lo || n > hi) throw outside();
    return n;
}

std::int64_t Field(const json& j, const char* key, std::int64_t def, std::int64_t lo, std::int64_t hi) {
    return j.contains(key) ? Whole(j.at(key), key, lo, hi) : def;
}

constexpr std::int64_t kMaxAddress = 255, kByte = 255;
// Two hundred years either way keeps device time plus offset far from overflowing.
constexpr std::int64_t kMaxOffsetS = 200LL * 366 * 86400;

void SeedMessages(DeviceLogStore& store, const json& j) {
    for (const auto& m : Items(j, "messages")) {
        blocks::TMessageRow row;
        row.group = Cp(m, "group");
        row.detector = Cp(m, "detector");
        const std::string status = m.value("status", std::string("A"));
        row.status = status.empty() ? 'A' : static_cast<std::uint8_t>(status[0]);
        row.text1 = Cp(m, "text1");
        row.text2 = Cp(m, "text2");
        row.text3 = Cp(m, "text3");
        row.source = static_cast<std::uint8_t>(Field(m, "source", 0, 0, kByte));
        if (m.contains("vexo")) row.vexoStatus = static_cast<std::uint8_t>(Whole(m.at("vexo"), "vexo", 0, kByte));
        store.messages[static_cast<int>(Field(m, "address", 1, 0, kMaxAddress))].push_back(row);
    }
}

void SeedEvents(DeviceLogStore& store, const json& j) {
    for (const auto& e : Items(j, "events")) {
        blocks::TSysEventRow row;
        row.index = static_cast<std::uint8_t>(Field(e, "index", 0, 0, kByte));
        row.time = static_cast<std::uint32_t>(Field(e, "time", 0, 0, std::numeric_limits<std::uint32_t>::max()));
        row.text = Cp(e, "text");
        store.events[static_cast<int>(Field(e, "address", 1, 0, kMaxAddress))].push_back(row);
    }
}

void SeedClockOffsets(DeviceLogStore& store, const json& j) {
    if (!j.contains("clockOffset")) return;
    for (const auto& [adr, off] : j.at("clockOffset").items()) {
        std::size_t used = 0;
        const int address = std::stoi(adr, &used);
        if (used != adr.size() || address < 0 || address > kMaxAddress)
            throw std::invalid_argument("clockOffset: \"" + adr + "\" is no bus address");
        store.clockOffsetS[address] = Whole(off, "clockOffset", -kMaxOffsetS, kMaxOffsetS);
    }
}

}  // namespace

bool SeedDeviceLog(DeviceLogStore& store, const std::string& text, std::string* error) {
    try {
        const json j = json::parse(text);
        if (!j.is_object()) throw std::invalid_argument("the file must hold one JSON object");
        DeviceLogStore seeded = store;
        SeedMessages(seeded, j);
        SeedEvents(seeded, j);
        SeedClockOffsets(seeded, j);
        store = std::move(seeded);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace qx::sim
