// quelix messages / events / clear-messages: the device's pending messages and system events.
#include <iostream>
#include <memory>

#include "terminal_output.h"
#include "device_session.h"
#include "help_language.h"
#include "json_output.h"
#include "link/transfers/device_logs.h"
#include "model/atomic_file.h"
#include "model/app_services.h"
#include "trace/trace_text.h"

namespace qx::cli {

namespace {

// Reads a device's pending messages or its system events over a DeviceSession and prints them as
// tab-separated text, JSON or CSV, or writes them to a CSV file; clear-messages deletes the stored
// messages. Each reader checks for a port and, when given a file, asks before overwriting it, all
// before a session opens. It then targets the address, reads the rows, drains the session's log
// lines and hands the rows to Output. Output cleans every cell the same way for every format, and
// the count of rows read always goes to stderr.
constexpr Text kCount{"Anzahl gelesener Meldungen: %d", "Number of Messages Read: %d"};
constexpr Text kOverwrite{"ACHTUNG  Datei %s überschreiben ?", "WARNING  Overwrite file %s?"};

// The column names serve both as the CSV header and as the JSON keys, in row order; the template
// size N makes their count match the row arrays.
constexpr std::array<const char*, 8> kMessageColumns{"group", "detector", "status", "text1",
                                                     "text2", "text3", "source", "vexo"};
constexpr std::array<const char*, 3> kEventColumns{"time", "event", "index"};

// Printed as tab-separated lines, as JSON or CSV (header row, every column), or written to `file` as that CSV.
template <std::size_t N>
void Output(CliContext& ctx, const std::vector<std::array<std::string, N>>& rows,
            const std::array<const char*, N>& columns, const std::string& file, bool csv) {
    // The texts come from the device: no control character of theirs reaches the terminal, and the
    // blanks that pad its fixed-width fields mean nothing to a script or a spreadsheet.
    std::vector<std::vector<std::string>> cells;
    for (const auto& r : rows) {
        cells.emplace_back();
        for (const auto& c : r) {
            std::string cell = ReadableUtf8(c);
            // Trailing blanks are cut, so "AB  " keeps "AB"; for an all-blank cell
            // find_last_not_of gives npos, which wraps to 0, and the cell becomes empty.
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.back().push_back(std::move(cell));
        }
    }
    // A file always gets CSV, and --csv alone prints the CSV; the two never meet, because --csv
    // excludes -o.
    if (!file.empty() || csv) {
        const std::string text = CsvWithHeader({columns.begin(), columns.end()}, cells);
        std::string error;
        if (file.empty()) RawOut() << text;  // cells already readable
        else if (!WriteFileAtomically(file, text, &error)) Fail(ctx, CannotWriteFileText(file, error, ctx.lang()), 1);
    } else if (ctx.json) {
        nlohmann::json j = nlohmann::json::array();
        for (const auto& r : cells) {
            nlohmann::json row = nlohmann::json::object();
            for (std::size_t i = 0; i < N; ++i) row[columns[i]] = r[i];
            j.push_back(std::move(row));
        }
        PrintJson(j);
    } else {
        for (const auto& r : cells) {
            for (std::size_t i = 0; i < N; ++i) std::cout << (i ? "\t" : "") << r[i];
            std::cout << '\n';
        }
    }
    // The count goes to stderr so that stdout carries only data; it is printed even after a failed
    // file write.
    std::cerr << Fmt(kCount, ctx.lang(), static_cast<int>(rows.size())) << '\n';
}

void RunMessages(CliContext& ctx, int address, const std::string& file, bool csv) {
    if (!DeviceSession::NeedPort(ctx)) return;
    // The overwrite question comes before any session, so answering no leaves the device
    // untouched.
    if (!file.empty() && !MayOverwriteFile(ctx, file, kOverwrite)) return;
    DeviceSession s(ctx);
    if (!s.Target(address)) return;
    std::vector<MessageRow> rows;
    if (!s.runner().ReadMessages(rows, address)) {
        FailedOperation(ctx, s, "ReadMessages");
        return;
    }
    // Draining before the output sends the log lines to stderr ahead of the rows.
    s.Drain();
    Output(ctx, rows, kMessageColumns, file, csv);
}

void RunEvents(CliContext& ctx, int address, const std::string& file, bool csv) {
    if (!DeviceSession::NeedPort(ctx)) return;
    if (!file.empty() && !MayOverwriteFile(ctx, file, kOverwrite)) return;
    // The catalogue loads with dialogs that stay silent, and its lookup is passed to the event
    // read.
    SilentDialogs quiet;
    const auto cat = AppServices::ForThisProgram().Catalogue(quiet, ctx.lang());
    DeviceSession s(ctx);
    if (!s.Target(address)) return;
    std::vector<SysEventRow> rows;
    if (!s.runner().ReadSysEvents(rows, address, CatalogueEventLookup(*cat))) {
        FailedOperation(ctx, s, "ReadSysEvents");
        return;
    }
    s.Drain();
    // Rows are sorted on the first column, time.
    SortRows(rows, 0, true);
    Output(ctx, rows, kEventColumns, file, csv);
}

void RunClear(CliContext& ctx, int address) {
    if (!DeviceSession::NeedPort(ctx) || !ConfirmDeviceAct(ctx, DeviceAct::ClearMessages, {}, address)) return;
    DeviceSession s(ctx);
    if (!s.Target(address)) return;
    bool cleared = false;
    // cleared stays false unless the job ran and ClearMsgOnDevice succeeded.
    s.OnLink([&](TransferEnv& env, std::stop_token) { cleared = DeviceLogs(env).ClearMsgOnDevice(address); });
    if (!cleared) return FailedOperation(ctx, s, "ClearMsgOnDevice");
    ReportDeviceAct(ctx, DeviceAct::ClearMessages, {}, address);
}

CommandRegistration reg(240, [](CLI::App& app, CliContext& ctx) {
    struct Options {
        int address = 1;
        std::string file;
        bool csv = false;
    };
    auto o = std::make_shared<Options>();
    const auto common = [&ctx, o](CLI::App* cmd) {
        // Messages and events share one address option, default 1, range 0 to 64.
        cmd->add_option("--address", o->address, Help(ctx, kHelpBusAddressDefault1))->check(CLI::Range(0, 64));
        auto* out = cmd->add_option("-o,--output", o->file, Help(ctx, {"Sie als CSV (UTF-8, Kopfzeile) schreiben statt sie auszugeben", "Write them as CSV (UTF-8, header row) instead of printing them"}));
        cmd->add_flag("--csv", o->csv, Help(ctx, {"Sie als CSV ausgeben (UTF-8, Kopfzeile)", "Print them as CSV (UTF-8, header row)"}))->excludes(out);
        AddJsonFlag(cmd, ctx);
    };
    auto* msgs = app.add_subcommand("messages", Help(ctx, {"Die anstehenden Meldungen eines Geräts lesen", "Read the pending messages of a device"}));
    common(msgs);
    msgs->callback([&ctx, o] { RunMessages(ctx, o->address, o->file, o->csv); });
    auto* events = app.add_subcommand("events", Help(ctx, {"Die Systemereignisse eines Geräts lesen, älteste zuerst", "Read the system events of a device, oldest first"}));
    common(events);
    events->callback([&ctx, o] { RunEvents(ctx, o->address, o->file, o->csv); });
    auto* clear = app.add_subcommand("clear-messages", Help(ctx, {"Die gespeicherten Meldungen im Gerät löschen", "Delete the stored messages in the device"}));
    // clear-messages keeps its own address, so its default is 0 rather than the shared default of
    // 1.
    auto clearAddress = std::make_shared<int>(0);
    clear->add_option("--address", *clearAddress, Help(ctx, {"Busadresse (Vorgabe 0: alle Geräte des Busses)", "Bus address (default 0: every device of the bus)"}))
        ->check(CLI::Range(0, 64));
    clear->callback([&ctx, clearAddress] { RunClear(ctx, *clearAddress); });
});

}  // namespace

}  // namespace qx::cli
