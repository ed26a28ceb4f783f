#pragma once
// How the device's 2 x 20 character display shows a message text row, and where the cursor sits.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/records.h"

namespace qx {

inline constexpr int kDisplayColumns = 20;
inline constexpr int kDisplayRows = 2;
inline constexpr int kDisplayCells = kDisplayColumns * kDisplayRows;
inline constexpr std::size_t kDisplayTextMax = 255;

// Bit 3 of cAppSys1: the panel reports "no detector" as detector 64.
inline constexpr std::uint8_t kAppSys1Detector64IsNone = 0x08;

struct DisplayRow {
    std::string_view group, detector, text1, text2, text3;
};

// The display text of one row in `mask` (Windows-1252, at most 255 characters).
std::string FormatDisplayText(const DisplayRow& row, bool onlyText1, const TFatInputMask& mask,
                              std::uint8_t cAppSys1);

// The 40 characters the preview shows: blanks appended, then cut.
std::string PreviewText(std::string_view displayText);

// Editor columns of a message text row.
enum DisplayColumn : int { colGroup = 0, colDetector = 1, colText1 = 2, colText2 = 3, colText3 = 4 };

// Cell 1.. of the caret at `position` (0-based) inside the cell text of `column`.
int DisplayCursor(int column, int position, std::string_view cellText, const TFatInputMask& mask);

struct PreviewCell {
    int column;  // 0..19
    int row;     // 0..1, larger when the cell lies beyond the display
};
PreviewCell PreviewCellOf(int cell);

}  // namespace qx
