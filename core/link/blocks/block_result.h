#pragma once
// What a block decoder or encoder reports instead of throwing: the failure, its numbers and
// the message the user sees (de/en, starting with its code).
#include <string>

#include "model/language.h"

namespace qx::blocks {

enum class BlockErrc {
    None,
    ConfigLength,      // ERR9040 logged, ERR9041 shown
    AnswerLength,      // ERR9042: a block answer shorter than its layout
    FieldTooLong,      // ERR9031
    ZelvarQNotActive,  // ERR9051
    ZelvarQCorrupted,  // ERR9052
    EspaNotActive,     // ERR9054
    EspaCorrupted,     // ERR9055
    EspaTooLarge,      // ERR9044
    EspaBadReference,  // ERR9046
};

struct BlockError {
    BlockErrc code = BlockErrc::None;
    int number = 0;     // a length or limit
    std::string name;   // a field label, a read's name or a reference (Windows-1252)
    std::string where;  // the item a reference belongs to (Windows-1252)

    explicit operator bool() const { return code != BlockErrc::None; }
    bool operator==(const BlockError&) const = default;
};

// A decoded value; `value` is meaningful only when ok(). Callers copy it into their record
// on success, so a failed decode never half-fills a record.
template <typename T>
struct Decoded {
    T value{};
    BlockError error;
    bool ok() const { return !error; }
};

// What a read loop of tagged answers does after one answer.
enum class TaggedStep {
    Next,   // acknowledge it and ask for the next item
    Last,   // acknowledge it; the read is over
    Short,  // too short to be an item: not acknowledged, the read is over
};

// The message shown to the user (UTF-8); empty for BlockErrc::None.
std::string BlockErrorText(const BlockError& e, Lang lang);
// The transfer-log line that goes with it ("E " is the caller's); empty when there is none.
std::string BlockErrorLogText(const BlockError& e, Lang lang);

}  // namespace qx::blocks
