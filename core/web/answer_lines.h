#pragma once
// What the web service's script answers: its bytes as text lines, and the lines that report an error
// or a warning of the script.
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"

namespace qx {

// A byte-order mark selects UTF-8 or UTF-16; without one the bytes are UTF-8 when they are valid
// UTF-8, else Windows-1252. The result is UTF-8.
std::string DecodeAnswerText(std::string_view bytes);

// Lines ended by CR LF, CR or LF; a line end at the very end starts no further line.
std::vector<std::string> SplitAnswerLines(std::string_view text);

struct AnswerLineCheck {
    bool ok = true;                  // no line reported an error of the script
    std::vector<std::string> posts;  // log lines for the message list ("E ERR1112 ...", "W WRN1113 ...")
};

// Lines beginning with "ERR" give ERR1112 (word, rest) and make the answer fail; lines beginning with
// "<b>Notice</b>" give WRN1113.
AnswerLineCheck CheckAnswerLines(const std::vector<std::string>& lines, Lang lang);

bool IsValidUtf8(std::string_view bytes);

}  // namespace qx
