#include "model/text_table.h"

namespace qx {

namespace {
std::vector<TextTable>& Registry() {
    static std::vector<TextTable> tables;
    return tables;
}
}  // namespace

const std::vector<TextTable>& TextTables() { return Registry(); }

TextTableRegistration::TextTableRegistration(const char* unit, std::span<const Text> entries, bool messages) {
    Registry().push_back({unit, entries, messages});
}

}  // namespace qx
