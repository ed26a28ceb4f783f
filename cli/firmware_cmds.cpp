// quelix firmware check|update|flash: firmware files, the update through the running firmware and the
// flash through the processor's boot loader.
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>

#include "commands/device_commands.h"
#include "commands/firmware_commands.h"
#include "device_session.h"
#include "help_language.h"
#include "identity_output.h"
#include "link/transfers/firmware_transfers.h"
#include "model/app_services.h"
#include "model/firmware_file.h"
#include "model/firmware_string.h"
#include "project_cli.h"

namespace qx::cli {

namespace {

using namespace fwtext;

constexpr Text kErr9174{
    "ERR9174 --keep-config und --erase-config schließen sich aus: nur eine davon angeben.",
    "ERR9174 --keep-config and --erase-config exclude each other: give only one of them."};

constexpr Text kForceHint{"Nur wenn die Datei sicher richtig ist: --force überträgt sie trotzdem.",
                           "Only if you are sure the file is right: --force sends it anyway."};
// Printed to stderr by FileAccepted when --force lets a file of unusual size through, with its
// path and byte count.
constexpr Text kWrn9315{"WRN9315 Die Firmware Datei %s ist %zu Bytes groß und nicht vollständig; --force überträgt sie "
                        "trotzdem.",
                        "WRN9315 The firmware file %s has %zu bytes and is not complete; --force sends it anyway."};

// One instance is shared by check, update and flash. --device is counted from 1, and RunInProject
// turns it into the index o.device - 1.
struct FirmwareOptions {
    std::string file, project;
    int device = 0;  // of --project, from 1
    bool keep = false, erase = false;
    bool force = false;
    int attempts = 3;
};

// A file that cannot be read ends the command with ERR9173 and exit code 2, the code for a wrong
// command line.
bool ReadFirmwareFile(CliContext& ctx, const std::string& path, FirmwareBytes& bytes) {
    if (ReadFileBytes(path, bytes)) return true;
    Fail(ctx, Fmt(kErr9173, ctx.lang(), path), 2);
    return false;
}

// The size rule: a file of another size than a complete one goes only with --force, one without a
// vector table never.
bool FileAccepted(CliContext& ctx, const FirmwareOptions& o, const FirmwareBytes& bytes) {
    // A Complete file passes. An UnusualSize file passes only with --force, after the warning.
    // Every other verdict is refused with exit code 1, and only the UnusualSize refusal carries
    // the hint about --force.
    const FirmwareFileVerdict verdict = JudgeFirmwareFile(bytes);
    if (verdict == FirmwareFileVerdict::Complete) return true;
    if (verdict == FirmwareFileVerdict::UnusualSize && o.force) {
        std::cerr << Fmt(kWrn9315, ctx.lang(), o.file, bytes.size()) << '\n';
        return true;
    }
    std::string text = TerminalText(FirmwareFileRefusal(verdict, o.file, bytes.size(), ctx.lang()));
    if (verdict == FirmwareFileVerdict::UnusualSize) text += std::string("\n") + kForceHint.in(ctx.lang());
    Fail(ctx, text, 1);
    return false;
}

// The header check against a device of this release; false (the file refused) after its message.
bool HeaderAccepted(CliContext& ctx, const FirmwareBytes& bytes, int deviceRelease) {
    // The header is judged against a device record that has only devRelease set. Callers pass 0
    // when the release is unknown: flash, check, and an update whose device did not answer.
    CliDialogs dialogs(ctx);
    TDeviceData device;
    device.cfg.deviceInfo.devRelease = deviceRelease;
    if (AcceptFirmwareHeader(ReadFirmwareHeader(bytes), &device, dialogs, ctx.lang())) return true;
    ctx.exitCode = 1;
    return false;
}

std::shared_ptr<const SystemCatalogue> LoadCatalogue(CliContext& ctx) {
    CliDialogs dialogs(ctx);
    return AppServices::ForThisProgram().Catalogue(dialogs, ctx.lang());
}

// Whole seconds, truncated: 2.9 s since t0 gives 2.
int SecondsSince(std::chrono::steady_clock::time_point t0) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0).count());
}

// Needs no port. It prints what the file holds, then reports a missing header and an incomplete
// size through the same refusals update and flash would give, each setting exit code 1.
void RunCheck(CliContext& ctx, const FirmwareOptions& o) {
    FirmwareBytes bytes;
    if (!ReadFirmwareFile(ctx, o.file, bytes)) return;
    const FirmwareImage fw = ParseFirmwareFile(bytes);
    const FirmwareHeader h = ReadFirmwareHeader(bytes);
    std::cout << "File: " << o.file << " (" << fw.fileSize << " bytes)\n"
              << "Image: " << (fw.image256K ? 256 : 192) << " KB, " << fw.lastBlock() + 1 << " blocks of 128 bytes, "
              << fw.transferLen << " bytes from the file\n"
              << "Standard parameters: " << (fw.hasStdParams ? "in the file" : std::string("from ") + std::string(kStdParamFile))
              << '\n';
    if (h.found) {
        // std::dec restores decimal output after the hex offset, so the release and version print
        // in decimal.
        std::cout << "Header: at 0x" << std::hex << std::uppercase << h.offset << std::dec << ", release " << h.release
                  << ", version " << h.version << '\n';
    }
    TDevInfoRec identity = IdentityOfFirmwareFile(o.file, *LoadCatalogue(ctx), ctx.lang());
    PrintIdentity(identity, IdentityFields::DecodedWithBuild);
    std::cout << "Build after the update: " << BuildAfterFirmware(SplitFirmwareFileName(o.file), h) << '\n';
    // A file without its header block would be refused by update and flash.
    if (!h.found) HeaderAccepted(ctx, bytes, 0);
    // The size refusal comes after all the data is printed, so even a refused file is described in
    // full.
    const FirmwareFileVerdict verdict = JudgeFirmwareFile(bytes);
    if (verdict != FirmwareFileVerdict::Complete)
        Fail(ctx, TerminalText(FirmwareFileRefusal(verdict, o.file, bytes.size(), ctx.lang())), 1);
}

// The device's release for the header check; none when the device does not answer.
std::optional<int> DeviceRelease(DeviceSession& s, const SystemCatalogue& cat) {
    // The job writes the release through this shared pointer. It stays empty when ReadDeviceInfo
    // fails, and the port is closed after the read whether it succeeded or not.
    auto release = std::make_shared<std::optional<int>>();
    s.runner().Run([release, &cat](TransferEnv& env, Progress* p) {
        TDevCfg cfg;
        const bool ok = env.link.ReadDeviceInfo(cfg, 0, p);
        env.link.MyComClose();
        if (ok) {
            // The release is read after DecodeFirmwareString has run on the device info read from
            // the device.
            DecodeFirmwareString(cfg.deviceInfo, cfg.deviceInfo.szFirmware.view(), cat, env.ctx.lang);
            *release = cfg.deviceInfo.devRelease;
        }
        return ok;
    });
    return *release;
}

// Update or flash for a device of a project: the device record takes the new firmware's identity and
// the project is saved again.
using ProjectFirmwareFn = std::function<bool(DeviceCommands&, const FirmwareBytes&, const SystemCatalogue&)>;
// Everything that needs no device runs first: port, file, size check, project, device number and
// confirmation. Only then does a session open. The project is saved only when the command ends
// Done or DoneWithWarnings.
void RunInProject(CliContext& ctx, const FirmwareOptions& o, const ProjectFirmwareFn& transfer) {
    FirmwareBytes bytes;
    if (!DeviceSession::NeedPort(ctx) || !ReadFirmwareFile(ctx, o.file, bytes) || !FileAccepted(ctx, o, bytes)) return;
    ProjectState state;
    if (!LoadProjectForCli(ctx, o.project, state, SealedLogins::Keep) || !DeviceOfProject(ctx, state, o.device)) return;
    SetActiveDevice(state, o.device - 1);
    if (!ConfirmDeviceAct(ctx, DeviceAct::Firmware, o.file, 0)) return;
    const auto cat = LoadCatalogue(ctx);
    DeviceSession s(ctx);
    ProjectDocument doc;
    doc.Reset(std::move(state), o.project);
    if (!s.Target(0)) return;
    // A false return here goes through FailedOperation, which gives the generic message unless a
    // reason was already shown.
    if (!PrepareFirmwareTarget(s.context(), s.post(), s.dialogs())) {
        FailedOperation(ctx, s, "PrepareFirmwareTarget");
        return;
    }
    // One job, as every device command: Ctrl-C, the outcome and the exit code work as for the others.
    const CommandOutcome outcome = s.RunCommand(
        doc, [&](DeviceCommands& c) { return transfer(c, bytes, *cat); }, "Firmware");
    if (outcome.kind != OutcomeKind::Done && outcome.kind != OutcomeKind::DoneWithWarnings) return;
    // The saved state holds only the project, createVersion and a copy of the devices. The file is
    // written back to the path it was loaded from.
    ProjectState saved;
    saved.project = doc.state().project;
    saved.createVersion = doc.state().createVersion;
    saved.devices = CopyDevices(doc.state().devices);
    SaveProjectForCli(ctx, saved, o.project, o.project);
}

// With --project, the whole run goes through RunInProject, and UpdateFirmware does the transfer
// there.
void RunUpdate(CliContext& ctx, const FirmwareOptions& o) {
    if (!o.project.empty()) {
        RunInProject(ctx, o, [&o](DeviceCommands& c, const FirmwareBytes& b, const SystemCatalogue& cat) {
            return c.UpdateFirmware(o.file, b, cat);
        });
        return;
    }
    FirmwareBytes bytes;
    if (!DeviceSession::NeedPort(ctx) || !ReadFirmwareFile(ctx, o.file, bytes) || !FileAccepted(ctx, o, bytes)) return;
    if (!ConfirmDeviceAct(ctx, DeviceAct::Firmware, o.file, 0)) return;
    const auto cat = LoadCatalogue(ctx);
    DeviceSession s(ctx);
    if (!s.Target(0)) return;
    // DeviceRelease reads the release from the device, and value_or(0) stands in when the device
    // does not answer.
    if (!HeaderAccepted(ctx, bytes, DeviceRelease(s, *cat).value_or(0))) return;
    const auto t0 = std::chrono::steady_clock::now();
    const std::string file = o.file;
    bool unconfirmed = false;
    // Cancellable makes Ctrl-C cancel the write. The unconfirmed flag is taken from the transfer
    // object after WriteFirmware returns.
    const bool ok = s.Cancellable([&] {
        return s.runner().WriteFirmware([&](TransferEnv& env, Progress* p) {
            FirmwareTransfers t(env, *cat);
            const bool written = t.WriteFirmware(file, bytes, p);
            unconfirmed = t.vectorsUnconfirmed();
            return written;
        });
    });
    s.Drain();  // shows the WRN9381 line of an unconfirmed update
    if (!ok) {
        Fail(ctx, TerminalText(kErr2041.in(ctx.lang())), 1);
        return;
    }
    // A write that succeeded but is unconfirmed ends with exit code 3, without the INF2033 line or
    // the report of the act.
    if (unconfirmed) {
        ctx.exitCode = kExitWarnings;
        return;
    }
    std::cout << TerminalText(Fmt(kInf2033, ctx.lang(), SecondsSince(t0))) << '\n';
    ReportDeviceAct(ctx, DeviceAct::Firmware, file, s.context().ConnectedDevAdr);
}

void RunFlash(CliContext& ctx, const FirmwareOptions& o) {
    // The flag conflict is checked before the port and the file, so it costs no device access.
    if (o.keep && o.erase) {
        Fail(ctx, kErr9174.in(ctx.lang()), 2);
        return;
    }
    FirmwareBytes bytes;
    if (!DeviceSession::NeedPort(ctx) || !ReadFirmwareFile(ctx, o.file, bytes) || !FileAccepted(ctx, o, bytes)) return;
    // Judged with release 0: flashing reads nothing from the device beforehand.
    if (!HeaderAccepted(ctx, bytes, 0)) return;
    FlashPreparation prep = PrepareFlash(bytes, AppServices::ForThisProgram(), ctx.lang());
    if (!prep.ok()) {
        Fail(ctx, TerminalText(prep.error), 1);
        return;
    }
    FlashOptions& options = prep.options;
    // --keep-config gives Keep and --erase-config gives Erase. With neither, the choice is left to
    // a question (Ask).
    options.keep = o.keep ? KeepConfig::Keep : o.erase ? KeepConfig::Erase : KeepConfig::Ask;
    options.maxAttempts = o.attempts;
    const auto cat = LoadCatalogue(ctx);
    DeviceSession s(ctx);
    if (!s.Target(0)) return;
    const auto t0 = std::chrono::steady_clock::now();
    // Filled inside the job and read after it even when it failed, because the notices below
    // depend on it.
    auto effect = std::make_shared<FlashEffect>();
    const std::string file = o.file;
    const bool ok = s.Cancellable([&] {
        return s.runner().Run([&, effect](TransferEnv& env, Progress* p) {
            FirmwareTransfers t(env, *cat);
            const bool flashed = t.FlashFirmware(file, bytes, "RX63N", options, p);
            *effect = t.flashEffect();
            return flashed;
        });
    });
    s.Drain();
    // Failure gives the generic message, an unconfirmed effect gives exit code 3, and only a
    // confirmed flash prints kFlashDone with the elapsed seconds.
    if (!ok) FailedOperation(ctx, s, "FlashFirmware");
    else if (effect->Unconfirmed()) ctx.exitCode = kExitWarnings;  // its notice below says what to check
    else std::cout << TerminalText(Fmt(kFlashDone, ctx.lang(), SecondsSince(t0))) << '\n';
    // Said after Ctrl-C too: the device may be left without firmware.
    for (const FlashNotice& n : FlashStateNotices(*effect, false, ctx.lang())) std::cerr << TerminalText(n.text) << '\n';
}

CommandRegistration reg(250, [](CLI::App& app, CliContext& ctx) {
    // The three subcommands share these options. require_subcommand(1) lets exactly one of them
    // run per call.
    auto o = std::make_shared<FirmwareOptions>();
    const Text fileHelp{"Firmwaredatei (*.cde)", "Firmware file (*.cde)"};
    const Text forceHelp{"Auch eine Datei unvollständiger Größe übertragen (nie eine ohne Vektortabelle)",
                         "Send a file of incomplete size too (never one without a vector table)"};
    CLI::App* fw = app.add_subcommand("firmware", Help(ctx, {"Eine Firmwaredatei prüfen, die Firmware eines Geräts aktualisieren oder sie flashen", "Check a firmware file, update a device's firmware or flash it"}));
    fw->require_subcommand(1);
    CLI::App* check = fw->add_subcommand("check", Help(ctx, {"Größenklasse, Standardparameter, Kopfdaten und Identität einer Datei", "Size class, standard parameters, header and identity of a file"}));
    check->add_option("FILE", o->file, Help(ctx, fileHelp))->required();
    check->callback([&ctx, o] { RunCheck(ctx, *o); });
    CLI::App* update = fw->add_subcommand("update", Help(ctx, {"Die Firmware an das laufende Gerät senden, das sie speichert und neu startet", "Send the firmware to the running device, which stores it and restarts"}));
    update->add_option("FILE", o->file, Help(ctx, fileHelp))->required();
    auto* project = update->add_option("--project", o->project,
                                       Help(ctx, {"Projektdatei, deren Gerät (--device) die Identität der neuen Firmware übernimmt", "Project file whose device (--device) takes the new firmware's identity"}));
    update->add_flag("--force", o->force, Help(ctx, forceHelp));
    // needs(project) makes CLI11 refuse --device without --project.
    update->add_option("--device", o->device, Help(ctx, {"Nummer des Geräts im Projekt, ab 1", "Number of the device in the project, from 1"}))->needs(project);
    update->callback([&ctx, o] { RunUpdate(ctx, *o); });
    CLI::App* flash = fw->add_subcommand(
        "flash", Help(ctx, {"Das Gerät über seinen Bootloader programmieren (BOOT und RESET von Hand drücken; --yes bestätigt)", "Program the device through its boot loader (BOOT and RESET pressed by hand; --yes confirms)"}));
    flash->add_option("FILE", o->file, Help(ctx, fileHelp))->required();
    flash->add_flag("--force", o->force, Help(ctx, forceHelp));
    flash->add_flag("--keep-config", o->keep, Help(ctx, {"Die Konfiguration des Geräts behalten (Geräte ab Release 4)", "Keep the device's configuration (devices of release 4 on)"}));
    flash->add_flag("--erase-config", o->erase, Help(ctx, {"Die Standardkonfiguration der Firmware laden", "Load the standard configuration of the firmware"}));
    // 1..20 boot sequences in all; the default in FirmwareOptions is 3.
    flash->add_option("--attempts", o->attempts, Help(ctx, {"Anzahl der Bootsequenzen insgesamt (eine weitere nach jedem ERR9030)", "Boot sequences tried in all (each after ERR9030)"}))
        ->check(CLI::Range(1, 20));
    flash->callback([&ctx, o] { RunFlash(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
