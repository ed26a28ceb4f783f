/*
 * Simulates the device's clock, its pending message list, its system-event log and the 'Q' clear.
 * The clock is the host's local time plus a per-address offset in seconds: 'H' reads it, and 'h'
 * sets it by storing a new offset. Both use the date format taken from the device's build stamp.
 * Each list is served one row per request from the store, with a cursor per address that returns
 * to the start after the end answer and whenever the end command arrives.
 */
#include "device_log_handlers.h"

#include "link/blocks/clock_value.h"
#include "link/device_info.h"

namespace qx::sim {

namespace {

// Counts seconds from 1970-01-01 by the proleptic Gregorian calendar. Shifting the year to begin
// in March puts the leap day at its end. For example, Civil(1970, 1, 1, 0, 0, 0) gives y = 1969,
// era 4, yoe 369, doy 306 and doe 135080; 4 × 146097 + 135080 − 719468 = 0.
std::int64_t Civil(int y, int m, int d, int hh, int mm, int ss) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (static_cast<std::int64_t>(era) * 146097 + doe - 719468) * 86400 + hh * 3600 + mm * 60 + ss;
}

// The inverse of Civil. Floor division keeps times before 1970 right: t = −1 gives 1969-12-31
// 23:59:59.
TRtcDT PlainOfSeconds(std::int64_t t) {
    std::int64_t days = t / 86400, rem = t % 86400;
    if (rem < 0) rem += 86400, --days;
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
    TRtcDT v;
    v.year1 = blocks::kCentury;
    // The year is stored as a fixed century plus its last two digits counted from 2000.
    v.year2 = static_cast<std::uint8_t>(year - 2000);
    v.month = static_cast<std::uint8_t>(month);
    v.day = static_cast<std::uint8_t>(day);
    v.hour = static_cast<std::uint8_t>(rem / 3600);
    v.min = static_cast<std::uint8_t>(rem / 60 % 60);
    v.sec = static_cast<std::uint8_t>(rem % 60);
    return v;
}

// Local time is turned into the same count as Civil, so an offset is simply the difference of two
// local times.
std::int64_t Now(const Clock& c) {
    const LocalTime t = c.Local();
    return Civil(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

blocks::typeDateFormat FormatOf(const SimDevice& dev) {
    return blocks::DateFormatOfBuild(BuildStampOfText(dev.buildText));
}

// A list answer keeps row content where other answers have the address: it is sent as encoded.
void SendRaw(SimBus::Request& r, const Bytes& answer) {
    // Only STX is added in front. The encoded row already holds the rest of the frame.
    r.out.push_back(kStx);
    r.out.insert(r.out.end(), answer.begin(), answer.end());
}

// Serves a list one row per request; after the last row an answer without data ends it. The end
// command starts every list over, as it ends any transfer.
template <typename Row>
SimBus::Handler ListHandler(SimBus& bus, std::uint8_t cmd, std::shared_ptr<std::map<int, std::vector<Row>>> lists,
                            Bytes (*encode)(const Row&)) {
    auto cursor = std::make_shared<std::map<int, std::size_t>>();
    bus.OnEndCommand([cursor] { cursor->clear(); });
    return [=](SimBus::Request& r) {
        r.Ack();
        // The rows are looked up again on every request. A 'Q' clear in the middle of a read
        // therefore leads straight to the end answer.
        const auto& rows = (*lists)[r.dev.address];
        std::size_t& n = (*cursor)[r.dev.address];
        if (n < rows.size()) {
            SendRaw(r, encode(rows[n++]));
            return;
        }
        // With 2 rows, requests give row 0, row 1, the end answer, and then row 0 again.
        n = 0;
        r.Answer(cmd, {});
    };
}

}  // namespace

void InstallDeviceLogHandlers(SimBus& bus, std::shared_ptr<DeviceLogStore> store) {
    bus.SetHandler('H', [store](SimBus::Request& r) {
        r.Ack();
        const TRtcDT now = PlainOfSeconds(Now(*store->clock) + store->clockOffsetS[r.dev.address]);
        const auto b = blocks::ClockWriteData(now, FormatOf(r.dev));
        r.Answer('H', Bytes(b.begin(), b.end()));
    });
    bus.SetHandler('h', [store](SimBus::Request& r) {
        // At least kClockBytes of data are needed; the year, month, day, hour, minute and second
        // are taken from the first six bytes.
        if (r.data.size() < blocks::kClockBytes) {
            r.Nak();
            return;
        }
        TRtcDT raw;
        raw.year1 = blocks::kCentury;
        raw.year2 = r.data[0], raw.month = r.data[1], raw.day = r.data[2];
        raw.hour = r.data[3], raw.min = r.data[4], raw.sec = r.data[5];
        // The bytes are read in the device's own date format. Any value it rejects, or any month
        // or day outside its range, is refused with a NAK.
        const auto v = blocks::ClockPlain(raw, FormatOf(r.dev));
        if (!v || v->month < 1 || v->month > 12 || v->day < 1 || v->day > 31) {
            r.Nak();
            return;
        }
        r.Ack();
        // Stores the set time minus now. Setting the clock one hour ahead stores 3600, and later
        // 'H' reads run on from that time.
        store->clockOffsetS[r.dev.address] =
            Civil(2000 + v->year2, v->month, v->day, v->hour, v->min, v->sec) - Now(*store->clock);
    });
    // The lists live in the store; the handlers share them through aliasing pointers.
    bus.SetHandler('P', ListHandler<blocks::TMessageRow>(
                            bus, 'P', std::shared_ptr<std::map<int, std::vector<blocks::TMessageRow>>>(store, &store->messages),
                            &blocks::EncodeMessageAnswer));
    bus.SetHandler('p', ListHandler<blocks::TSysEventRow>(
                            bus, 'p', std::shared_ptr<std::map<int, std::vector<blocks::TSysEventRow>>>(store, &store->events),
                            &blocks::EncodeSysEventAnswer));
    // Clears only the pending messages and counts the clears; the event log and the list cursor
    // are left as they are.
    bus.SetHandler('Q', [store](SimBus::Request& r) {
        r.Ack();
        store->messages[r.dev.address].clear();
        ++store->clears;
    });
}

}  // namespace qx::sim
