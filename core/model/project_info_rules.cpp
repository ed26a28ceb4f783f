/*
 * Converts project fields between the information page and the stored record. Dates become
 * dd.mm.yyyy, notes switch between LF and CR LF line ends, and an edited record is compared with
 * the loaded one to decide whether it needs storing.
 */
#include "model/project_info_rules.h"

#include <fmt/format.h>

namespace qx {

std::string ShortDate(const LocalTime& t) { return fmt::format("{:02d}.{:02d}.{:04d}", t.day, t.month, t.year); }

std::string NotesToRecord(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a bare LF gets a CR, so "a\nb" becomes "a\r\nb" while "a\r\nb" stays as it is; an
        // LF at index 0 also gets one.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string NotesFromRecord(std::string_view record) {
    std::string out;
    out.reserve(record.size());
    // Only a CR directly followed by LF is dropped; a lone CR is kept.
    for (std::size_t i = 0; i < record.size(); ++i)
        if (!(record[i] == '\r' && i + 1 < record.size() && record[i + 1] == '\n')) out += record[i];
    return out;
}

std::optional<TProjectRec> ProjectEditToStore(TProjectRec edited, const TProjectRec& loaded, std::string_view today) {
    // The loaded date is copied in first, so a change date alone never counts as an edit.
    edited.changeDate = loaded.changeDate;
    if (edited == loaded) return std::nullopt;
    edited.changeDate = today;
    return edited;
}

}  // namespace qx
