#pragma once
// Every line pair a trace window was given since its last Clear, kept outside memory in two temporary
// files as the .txt and .hex files hold them (readable UTF-8, one a line): the panes keep only the
// newest lines, a save writes all of them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qx {

class TraceLineJournal {
public:
    TraceLineJournal();
    ~TraceLineJournal();
    TraceLineJournal(const TraceLineJournal&) = delete;
    TraceLineJournal& operator=(const TraceLineJournal&) = delete;

    // A decoded pair (Windows-1252).
    void Add(std::string_view ascii, std::string_view hex);
    void Clear();
    // False once a line could not be kept (no temporary file, no room): the journal lacks lines.
    bool complete() const { return complete_; }
    std::uint64_t lines() const { return lines_; }
    // The readable and the hexadecimal file as they are to be saved; false when they cannot be read.
    bool Read(std::string& text, std::string& hex) const;

private:
    std::FILE* files_[2] = {nullptr, nullptr};
    bool complete_ = true;
    std::uint64_t lines_ = 0;
};

}  // namespace qx
