/*
 * Recognises a message code as a message's first word and maps its kind to the letter put in front
 * of a log line.
 */
#include "model/message_code.h"

#include <array>
#include <utility>

namespace qx {

namespace {
constexpr std::array<std::pair<std::string_view, MsgKind>, 6> kKinds{{
    {"ERR", MsgKind::Error},
    {"WRN", MsgKind::Warning},
    {"INF", MsgKind::Info},
    {"DBG", MsgKind::Debug},
    {"TRC", MsgKind::Trace},
    {"COM", MsgKind::Com},
}};
constexpr std::size_t kCodeLength = 7;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

MsgKind KindOfCode(std::string_view code) {
    // A code has exactly seven characters with digits at positions 3 to 6; the prefix compare is
    // case-sensitive, so "err1051" gives None.
    if (code.size() != kCodeLength) return MsgKind::None;
    for (std::size_t i = 3; i < kCodeLength; ++i)
        if (!IsDigit(code[i])) return MsgKind::None;
    for (const auto& [prefix, kind] : kKinds)
        if (code.substr(0, 3) == prefix) return kind;
    return MsgKind::None;
}

std::string_view MessageCode(std::string_view message) {
    // The word ends at the first blank, tab, CR or LF, so "ERR1051:" with a colon is eight
    // characters long and gives no code.
    const std::string_view first = message.substr(0, message.find_first_of(" \t\r\n"));
    return KindOfCode(first) == MsgKind::None ? std::string_view{} : first;
}

char KindLetter(MsgKind kind) {
    switch (kind) {
        case MsgKind::Error: return 'E';
        case MsgKind::Warning: return 'W';
        case MsgKind::Info: return 'I';
        case MsgKind::Debug: return 'D';
        case MsgKind::Trace: return 'T';
        case MsgKind::Com:
        case MsgKind::None: break;
    }
    return '\0';
}

std::string LogLine(std::string_view message) {
    const char letter = KindLetter(KindOfMessage(message));
    // Texts without a code, and COM codes, have no letter and come back unchanged.
    if (letter == '\0') return std::string(message);
    std::string line;
    line.reserve(message.size() + 2);
    line += letter;
    line += ' ';
    line += message;
    return line;
}

}  // namespace qx
