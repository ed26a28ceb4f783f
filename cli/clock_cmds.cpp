// quelix clock get|set|check: the device clock.
#include <iostream>
#include <memory>

#include "device_session.h"
#include "help_language.h"
#include "json_output.h"
#include "model/record_json.h"
#include "link/transfers/device_clock.h"

namespace qx::cli {

namespace {

// Printed to stderr after the clock when the device uses date format tDt211126, so stdout, in text
// or JSON, carries only the clock.
constexpr Text kOldFormat{"ACHTUNG   Altes Uhrzeit Format   Veraltete Firmware vor 26.11.2021  ",
                          "WARNING   Old Time Format   Outdated Firmware before 26.11.2021"};
constexpr Text kClockSet{"Geräte Uhr auf PC Zeit gesetzt: %s", "Device clock set to PC time: %s"};

// The date format is read first because ClockText needs it to render the raw RTC record. When the
// RTC read fails, FailedOperation reports it and nothing is printed.
void RunGet(CliContext& ctx, DeviceSession& s, DeviceClock& clock) {
    const blocks::typeDateFormat fmt = clock.ReadDateFormat();
    TRtcDT raw;
    if (!clock.ReadRtc(raw, clock.address())) {
        FailedOperation(ctx, s, "ReadRtc");
        return;
    }
    s.Drain();
    const bool old = fmt == blocks::tDt211126;
    // JSON carries both the rendered clock, with single blanks between its parts, and the raw
    // record; the text form separates the parts with three blanks.
    if (ctx.json)
        PrintJson({{"address", clock.address()}, {"clock", blocks::ClockText(raw, fmt, " ")}, {"raw", ToJson(raw)},
                   {"oldFormat", old}});
    else
        std::cout << blocks::ClockText(raw, fmt, "   ") << '\n';
    if (old) std::cerr << kOldFormat.in(ctx.lang()) << '\n';
}

void RunCheck(CliContext& ctx, DeviceSession& s, DeviceClock& clock) {
    const RtcCheck c = clock.CheckDeviceRtc();
    if (!c.read) {
        FailedOperation(ctx, s, "CheckDeviceRtc");
        return;
    }
    s.Drain();
    if (ctx.json) {
        nlohmann::json j{{"address", clock.address()}, {"check", c.firstLine}, {"set", c.set}};
        // The deviation becomes JSON null when the check gave none.
        j["deviationS"] = c.deviation ? nlohmann::json(*c.deviation) : nlohmann::json();
        PrintJson(j);
    } else {
        std::cout << c.firstLine << '\n';
    }
    // A clock that stays off by more than the allowed deviation is worth a non-zero exit.
    if (!c.question.empty() && !c.set) ctx.exitCode = 3;
}

// NeedPort and Target each end the command early when they fail, before any link work starts.
void Run(CliContext& ctx, const std::string& action, int address) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession s(ctx);
    if (!s.Target(address)) return;
    bool setFailed = false;
    // The chosen action runs inside the link callback. A failed set is only recorded there and is
    // reported through FailedOperation after OnLink returns.
    s.OnLink([&](TransferEnv& env, std::stop_token) {
        DeviceClock clock(env, address);
        if (action == "get") {
            RunGet(ctx, s, clock);
        } else if (action == "set") {
            setFailed = !clock.SetRtcTime();
            // The time printed is the PC's local time read after the set, not a value read back
            // from the device.
            const std::string now = PcTimeText(SystemClock::Instance().Local());
            if (!setFailed && ctx.json) PrintJson({{"address", address}, {"set", now}});
            else if (!setFailed) std::cout << Fmt(kClockSet, ctx.lang(), now) << '\n';
        } else {
            RunCheck(ctx, s, clock);
        }
    });
    if (setFailed) FailedOperation(ctx, s, "SetRtcTime");
}

CommandRegistration reg(230, [](CLI::App& app, CliContext& ctx) {
    // Held by shared pointers so the storage bound to the options stays alive for the command's
    // callback after this lambda returns.
    auto action = std::make_shared<std::string>();
    auto address = std::make_shared<int>(0);
    auto* cmd = app.add_subcommand("clock", Help(ctx, {"Die Geräteuhr lesen, stellen oder prüfen (check bietet an, sie zu korrigieren)", "Read, set or check the device clock (check offers to correct it)"}));
    cmd->add_option("ACTION", *action, Help(ctx, {"get, set oder check", "get, set or check"}))->required()->check(CLI::IsMember({"get", "set", "check"}));
    cmd->add_option("--address", *address, Help(ctx, {"Busadresse des Geräts (Vorgabe 0: das Gerät am Kabel)", "Bus address of the device (default 0: the device on the cable)"}))
        ->check(CLI::Range(0, 64));
    AddJsonFlag(cmd, ctx);
    cmd->callback([&ctx, action, address] { Run(ctx, *action, *address); });
});

}  // namespace

}  // namespace qx::cli
