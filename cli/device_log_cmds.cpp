// quelix messages / events / clear-messages: the device's pending messages and system events.
#include <iostream>
#include <memory>

#include "device_session.h"
#include "link/transfers/device_logs.h"
#include "model/atomic_file.h"
#include "model/app_services.h"
#include "trace/trace_text.h"

namespace qx::cli {

namespace {

constexpr Text kErrCsv{"ERR9147 Die Datei %s kann nicht geschrieben werden (%s). Ordner und Rechte prüfen.",
                       "ERR9147 Cannot write the file %s (%s). Check the folder and its permissions."};
constexpr Text kCount{"Anzahl gelesener Meldungen: %d", "Number of Messages Read: %d"};
constexpr Text kOverwrite{"ACHTUNG  Datei %s überschreiben ?", "WARNING  Overwrite file %s?"};

template <std::size_t N>
void Output(CliContext& ctx, const std::vector<std::array<std::string, N>>& rows, const std::string& csv,
            const std::string& file) {
    if (!file.empty()) {
        std::string error;
        if (!WriteFileAtomically(file, csv, &error)) Fail(ctx, Fmt(kErrCsv, ctx.lang(), file, error), 1);
    } else {
        for (const auto& r : rows) {
            // The texts come from the device: no control character of theirs reaches the terminal.
            for (std::size_t i = 0; i < N; ++i) std::cout << (i ? "\t" : "") << ReadableUtf8(r[i]);
            std::cout << '\n';
        }
    }
    std::cerr << Fmt(kCount, ctx.lang(), static_cast<int>(rows.size())) << '\n';
}

void RunMessages(CliContext& ctx, int address, const std::string& file) {
    if (!DeviceSession::NeedPort(ctx)) return;
    if (!file.empty() && !MayOverwriteFile(ctx, file, kOverwrite)) return;
    DeviceSession s(ctx);
    s.Target(address);
    std::vector<MessageRow> rows;
    if (!s.runner().ReadMessages(rows, address)) {
        FailedOperation(ctx, s, "ReadMessages");
        return;
    }
    s.Drain();
    Output(ctx, rows, MessagesCsv(rows), file);
}

void RunEvents(CliContext& ctx, int address, const std::string& file) {
    if (!DeviceSession::NeedPort(ctx)) return;
    if (!file.empty() && !MayOverwriteFile(ctx, file, kOverwrite)) return;
    SilentDialogs quiet;
    const auto cat = AppServices::ForThisProgram().Catalogue(quiet, ctx.lang());
    DeviceSession s(ctx);
    s.Target(address);
    std::vector<SysEventRow> rows;
    if (!s.runner().ReadSysEvents(rows, address, CatalogueEventLookup(*cat))) {
        FailedOperation(ctx, s, "ReadSysEvents");
        return;
    }
    s.Drain();
    SortRows(rows, 0, true);
    Output(ctx, rows, SysEventsCsv(rows), file);
}

void RunClear(CliContext& ctx) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession s(ctx);
    s.Target(0);
    bool cleared = false;
    s.OnLink([&cleared](TransferEnv& env, std::stop_token) { cleared = DeviceLogs(env).ClearMsgOnDevice(); });
    if (!cleared) FailedOperation(ctx, s, "ClearMsgOnDevice");
}

CommandRegistration reg(240, [](CLI::App& app, CliContext& ctx) {
    struct Options {
        int address = 1;
        std::string file;
    };
    auto o = std::make_shared<Options>();
    auto* msgs = app.add_subcommand("messages", "Read the pending messages of a device");
    msgs->add_option("--address", o->address, "Bus address (default 1)")->check(CLI::Range(0, 64));
    msgs->add_option("-o,--output", o->file, "Write them as CSV (UTF-8) instead of printing them");
    msgs->callback([&ctx, o] { RunMessages(ctx, o->address, o->file); });
    auto* events = app.add_subcommand("events", "Read the system events of a device, oldest first");
    events->add_option("--address", o->address, "Bus address (default 1)")->check(CLI::Range(0, 64));
    events->add_option("-o,--output", o->file, "Write them as CSV (UTF-8) instead of printing them");
    events->callback([&ctx, o] { RunEvents(ctx, o->address, o->file); });
    app.add_subcommand("clear-messages", "Delete the stored messages in the device")->callback([&ctx] { RunClear(ctx); });
});

}  // namespace

}  // namespace qx::cli
