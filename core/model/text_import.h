#pragma once
// Message texts taken over from delimited text files and from the export files of other panel
// systems. The readers are pure functions over the file's bytes (Windows-1252, like the records);
// only the keyword reader asks the user, through the dialogs seam.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/records.h"
#include "seams/user_dialogs.h"

namespace qx {

// Kind of import file; the numbers are the source's position in the source dialog plus 1.
enum class ImportSource : int { Tabcon = 1, Text = 2, Algorex = 3, Esser = 4, Daitem = 5 };
inline constexpr int kImportSourceCount = 5;

enum TTextMode : int { EsserT1, EsserT2, EsserT3 };
enum TDataSelection : int { S_Normal, S_Gruppen, S_Melder };

struct ImportSourceInfo {
    ImportSource kind;
    const char* item;        // the source dialog's item
    const char* cliName;     // `quelix import --source`
    const char* patterns;    // file dialog patterns, blank-separated
    bool delimitedOptions;   // separator and start row apply
    bool esserOptions;       // text mode, control lines and selection apply
    bool previewAtOpen;      // the wizard reads the file as soon as it opens
};
const std::array<ImportSourceInfo, kImportSourceCount>& ImportSources();
const ImportSourceInfo& InfoOf(ImportSource kind);

// The wizard's options; each reader takes those that concern it.
struct TextImportOptions {
    char delimiter = ',';
    std::int32_t FirstRow = 1;
    TTextMode TextMode = EsserT1;
    TDataSelection DataSelection = S_Normal;
    bool Esser_SteuerLinien = false;
};

// Field up to the first `delimiter` (cut to 40 characters), removed from `line` with the delimiter;
// without a delimiter the whole rest, uncut. No quoting.
std::string NextField(std::string& line, char delimiter);
// Skips to the first decimal digit and takes the run of digits and the blanks after it from `text`.
std::string NextNumber(std::string& text);

using ImportRows = std::vector<TFatDataType>;

ImportRows ReadTabcon(std::string_view bytes);
ImportRows ReadTextFile(std::string_view bytes, char delimiter, std::int32_t firstRow);
// Texts over 20 characters are cut when the user agrees (Yes, No, No to all, Yes to all).
ImportRows ReadAlgorex(std::string_view bytes, UserDialogs& dialogs, Lang lang);
ImportRows ReadEsser(std::string_view bytes, const TextImportOptions& options);
ImportRows ReadDaitem(std::string_view bytes);

ImportRows ReadImportBytes(ImportSource kind, std::string_view bytes, const TextImportOptions& options,
                           UserDialogs& dialogs, Lang lang);
// The file at `path` (UTF-8) through the reader of `kind`; a missing or unreadable file is an error
// shown through `dialogs` and gives no rows.
ImportRows ReadImportFile(ImportSource kind, const std::string& path, const TextImportOptions& options,
                          UserDialogs& dialogs, Lang lang);

struct ImportCounts {
    int imported = 0;
    int duplicates = 0;
};
// Appends the rows whose group/detector key is not yet in `myMsgList` (rows appended before in the
// same run count), then tells the user how many were left out and how many were taken.
ImportCounts addImportMsg(std::vector<TFatDataType>& myMsgList, const ImportRows& preview, UserDialogs& dialogs,
                          Lang lang);

}  // namespace qx
