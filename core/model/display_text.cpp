/*
 * Builds the text a message row shows on the 2 × 20 display, pads it for the preview, and maps
 * editor caret positions and preview cells to display cells. Both FormatDisplayText and
 * DisplayCursor choose their layout by the mask's free-text flag. In free text, text1 fills a
 * whole line. Otherwise the first line is group, detector and text1. DisplayCursor uses the mask's
 * field lengths LLi, LMe and LT1 to find where each column starts.
 */
#include "model/display_text.h"

#include "model/conversions.h"

namespace qx {

namespace {
constexpr std::size_t kGroupDigits = 3;
constexpr std::size_t kGroupWidth = 5;
constexpr std::size_t kDetectorDigits = 2;  // longer detectors keep all their digits
constexpr std::size_t kText1Width = 11;
constexpr std::size_t kLineWidth = kDisplayColumns;
constexpr const char* kNoDetector = "00";
constexpr const char* kDetector64 = "64";
}  // namespace

std::string FormatDisplayText(const DisplayRow& row, bool onlyText1, const TFatInputMask& mask,
                              std::uint8_t cAppSys1) {
    // Copies are made so the padding below works on strings instead of the caller's views.
    std::string group(row.group), detector(row.detector), text1(row.text1);
    std::string text2, text3;
    if (mask.FreierText) {
        text1 = BlankPad(text1, kLineWidth);
    } else {
        // The group field takes 5 columns. Together with "/", 2 detector digits, a blank and 11 of
        // text1, this fills 5 + 1 + 2 + 1 + 11 = 20 columns, one display line.
        group = BlankPadLeft(ZeroPad(group, kGroupDigits), kGroupWidth);
        detector = ZeroPad(detector, kDetectorDigits);
        text1 = BlankPad(text1, kText1Width);
    }
    if (!onlyText1) {
        text2 = BlankPad(row.text2, kLineWidth);
        text3 = BlankPad(row.text3, kLineWidth);
    }
    // This is tested after zero padding, so a detector given as "64" becomes "00" and the row is
    // shown without a detector.
    if ((cAppSys1 & kAppSys1Detector64IsNone) && detector == kDetector64) detector = kNoDetector;

    std::string result;
    if (mask.FreierText)
        result = text1 + text2 + text3;
    else if (detector != kNoDetector)
        result = group + "/" + detector + " " + text1 + text2 + text3;
    else
        result = group + "    " + text1 + text2 + text3;
    if (result.size() > kDisplayTextMax) result.resize(kDisplayTextMax);
    return result;
}

std::string PreviewText(std::string_view displayText) {
    std::string s = BlankPad(displayText, kDisplayCells);
    // BlankPad followed by resize yields exactly 40 characters whether the text was shorter or
    // longer.
    s.resize(kDisplayCells);
    return s;
}

int DisplayCursor(int column, int position, std::string_view cellText, const TFatInputMask& mask) {
    int offset = 0;
    if (mask.FreierText) {
        offset = column == colText2 ? mask.LT1 : 0;
    } else {
        switch (column) {
            case colGroup:
                // The group is right-aligned in LLi columns, so the caret moves right by the
                // unused width. For LLi 5, text "7" and position 0: 0 + 5 − 1 = 4, giving cell 5.
                position += mask.LLi - static_cast<int>(cellText.size());
                break;
            case colDetector: offset = mask.LLi + 1; break;
            // text1 starts after the group, the "/", LMe detector digits and a blank.
            case colText1: offset = mask.LLi + 1 + mask.LMe + 1; break;
            default: offset = mask.LLi + 1 + mask.LMe + 1 + mask.LT1; break;
        }
    }
    // The +1 makes the result a 1-based cell number.
    return offset + position + 1;
}

PreviewCell PreviewCellOf(int cell) {
    // Cells are 1-based and filled row by row. Cell 1 gives (0,0), cell 21 gives (0,1), and 0 or
    // below is treated as cell 1.
    const int i = cell > 0 ? cell - 1 : 0;
    return {i % kDisplayColumns, i / kDisplayColumns};
}

}  // namespace qx
