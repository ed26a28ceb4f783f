/*
 * Joins the four units' table lists into one, in the order program, data folder, file menu,
 * options.
 */
#include "model/text_table.h"

namespace qx {

std::vector<TextTable> ModelTextTables() {
    std::vector<TextTable> all = ProgramTextTables();
    for (auto& t : DataFolderTextTables()) all.push_back(t);
    for (auto& t : FileMenuTextTables()) all.push_back(t);
    for (auto& t : OptionTextTables()) all.push_back(t);
    return all;
}

}  // namespace qx
