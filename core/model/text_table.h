#pragma once
// Every unit's text table can be listed, so one test proves that all of them are complete.
#include <span>
#include <vector>

#include "model/language.h"

namespace qx {

struct TextTable {
    const char* unit;
    std::span<const Text> entries;
    bool messages;  // every entry starts with its message code in both languages
};

// All tables registered so far (registration happens during static initialisation).
const std::vector<TextTable>& TextTables();

// Put one of these at namespace scope in the unit's .cpp:
//   static const TextTableRegistration reg{"link", kLinkMessages, true};
// The core is a static library: a test that wants every table links it whole.
struct TextTableRegistration {
    TextTableRegistration(const char* unit, std::span<const Text> entries, bool messages);
};

}  // namespace qx
