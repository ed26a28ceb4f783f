#pragma once
// The device clock: reading and setting it, and the check that offers to correct a drifting clock.
// Clock commands go to address 0 (the device on the cable) unless a bus address is given.
#include <optional>
#include <string>

#include "link/blocks/clock_value.h"
#include "link/transfers/transfer_steps.h"

namespace qx {

// What the check found; `question` is empty when the clock was close enough.
struct RtcCheck {
    bool read = false;
    std::optional<int> deviation;  // PC - device in seconds; empty for a clock value that is no date
    std::string firstLine;
    std::string question;
    bool set = false;              // the user said Yes and the clock was written
};

class DeviceClock {
public:
    explicit DeviceClock(TransferEnv env, int adr = 0) : s_(env), adr_(adr) {}
    int address() const { return adr_; }

    // The device's bytes as they came (BCD stays BCD with old builds).
    bool ReadRtc(TRtcDT& fatDt, int adr);
    // Writes the bytes year2..sec as they stand; true when the device acknowledged.
    bool WriteRtc(const TRtcDT& fatDt, int adr);
    // The format the device keeps its clock in, from its build (new when the build cannot be read).
    blocks::typeDateFormat ReadDateFormat();
    // Sets the device clock to the PC clock in the device's format. This and the check work on
    // the clock's address.
    bool SetRtcTime();
    RtcCheck CheckDeviceRtc();

private:
    bool WriteLocal(const LocalTime& t, blocks::typeDateFormat fmt);
    bool ReadBuild(str80& build);
    TransferSteps s_;
    int adr_;
};

// Seconds since 1970 of a civil date and time (no time zone applied).
std::int64_t CivilSeconds(int year, int month, int day, int hour, int minute, int second);
// The PC time as the check shows it: "dd.mm.yyyy  hh:nn:ss ".
std::string PcTimeText(const LocalTime& t);

}  // namespace qx
