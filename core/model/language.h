#pragma once
// The program language and the two-column text tables every unit uses.
#include <string>
#include <string_view>

#include <fmt/printf.h>

namespace qx {

enum class Lang { De, En };

inline constexpr int kLangIdGerman = 1031;
inline constexpr int kLangIdEnglish = 1033;

// Any identifier but 1033 is German.
inline Lang LangOfId(int languageId) { return languageId == kLangIdEnglish ? Lang::En : Lang::De; }
inline int IdOfLang(Lang l) { return l == Lang::En ? kLangIdEnglish : kLangIdGerman; }
inline const char* LangCode(Lang l) { return l == Lang::En ? "en" : "de"; }

// One entry of a text table; both columns are UTF-8 and always complete.
struct Text {
    const char* de;
    const char* en;
    const char* in(Lang l) const { return l == Lang::En ? en : de; }
};

// printf-style formatting of a table text; a bad format never throws past here.
template <typename... Args>
std::string Fmt(const Text& t, Lang l, const Args&... args) {
    try {
        return fmt::sprintf(t.in(l), args...);
    } catch (const std::exception&) {
        return t.in(l);
    }
}

}  // namespace qx
