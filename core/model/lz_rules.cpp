/*
 * Builds the LZ kind names from a comma-separated text per language, takes the standard LZ
 * assignment from a freshly defaulted device, and replaces stored kinds that lie beyond the list.
 */
#include "model/lz_rules.h"

#include "model/project_state.h"

namespace qx {
namespace {

// One comma-separated text per language; an item keeps the blank after its comma.
constexpr Text kLzKinds{
    "-,FeuerAlarm,Ruhe,Abschaltung,Störung,Systemstörung,Systemabschaltung,Systemruhe,Brandfallsteuerung,"
    "Revisions Alarm,Revisions Ruhe,VorAlarm",
    "-, Fire Alarm, Silence, Shutdown, Fault, System Fault, System Shutdown, System Silence, Fire Control, "
    "Test Alarm, Test Silence, Pre-Alarm"};

}  // namespace

std::vector<std::string> LzKindNames(Lang lang) {
    std::vector<std::string> names;
    const std::string all = kLzKinds.in(lang);
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = all.find(',', from);
        // When comma is npos, the length npos - from reaches the end and gives the last item;
        // items keep their leading blank, as in " Fire Alarm".
        names.push_back(all.substr(from, comma - from));
        if (comma == std::string::npos) return names;
        from = comma + 1;
    }
}

TLzArray StandardLz() {
    const auto d = NewDeviceBuffer();
    ApplyNewDeviceDefaults(*d, NewDeviceNames{});
    return d->LzArr;
}

LzShown LzAsShown(const TLzArray& stored) {
    LzShown shown{stored, std::nullopt};
    for (auto& kind : shown.lz) {
        // Only values at or beyond kLzDefCount are replaced, and only the first one met, in array
        // order, is recorded.
        if (kind < kLzDefCount) continue;
        if (!shown.firstInvalid) shown.firstInvalid = kind;
        kind = tLzNo;
    }
    return shown;
}

}  // namespace qx
