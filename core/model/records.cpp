/*
 * Holds the fixed tables behind the record helpers: the LZ names, the text-format input masks and
 * each format's message capacity. Each is looked up by index, with a fallback for indexes outside
 * the table.
 */
#include "model/records.h"

namespace qx {

namespace {
constexpr const char* kLzText[kLzDefCount] = {
    "-", "FeuerAlarm", "Ruhe", "Abschaltung", "Störung", "Systemstörung", "Systemabschaltung",
    "Systemruhe", "Brandfallsteuerung", "Revisions Alarm", "Revisions Ruhe", "VorAlarm",
};

constexpr TFatInputMask kFormats[kTextFormatCount] = {
    {5, 2, 11, 20, 0, false, "Standard"},
    {5, 2, 11, 20, 0, false, "Standard"},
    {11, 3, 20, 20, 0, true, "2x20 Zeichen"},
    {5, 2, 11, 20, 20, false, "3 Zeilen Standard"},
    {11, 3, 20, 20, 20, true, "3x20 Zeichen"},
    {5, 3, 11, 20, 0, false, "Standard Melder 3"},
    {5, 3, 11, 20, 20, false, "3 Zeilen Standard Melder 3"},
};

constexpr std::uint16_t kMaxMsg[kTextFormatCount] = {0, 15550, 11100, 10300, 8192, 15550, 10300};
}  // namespace

// tLzDef is a byte, so a read value from 12 to 255 gets the text of tLzNo.
const char* LzDefText(tLzDef d) { return d < kLzDefCount ? kLzText[d] : kLzText[0]; }

const TFatInputMask& FatInputMask(int cTxtformat) {
    return (cTxtformat >= 0 && cTxtformat < kTextFormatCount) ? kFormats[cTxtformat] : kFormats[0];
}

std::uint16_t MaxMsgOfFormat(int cTxtformat) {
    return (cTxtformat >= 0 && cTxtformat < kTextFormatCount) ? kMaxMsg[cTxtformat] : 0;
}

}  // namespace qx
