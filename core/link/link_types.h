#pragma once
// Results of one command exchange, the state of the PC port and the speed list.
#include <array>
#include <string>
#include <string_view>

namespace qx {

enum TCmdResult {
    CmdAck = 0,
    CmdNak,
    CmdError,
    CmdTimeout,
    CmdUnknown,
    CmdDataOk,
    CmdDataError,
    CmdCsError,
    CmdStrEmpty,
    CmdFlashError,
    CmdUserCancel,
    CmdNotConnected,
    CmdPortNotExist,
    CmdNoData
};

enum TPortState { tPrtUnknown = 0, tPrtNotExist, tPrtConnectionLost, tPrtExist, tPrtConnected };

const char* CmdResultName(TCmdResult r);
const char* PortStateName(TPortState s);

// The choices of MaxFlashSpeed; the index is the speed code of the 'K' command.
inline constexpr std::array<std::string_view, 4> kSpeedList{"19200", "38400", "57600", "115200"};
// Index in kSpeedList, -1 when not listed.
int SpeedCode(std::string_view rate);
// "9600" ... "256000", or "unbekannt" for a rate the line does not use.
std::string BaudRateText(int rate);

inline constexpr int kBaudCommand = 19200;

}  // namespace qx
