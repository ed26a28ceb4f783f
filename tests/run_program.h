#pragma once
// Runs one of the built programs as a user would, through the shell, and collects what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace qx::test {

struct ProgramResult {
    int rc = -1;  // the exit code; -1 when the program did not end normally
    std::string out;
};

inline ProgramResult RunProgram(const std::string& commandLine) {
    ProgramResult r;
    FILE* p = ::popen(commandLine.c_str(), "r");
    if (!p) return r;
    std::array<char, 1024> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    const int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The built quelix in English, followed by `args` (which may end in redirections).
inline std::string QuelixCommand(const std::string& args) {
    return std::string(QX_BINARY_DIR) + "/cli/quelix --lang en " + args;
}

}  // namespace qx::test
