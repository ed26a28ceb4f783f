#pragma once
// Reading the panes a trace saves (.txt/.hex), for the tests that compare them with offline decoding.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qx::test {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

inline bool Stamped(const std::string& l) { return l.size() > 13 && l[2] == ':' && l[5] == ':' && l[8] == '.'; }
// "hh:nn:ss.zzz rest" -> "rest"
inline std::string WithoutTime(const std::string& l) { return Stamped(l) ? l.substr(13) : l; }

}  // namespace qx::test
