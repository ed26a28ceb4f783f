#pragma once
// The rules of the message text list a device shows on its display: which text a view shows for a row,
// what is stored as an own text, the sort key and duplicates, the numbering after a copy, the checks of
// group and detector, the joined line of texts 1-3 and the group/detector display format.
// Texts are Windows-1252 bytes like the record fields.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/records.h"

namespace qx {

// The kind of message texts the editor shows in its text columns.
enum TGridView : std::uint8_t { gsAlarm, gsStoer, gsAbschalt };

inline constexpr const char* kDefaultFaultText1 = "St\xF6rung";
inline constexpr const char* kDefaultDisableText1 = "Abschaltung";

// Formats 3, 4 and 6 carry a third line.
bool IsText3Format(int cTxtformat);
// The column after the texts that says "DOPPELT".
inline int DuplicateColumn(bool isText3) { return isText3 ? 5 : 4; }

// Text `line` (0..2) of `view` as the editor shows it: an empty fault or disablement text shows its
// default ("Störung"/"Abschaltung" for line 0, the alarm text of the same line otherwise).
str40 ViewText(const TFatDataType& r, TGridView view, int line);
// The own text behind ViewText, empty when the row uses the default.
str40 OwnText(const TFatDataType& r, TGridView view, int line);
// Stores `text` as line `line` of `view`; fault and disablement texts equal to their default stay empty.
void StoreViewText(TFatDataType& r, TGridView view, int line, std::string_view text);
// Fault and disablement texts of a record fresh from the input dialog, defaults made empty.
void DropDefaultTexts(TFatDataType& r);

// Whether the row has its own fault (gsStoer) or disablement (gsAbschalt) text; line 3 only counts
// with a three-line format.
bool HasOwnText(const TFatDataType& r, TGridView view, bool isText3);

// Whether the text write sends an entry of `view` for the row: its line 1 or 2 is filled. The status
// bar counts by this rule, so what it calls free is what the write accepts.
bool WrittenEntry(const TFatDataType& r, TGridView view);

struct TextCounters {
    int rows = 0;
    int ownFault = 0;
    int ownDisable = 0;
    std::array<int, 3> entries{};  // written entries by TGridView
    int used() const { return entries[0] + entries[1] + entries[2]; }
    bool operator==(const TextCounters&) const = default;
};
// The number of entries the device takes: its announced maximum, else the one of its text format.
int TextCapacity(const TMsgConfData& m);
TextCounters CountTexts(const std::vector<TFatDataType>& rows, bool isText3);
// The counters after `before` became `after` in one row.
void AdjustCounters(TextCounters& c, const TFatDataType& before, const TFatDataType& after, bool isText3);

// Empties texts 1 and 2 of `view` (fault or disablement) in every row.
void ReplaceOwnTexts(std::vector<TFatDataType>& rows, TGridView view);

// Sorted by GroupDetectorKey; rows of equal keys keep their order.
void SortRows(std::vector<TFatDataType>& rows);
// Index of a row of `key` in rows sorted by key, or -1.
int FindRow(const std::vector<TFatDataType>& rows, std::int64_t key);
// A row whose key equals the key of the row above is a duplicate; the first row never is.
std::vector<bool> DuplicateMarks(const std::vector<TFatDataType>& sortedRows);

// The group and detector proposed after "Kopieren" (and for a row appended below the last one).
struct GroupDetector {
    std::string group, detector;
    bool operator==(const GroupDetector&) const = default;
};
GroupDetector NextNumber(std::string_view group, std::string_view detector);

// Group and detector checks of the input dialog and the inline cells.
enum class InputField { Group, Detector };
// The field that fails, nullopt when both are right.
std::optional<InputField> CheckGroupDetector(std::string_view group, std::string_view detector);
bool GroupValid(std::string_view group);
bool DetectorValid(std::string_view detector);
inline constexpr Text kInputErrorCaption{"Eingabefehler", "Input Error"};
inline constexpr Text kGroupMustBePositive{"Linie muß größer 0 sein", "Group number must be greater than 0"};
inline constexpr Text kDetectorOutOfRange{"Melder muß zwischen 0 und 255 liegen",
                                          "Detector number must be between 0 and 255"};
const Text& InputErrorText(InputField field);

// Characters the group and detector cells refuse (letters and some punctuation).
bool RefusedInNumberCell(char32_t c);
// Characters the input dialog's group and detector fields take: digits and Backspace, with a free-text
// format also a blank in the group.
bool AcceptedInNumberField(char32_t c, InputField field, bool freeText);

// Width the text format allows for an editor column (0 group .. 4 text 3); 0 for other columns.
int ColumnWidth(int column, const TFatInputMask& mask);

// Texts 1-3 edited as one line: text 1 padded to LT1, text 2 (padded to 20 with a third line) and text 3.
std::string JoinTexts(std::string_view t1, std::string_view t2, std::string_view t3, const TFatInputMask& mask,
                      bool isText3);
int JoinedMaxLength(const TFatInputMask& mask, bool isText3);
std::array<std::string, 3> SplitJoined(std::string_view line, const TFatInputMask& mask);

// The 8-character group/detector display format of the message configuration: characters 1-5 align
// the group, 6 is the separator, 7-8 align the detector.
inline constexpr const char* kStandardDisplayFormat = "     /# ";
inline constexpr int kGroupAlignCount = 6;
inline constexpr int kDetectorAlignCount = 3;
struct DisplayFormatChoice {
    int group = 1;     // 0 left, 1 right, 2..5 right with that many digits
    int detector = 0;  // 0 left, 1 right, 2 with "0"
    std::string separator = "/";
    bool operator==(const DisplayFormatChoice&) const = default;
};
DisplayFormatChoice ReadDisplayFormat(std::string_view format);
std::string BuildDisplayFormat(const DisplayFormatChoice& choice);
// The test line the preview shows for a choice: group, separator, detector, text line 1 and line 2.
std::string DisplayFormatSample(const DisplayFormatChoice& choice, std::string_view group,
                                std::string_view detector, Lang lang);

}  // namespace qx
