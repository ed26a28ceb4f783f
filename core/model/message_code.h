#pragma once
// Message codes ("ERR1051", "WRN2011", ...) and the kind letter in front of log lines.
#include <string>
#include <string_view>

#include "model/language.h"

namespace qx {

enum class MsgKind { None, Error, Warning, Info, Debug, Trace, Com };

// The code when the text's first word is one (three capital letters of a known kind and four digits),
// otherwise empty.
std::string_view MessageCode(std::string_view message);
MsgKind KindOfCode(std::string_view code);
inline MsgKind KindOfMessage(std::string_view message) { return KindOfCode(MessageCode(message)); }

// 'E', 'W', 'I', 'D', 'T'; '\0' for kinds that have no log letter.
char KindLetter(MsgKind kind);

// The message with its kind letter and a blank in front ("E ERR1051 ..."); a text without a code
// that has a letter is returned unchanged.
std::string LogLine(std::string_view message);

template <typename... Args>
std::string LogLine(const Text& t, Lang l, const Args&... args) {
    return LogLine(Fmt(t, l, args...));
}

}  // namespace qx
