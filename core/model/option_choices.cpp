/*
 * Converts stored language ids and log levels to radio-group positions and back, and gathers the
 * options dialog's captions into one text table.
 */
#include "model/option_choices.h"

#include "model/text_table.h"

namespace qx {

namespace {
using namespace option_text;
constexpr Text kOptionTexts[] = {kTitle,         kDisplayGroup, kShowLog,     kLogGroup,
                                 kLogLevels[0],  kLogLevels[1], kLogLevels[2], kLanguageGroup,
                                 kLanguages[0],  kLanguages[1], kOk,          kCancel};
}  // namespace

int LanguageChoice(int languageId) { return LangOfId(languageId) == Lang::En ? 1 : 0; }

// Any position other than 1 gives the German id.
int LanguageIdOfChoice(int choice) { return choice == 1 ? kLangIdEnglish : kLangIdGerman; }

int LogLevelChoice(int logLevel) { return logLevel >= 0 && logLevel < kLogLevelCount ? logLevel : 0; }

std::vector<TextTable> OptionTextTables() { return {{"options dialog", kOptionTexts, false}}; }

}  // namespace qx
