#pragma once
// What the import readers share: lines of a file and a row made of the five values.
#include <string_view>

#include "model/records.h"

namespace qx::import_detail {

// Calls f(line, number from 1) for each line; lines end at LF or CR LF, a last line without an
// end counts too. f returns false to stop.
template <class F>
void ForEachLine(std::string_view bytes, F&& f) {
    int number = 0;
    while (!bytes.empty()) {
        const auto lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!f(line, ++number)) return;
    }
}

// The values are cut to 40 characters; fault and disablement texts stay empty.
inline TFatDataType Row(std::string_view group, std::string_view detector, std::string_view text1,
                        std::string_view text2 = {}, std::string_view text3 = {}) {
    TFatDataType r;
    r.sLinie = group;
    r.sMelder = detector;
    r.AlText1 = text1;
    r.AlText2 = text2;
    r.AlText3 = text3;
    return r;
}

// The part of `s` from 0-based `pos` on, at most `n` characters; empty when `pos` lies beyond.
inline std::string_view Cut(std::string_view s, std::size_t pos, std::size_t n = std::string_view::npos) {
    return pos >= s.size() ? std::string_view() : s.substr(pos, n);
}

}  // namespace qx::import_detail
