#pragma once
// What the project information page does with its record: dates and notes as the record keeps them.
#include <optional>
#include <string>
#include <string_view>

#include "model/records.h"
#include "seams/clock.h"

namespace qx {

inline constexpr const char* kDbg0056ProjectSaved = "D DBG0056 DEBUG Projekt Information Data Changed and saved";

// The date as the project keeps it: dd.mm.yyyy.
std::string ShortDate(const LocalTime& t);

// Notes of the page (lines ended by LF) as the record keeps them (CR LF), and back.
std::string NotesToRecord(std::string_view text);
std::string NotesFromRecord(std::string_view record);

// The edited record as it is to be stored: its change date is the loaded one, or `today` when
// anything else differs. nullopt when nothing differs from `loaded`.
std::optional<TProjectRec> ProjectEditToStore(TProjectRec edited, const TProjectRec& loaded, std::string_view today);

}  // namespace qx
