#pragma once
// Message texts taken over from delimited text files and from the export files of other panel
// systems. The readers are pure functions over the file's bytes (Windows-1252, like the records);
// only the keyword reader asks the user, through the dialogs seam.
#include <array>
#include <cstdint>
#include <optional>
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

// The most message texts a device holds (text formats 1 and 5).
inline constexpr std::size_t kMaxImportRows = 15550;

// The wizard's options; each reader takes those that concern it.
struct TextImportOptions {
    char delimiter = ',';
    std::int32_t FirstRow = 1;
    TTextMode TextMode = EsserT1;
    TDataSelection DataSelection = S_Normal;
    bool Esser_SteuerLinien = false;
    std::size_t maxRows = kMaxImportRows;  // the device's capacity: the file is not read beyond it
};

// Field up to the first `delimiter` (cut to 40 characters), removed from `line` with the delimiter;
// without a delimiter the whole rest, uncut. No quoting.
std::string NextField(std::string& line, char delimiter);
// Skips to the first decimal digit and takes the run of digits and the blanks after it from `text`.
std::string NextNumber(std::string& text);

using ImportRows = std::vector<TFatDataType>;

// Where a reader puts its rows. A row `accept` refuses is counted and left out; once `limit` rows were
// taken the next one ends the reading, so memory stays bounded by the limit whatever the file holds.
class ImportSink {
public:
    using Accept = bool (*)(const TFatDataType&);
    explicit ImportSink(std::size_t limit = kMaxImportRows, Accept accept = nullptr) : limit_(limit), accept_(accept) {}
    // False when the row found the sink full: the reader stops.
    bool Add(const TFatDataType& row);

    ImportRows rows;
    int refused = 0;
    std::optional<TFatDataType> firstRefused;
    bool full = false;

private:
    std::size_t limit_;
    Accept accept_;
};

// What the message texts editor would take: group above 0, detector 0..255, texts free of control characters.
bool AcceptableImportRow(const TFatDataType& row);

// The readers; the forms without a sink return every row they find, up to kMaxImportRows.
void ReadTabcon(std::string_view bytes, ImportSink& out);
void ReadTextFile(std::string_view bytes, char delimiter, std::int32_t firstRow, ImportSink& out);
// Texts over 20 characters are cut when the user agrees (Yes, No, No to all, Yes to all).
void ReadAlgorex(std::string_view bytes, UserDialogs& dialogs, Lang lang, ImportSink& out);
void ReadEsser(std::string_view bytes, const TextImportOptions& options, ImportSink& out);
void ReadDaitem(std::string_view bytes, ImportSink& out);
ImportRows ReadTabcon(std::string_view bytes);
ImportRows ReadTextFile(std::string_view bytes, char delimiter, std::int32_t firstRow);
ImportRows ReadAlgorex(std::string_view bytes, UserDialogs& dialogs, Lang lang);
ImportRows ReadEsser(std::string_view bytes, const TextImportOptions& options);
ImportRows ReadDaitem(std::string_view bytes);

// The reader of `kind` with the checks of AcceptableImportRow and the limit of `options`: rows left
// out (WRN9316) and a file that holds more than the limit (WRN9317) are told through `dialogs`.
ImportRows ReadImportBytes(ImportSource kind, std::string_view bytes, const TextImportOptions& options,
                           UserDialogs& dialogs, Lang lang);
// The file at `path` (UTF-8) through the reader of `kind`; a missing or unreadable file is an error
// shown through `dialogs` and gives no rows.
ImportRows ReadImportFile(ImportSource kind, const std::string& path, const TextImportOptions& options,
                          UserDialogs& dialogs, Lang lang);

struct ImportCounts {
    int imported = 0;
    int duplicates = 0;
    int noRoom = 0;  // left out because the list held `capacity` texts
};
// Appends the rows whose group/detector key is not yet in `myMsgList` (rows appended before in the
// same run count) while the list holds fewer than `capacity`, then tells the user how many were left
// out (duplicates, WRN9318 for the rows without room) and how many were taken.
ImportCounts addImportMsg(std::vector<TFatDataType>& myMsgList, const ImportRows& preview, UserDialogs& dialogs,
                          Lang lang, std::size_t capacity = kMaxImportRows);
// How many texts the device's text format holds: an import reads no further and adds no more.
std::size_t ImportCapacity(const TDeviceData& device);
// WRN9318: `count` texts left out, the device holding at most `capacity`.
std::string NoRoomText(int count, std::size_t capacity, Lang lang);

}  // namespace qx
