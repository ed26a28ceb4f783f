#pragma once
// Fixed-capacity single-byte strings as the device and the project file know them.
// Bytes are Windows-1252; convert at the boundary (codepage.h).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace qx {

template <std::size_t N>
struct ShortStr {
    static_assert(N > 0 && N <= 255);
    static constexpr std::size_t capacity = N;

    std::uint8_t len = 0;
    std::array<char, N> data{};

    ShortStr() = default;
    ShortStr(std::string_view s) { assign(s); }          // NOLINT: implicit by design
    ShortStr(const char* s) { assign(std::string_view(s)); }  // NOLINT
    ShortStr(const std::string& s) { assign(std::string_view(s)); }  // NOLINT

    ShortStr& operator=(std::string_view s) { assign(s); return *this; }
    ShortStr& operator=(const char* s) { assign(std::string_view(s)); return *this; }
    ShortStr& operator=(const std::string& s) { assign(std::string_view(s)); return *this; }

    // Longer texts keep their first N characters.
    void assign(std::string_view s) {
        len = static_cast<std::uint8_t>(std::min(s.size(), N));
        if (len) std::memcpy(data.data(), s.data(), len);
        std::fill(data.begin() + len, data.end(), '\0');
    }
    void clear() { assign({}); }

    std::string_view view() const { return {data.data(), len}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }  // NOLINT
    bool empty() const { return len == 0; }
    std::size_t size() const { return len; }

    // Bytes behind the length never take part in a comparison.
    friend bool operator==(const ShortStr& a, const ShortStr& b) { return a.view() == b.view(); }
    friend bool operator==(const ShortStr& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const ShortStr& a, const char* b) { return a.view() == std::string_view(b); }
    friend std::ostream& operator<<(std::ostream& os, const ShortStr& s) { return os << s.view(); }
};

using str40 = ShortStr<40>;
using str80 = ShortStr<80>;
using str255 = ShortStr<255>;

}  // namespace qx
