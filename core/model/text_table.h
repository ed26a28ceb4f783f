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

// Each unit lists its own tables; a library gathers its units' lists in one function, so a test can
// check every table without relying on what the linker happens to keep.
std::vector<TextTable> ProgramTextTables();     // program_messages.cpp
std::vector<TextTable> DataFolderTextTables();  // data_folder.cpp
std::vector<TextTable> FileMenuTextTables();    // file_menu.cpp
std::vector<TextTable> OptionTextTables();      // option_choices.cpp
std::vector<TextTable> ModelTextTables();

}  // namespace qx
