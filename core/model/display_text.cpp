#include "model/display_text.h"

#include "model/conversions.h"

namespace qx {

namespace {
constexpr std::size_t kGroupDigits = 3;
constexpr std::size_t kLineWidth = kDisplayColumns;

std::size_t Width(std::int32_t w) { return w > 0 ? static_cast<std::size_t>(w) : 0; }
}  // namespace

// The widths come from the format, so the three-digit detector formats line up with DisplayCursor.
std::string FormatDisplayText(const DisplayRow& row, bool onlyText1, const TFatInputMask& mask,
                              std::uint8_t cAppSys1) {
    std::string group(row.group), detector(row.detector), text1(row.text1);
    std::string text2, text3;
    if (mask.FreierText) {
        text1 = BlankPad(text1, Width(mask.LT1));
    } else {
        group = BlankPadLeft(ZeroPad(group, kGroupDigits), Width(mask.LLi));
        detector = ZeroPad(detector, Width(mask.LMe));
        text1 = BlankPad(text1, Width(mask.LT1));
    }
    if (!onlyText1) {
        text2 = BlankPad(row.text2, kLineWidth);
        text3 = BlankPad(row.text3, kLineWidth);
    }
    const std::string noDetector = ZeroPad("0", Width(mask.LMe));
    if ((cAppSys1 & kAppSys1Detector64IsNone) && detector == ZeroPad("64", Width(mask.LMe))) detector = noDetector;

    std::string result;
    if (mask.FreierText)
        result = text1 + text2 + text3;
    else if (detector != noDetector)
        result = group + "/" + detector + " " + text1 + text2 + text3;
    else
        result = group + std::string(detector.size() + 2, ' ') + text1 + text2 + text3;
    if (result.size() > kDisplayTextMax) result.resize(kDisplayTextMax);
    return result;
}

std::string PreviewText(std::string_view displayText) {
    std::string s = BlankPad(displayText, kDisplayCells);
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
                position += mask.LLi - static_cast<int>(cellText.size());
                break;
            case colDetector: offset = mask.LLi + 1; break;
            case colText1: offset = mask.LLi + 1 + mask.LMe + 1; break;
            default: offset = mask.LLi + 1 + mask.LMe + 1 + mask.LT1; break;
        }
    }
    return offset + position + 1;
}

PreviewCell PreviewCellOf(int cell) {
    const int i = cell > 0 ? cell - 1 : 0;
    return {i % kDisplayColumns, i / kDisplayColumns};
}

}  // namespace qx
