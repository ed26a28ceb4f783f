/*
 * Turns the link enums into printable names, and maps rate strings to the speed codes of
 * kSpeedList and to display texts.
 */
#include "link/link_types.h"

namespace qx {

const char* CmdResultName(TCmdResult r) {
    // The order must match the enum declaration, because the enum value is used directly as the
    // index.
    static constexpr const char* names[] = {"CmdAck",       "CmdNak",        "CmdError",       "CmdTimeout",
                                            "CmdUnknown",   "CmdDataOk",     "CmdDataError",   "CmdCsError",
                                            "CmdStrEmpty",  "CmdFlashError", "CmdUserCancel",  "CmdNotConnected",
                                            "CmdPortNotExist", "CmdNoData"};
    // A value past the last name, or a negative one that wraps when cast to unsigned, yields "?".
    auto i = static_cast<unsigned>(r);
    return i < std::size(names) ? names[i] : "?";
}

const char* PortStateName(TPortState s) {
    static constexpr const char* names[] = {"tPrtUnknown", "tPrtNotExist", "tPrtConnectionLost", "tPrtExist",
                                            "tPrtConnected"};
    auto i = static_cast<unsigned>(s);
    return i < std::size(names) ? names[i] : "?";
}

// Linear search by position: "57600" gives 2, while "9600" gives -1 because it is not in
// kSpeedList.
int SpeedCode(std::string_view rate) {
    for (std::size_t i = 0; i < kSpeedList.size(); ++i)
        if (kSpeedList[i] == rate) return static_cast<int>(i);
    return -1;
}

std::string BaudRateText(int rate) {
    switch (rate) {
        // This list has 9600 and 256000, which kSpeedList lacks, so a rate can have a text but no
        // speed code.
        case 9600: case 19200: case 38400: case 57600: case 115200: case 256000:
            return std::to_string(rate);
        default:
            return "unbekannt";
    }
}

}  // namespace qx
