/*
 * Replaces the bare pager and group references in an ESPA record's group members and rule targets
 * with readable text, in place. NumberAt reads the digits after a reference's leading letter, and
 * WithPagerName appends the pager's name. ExpandEspaReferences walks only the slots that the
 * clamped counts cover.
 */
#include "commands/espa_references.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace qx {

namespace {

// The 1-based number in characters [from, from + count) of `s` (counted from 1), if it is one within 1..max.
std::optional<int> NumberAt(std::string_view s, std::size_t from, std::size_t count, int max) {
    if (s.size() < from) return std::nullopt;
    // `from` counts from 1. A string shorter than that is refused above, and one of exactly from-1
    // characters gives an empty digit run, which is refused here.
    const std::string_view digits = s.substr(from - 1, count);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int n = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (n < 1 || n > max) return std::nullopt;
    return n;
}

void WithPagerName(str40& entry, const TCfgEspa& e) {
    // For "P012" this reads "012", which is 12, so the name in PagerArr[11] is appended. A
    // reference beyond kEspaPagerCount leaves the entry unchanged.
    const auto pager = NumberAt(entry.view(), 2, 3, kEspaPagerCount);
    if (!pager) return;
    entry = entry.str() + " " + e.PagerArr[static_cast<std::size_t>(*pager - 1)].Name.str();  // str40 cuts at 40
}

// A negative count becomes 0 and an oversized one becomes the table size, so the loops never index
// past the arrays.
int Clamp(std::int32_t count, int max) { return std::clamp<int>(count, 0, max); }

}  // namespace

void ExpandEspaReferences(TCfgEspa& e) {
    for (int g = 0; g < Clamp(e.GruppeAnz, kEspaGroupCount); ++g)
        for (auto& member : e.GruppeArr[static_cast<std::size_t>(g)].Member)
            if (!member.view().empty()) WithPagerName(member, e);
    for (int r = 0; r < Clamp(e.RegelAnz, kEspaRuleCount); ++r) {
        for (auto& target : e.RegelArr[static_cast<std::size_t>(r)].Target) {
            // Targets of five or more characters are left unchanged.
            if (target.view().empty() || target.size() >= 5) continue;
            if (target.view().front() == 'G') {
                // "G05" reads "05", which is 5, and the target becomes GruppeArr[4].Name.
                if (const auto group = NumberAt(target.view(), 2, 2, kEspaGroupCount))
                    target = e.GruppeArr[static_cast<std::size_t>(*group - 1)].Name;
            } else {
                WithPagerName(target, e);
            }
        }
    }
}

}  // namespace qx
