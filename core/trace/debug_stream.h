#pragma once
// The device's debug output: option bytes for the start command, line assembly with time
// marks and control names, the start-phase timeout with its fallbacks, and bus reports that
// feed the redundancy status.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/language.h"
#include "seams/clock.h"
#include "seams/user_dialogs.h"
#include "trace/bus_status.h"
#include "trace/tick_timer.h"

namespace qx {

// The check boxes of the six option tabs.
struct DebugCheckBoxes {
    bool Msg_Meldung = false, Msg_Dbg = false, Msg_2VEXO = false;
    bool BMZ_Warn = false, BMZ_Info = false, BMZ_Debug = false;
    bool Ext_Warn = false, Ext_Info = false, Ext_Debug = false;
    bool Vexo_Warn = false, Vexo_Info = false, Vexo_Dbg = false, Vexo_Data = false;
    bool Sensor_Warn = false, Sensor_Info = false, Sensor_Debug = false;
    bool Intern_Warn = false, Intern_Info = false, Intern_Dbg = false;
    bool Speed = false;  // debug at maximum speed
};

struct DebugOptionBytes {
    std::uint8_t dbgOptionMsg = 0, dbgOptionBmz = 0, dbgOptionExt = 0, dbgOptionVexo = 0, dbgOptionSensor = 0,
                 dbgOptionIntern = 0;
};

DebugOptionBytes OptionBytesOf(const DebugCheckBoxes& b);
// The 8 option bytes of the debug-start command.
std::array<std::uint8_t, 8> BuildDebugOptions(const DebugOptionBytes& o);
// The option byte of the older debug-start command.
std::uint8_t DebugParaOf(const DebugCheckBoxes& b);

// A bus report "... <x>?<ch> <from> -> <to>" as found in a debug line.
struct BusReport {
    enum class Kind { None, Ok, BadChannelOrAddress, BadData } kind = Kind::None;
    int channel = 0, sender = 0, addressed = 0;
};
BusReport ParseBusReport(std::string_view line);

class DebugStream {
public:
    struct Events {
        std::function<void(const std::string& utf8Line)> addLine;
        // WRN3002: the link goes back to 19200 baud.
        std::function<void()> fallbackTo19200;
        // The older debug-start command with its option byte, at normal speed.
        std::function<void(std::uint8_t debugPara)> sendOldStart;
    };

    static constexpr int kTimeoutMs = 200;
    static constexpr int kTimeoutTicks = 5;     // acts on the sixth tick
    static constexpr std::size_t kGarbageAbove = 80;
    static constexpr std::size_t kLineMax = 4096;

    DebugStream(const Clock& clock, UserDialogs& dialogs, Lang lang, Events events);

    DebugCheckBoxes boxes;
    BusStatusModel* status = nullptr;

    void Start();  // startActive on, timeout timer on, status timer on
    void Stop();   // both timers off
    void OnReceive(std::string_view chunk);
    void OnTimeoutTick();
    void Poll();  // runs due timeout ticks
    void Clear() { msgCount = 0; }
    // The closing line of a debug session.
    std::string EndLine() const;

    bool StartActive() const { return startActive; }
    bool TimeoutActive() const { return timer_.Enabled(); }
    int MsgCount() const { return msgCount; }
    const std::string& PendingLine() const { return DebugLine; }

private:
    void AppendMarked(std::string_view chunk);
    void EndOfLine();
    void ReportBus();
    void AddLine(const std::string& utf8);
    void DebugStartFallback();

    const Clock& clock_;
    UserDialogs& dialogs_;
    Lang lang_;
    Events ev_;
    TickTimer timer_;
    bool startActive = false;
    int msgCount = 0;
    int timerCount = 0;
    std::string DebugLine;
    std::string marked_;
};

}  // namespace qx
