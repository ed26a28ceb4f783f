#pragma once
// Windows-1252 <-> UTF-8 at the boundary between record texts and the rest of the world.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qx {

// Every byte maps to one code point (the five unassigned bytes to the C1 controls),
// so any byte string converts and converts back unchanged.
std::string Cp1252ToUtf8(std::string_view bytes);
// Characters outside Windows-1252 and broken UTF-8 sequences become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Converts whole lines through a table that gives each byte a short text of its own.
class ByteTextTable {
public:
    static constexpr std::size_t kMaxText = 16;
    // text(b): what byte b becomes, at most kMaxText bytes (std::length_error otherwise).
    explicit ByteTextTable(const std::function<std::string(unsigned char)>& text);
    void Append(std::string& out, std::string_view bytes) const;

    // What Write may need for n bytes: their longest texts and room for its whole-cell copies.
    std::size_t Room(std::size_t n) const { return n * maxLen_ + kMaxText; }
    // Writes the texts of `bytes` at dst, which has Room(bytes.size()); returns the end.
    char* Write(char* dst, std::string_view bytes) const;

private:
    struct Entry {
        char text[kMaxText] = {};
    };
    std::array<Entry, 256> texts_{};
    std::array<std::uint8_t, 256> lens_{};
    std::array<bool, 256> same_{};  // the byte stands for itself: copied in runs
    std::size_t maxLen_ = 0;
    // The widest range of ASCII bytes that stand for themselves: checked and copied eight at a time.
    std::uint64_t lo_ = 0, hi_ = 0;  // its bounds in every byte of a word
    bool runs8_ = false;
};

// Cp1252ToUtf8 appended to out, by table.
void AppendCp1252ToUtf8(std::string& out, std::string_view bytes);

}  // namespace qx
