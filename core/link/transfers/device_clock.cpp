/*
 * Reads and writes the device's real-time clock with single framed commands, 'H' to read and 'h'
 * to write, and compares it with the PC clock. The device's build decides the clock's date format.
 * SetRtcTime and CheckDeviceRtc therefore first read the build through ReadBuild, then convert
 * between plain values and wire bytes with the blocks helpers. CheckDeviceRtc takes PC minus
 * device seconds, computed with CivilSeconds on both sides, and offers to set the clock when that
 * difference is unknown or too large.
 */
#include "link/transfers/device_clock.h"

#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "link/transfers/transfer_messages.h"

namespace qx {

using namespace transfertext;

namespace {
// Deviations up to ten seconds either way are accepted; exactly 10 asks nothing.
constexpr int kAllowedDeviationS = 10;
constexpr const char* kGap = "  ";

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}
}  // namespace

std::int64_t CivilSeconds(int y, int m, int d, int hh, int mm, int ss) {
    // Days from civil (proleptic Gregorian), so no time zone of the PC enters the comparison.
    y -= m <= 2;
    // Years shift so each starts in March, and eras are 400-year cycles. Tracing 1970-01-01:
    // y=1969, era=4, yoe=369, doy=306, doe=135080, days=4*146097+135080-719468=0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + hh * 3600 + mm * 60 + ss;
}

std::string PcTimeText(const LocalTime& t) {
    return fmt::format("{:02}.{:02}.{:04}  {:02}:{:02}:{:02} ", t.day, t.month, t.year, t.hour, t.minute, t.second);
}

bool DeviceClock::ReadRtc(TRtcDT& fatDt, int adr) {
    DeviceLink& link = s_.link();
    bool ok = false;
    if (link.ComOpenQuelix()) {
        link.MyComWrite(link.BuildCmdFrame('H', adr), "Read RealTime Clock ");
        Bytes answer;
        // Acknowledgement within 500 ms, then the answer within 2000 ms. fatDt changes only when
        // the answer decodes.
        if (link.WaitForAck(500) == CmdAck && link.ReadAnswer(answer, 2000) == CmdDataOk) {
            s_.Post('I', Fmt(kInf9012, s_.lang(), adr));
            link.SendAck();
            const auto d = blocks::DecodeClockAnswer(answer);
            if (d.ok()) {
                fatDt = d.value;
                ok = true;
            }
        }
        // Runs whenever the port opened, whether or not the read succeeded; the port is closed in
        // every case.
        link.clearQuelix("Read RealTime Clock");
    }
    link.MyComClose();
    return ok;
}

bool DeviceClock::WriteRtc(const TRtcDT& t, int adr) {
    DeviceLink& link = s_.link();
    bool ok = false;
    if (link.ComOpenQuelix()) {
        // Only year2..sec go out; year1 is not sent.
        const Bytes data{t.year2, t.month, t.day, t.hour, t.min, t.sec};
        link.MyComWrite(link.BuildDataFrame('h', adr, data), "Write RealTime Clock ");
        ok = link.WaitForAck(500) == CmdAck;
        link.clearQuelix("DBG8011 QuelixClose WRITE_Rtc");
    }
    link.MyComClose();
    return ok;
}

bool DeviceClock::ReadBuild(str80& build) {
    // The device on the cable also gets the program-version check.
    if (adr_ == 0) return s_.link().ReadDeviceBuildInfo(build);
    auto cfg = std::make_unique<TDevCfg>();
    if (!s_.link().ReadDeviceInfo(*cfg, adr_, nullptr)) return false;
    build = cfg->deviceInfo.Build.view();
    return true;
}

blocks::typeDateFormat DeviceClock::ReadDateFormat() {
    str80 build;
    // An unreadable build falls back to the new format.
    if (!ReadBuild(build)) return blocks::tDtNew;
    return blocks::DateFormatOfBuild(build.view());
}

bool DeviceClock::WriteLocal(const LocalTime& t, blocks::typeDateFormat fmt) {
    TRtcDT plain;
    plain.year1 = blocks::kCentury;
    // Plain values first, with two-digit years (2024 gives 24). ClockWriteData then supplies the
    // six wire bytes that replace year2..sec.
    plain.year2 = static_cast<std::uint8_t>(t.year - 2000);
    plain.month = static_cast<std::uint8_t>(t.month);
    plain.day = static_cast<std::uint8_t>(t.day);
    plain.hour = static_cast<std::uint8_t>(t.hour);
    plain.min = static_cast<std::uint8_t>(t.minute);
    plain.sec = static_cast<std::uint8_t>(t.second);
    const auto b = blocks::ClockWriteData(plain, fmt);
    TRtcDT wire = plain;
    wire.year2 = b[0], wire.month = b[1], wire.day = b[2], wire.hour = b[3], wire.min = b[4], wire.sec = b[5];
    const bool ok = WriteRtc(wire, adr_);
    s_.link().MyComClose();
    return ok;
}

bool DeviceClock::SetRtcTime() {
    const LocalTime now = s_.clock().Local();
    return WriteLocal(now, ReadDateFormat());
}

RtcCheck DeviceClock::CheckDeviceRtc() {
    RtcCheck c;
    DeviceLink& link = s_.link();
    if (!link.ComOpenSuccessful()) return c;
    // The PC time is taken before the device reads, so their duration is not counted in the
    // deviation.
    const LocalTime pc = s_.clock().Local();
    str80 build;
    TRtcDT raw;
    // On any failure `read` stays false and no question is asked.
    if (!ReadBuild(build) || !ReadRtc(raw, adr_)) {
        link.MyComClose();
        return c;
    }
    c.read = true;
    const blocks::typeDateFormat fmt = blocks::DateFormatOfBuild(build.view());
    const std::string devText = blocks::ClockText(raw, fmt, kGap);
    const auto dev = blocks::ClockPlain(raw, fmt);
    const Lang l = s_.lang();
    if (dev) {
        const int year = 2000 + dev->year2;
        c.deviation = static_cast<int>(CivilSeconds(pc.year, pc.month, pc.day, pc.hour, pc.minute, pc.second) -
                                       CivilSeconds(year, dev->month, dev->day, dev->hour, dev->min, dev->sec));
        // The first line names the first field that differs: year, then month, then day. Only when
        // all match does it show the deviation. For example, device 10:00:00 and PC 10:00:25 on
        // the same day give 25, which exceeds the limit and asks.
        if (year != pc.year)
            c.firstLine = kRtcBadYear.in(l);
        else if (dev->month != pc.month)
            c.firstLine = kRtcBadMonth.in(l);
        else if (dev->day != pc.day)
            c.firstLine = kRtcBadDay.in(l);
        else
            c.firstLine = Fmt(kRtcDeviation, l, *c.deviation);
    } else {
        c.firstLine = kRtcBadYear.in(l);  // a value that is no date at all
    }
    if (!c.deviation || std::abs(*c.deviation) > kAllowedDeviationS) {
        const std::string devLabel = kRtcDevice.in(l);
        std::string pcLabel = "PC:  ";
        // Pads the PC label to at least the device label's length in characters plus three.
        pcLabel.resize(std::max(pcLabel.size(), Utf8Length(devLabel) + 3), ' ');
        c.question = c.firstLine + "\r\n\r\n" + devLabel + " " + devText + "\r\n" + pcLabel + PcTimeText(pc) +
                     "\r\n\r\n" + kRtcAskSet.in(l);
        // `set` is true only after a Yes and an acknowledged write.
        if (s_.dialogs().Show(DialogKind::YesNo, c.question) == DialogAnswer::Yes) c.set = SetRtcTime();
    }
    link.MyComClose();
    return c;
}

}  // namespace qx
