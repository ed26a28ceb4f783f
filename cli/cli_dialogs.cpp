/*
 * Answers the core's dialogs on a terminal. Questions go to stderr and are answered by --yes, --no
 * or a typed line; other messages become plain lines on stderr and are counted as warnings or
 * errors. Show sends each question to Answer, and an error's outcome is noted in the context.
 * Confirm, ConfirmDeviceAct and MayOverwriteFile ask their questions through it and set
 * kExitFailed when the answer is no. kActs is indexed by the DeviceAct value, so its rows must
 * stay in that enum's order.
 */
#include "cli_dialogs.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "interrupt.h"

namespace qx::cli {

namespace {
constexpr Text kNotWritten{"INF9148 Nicht geschrieben: %s besteht schon und bleibt. Mit --yes überschreiben.",
                           "INF9148 Not written: %s exists already and stays. Use --yes to overwrite it."};

struct ActTexts {
    Text question, done;  // %1$s what, %2$s the device, %3$s the port
};
constexpr ActTexts kActs[] = {
    {{"%1$s in %2$s an %3$s schreiben?", "Write %1$s to %2$s on %3$s?"},
     {"Geschrieben: %1$s in %2$s an %3$s", "Written: %1$s to %2$s on %3$s"}},
    {{"%1$s in den Bus an %3$s schreiben?", "Write %1$s to the bus on %3$s?"},
     {"Geschrieben: %1$s in den Bus an %3$s", "Written: %1$s to the bus on %3$s"}},
    {{"%2$s an %3$s neu starten?", "Restart %2$s on %3$s?"},
     {"Neustart: %2$s an %3$s startet neu", "Restarted: %2$s on %3$s starts again"}},
    {{"Gespeicherte Meldungen von %2$s an %3$s löschen?", "Delete the stored messages of %2$s on %3$s?"},
     {"Gelöscht: gespeicherte Meldungen von %2$s an %3$s", "Deleted: the stored messages of %2$s on %3$s"}},
    {{"Firmware %1$s in %2$s an %3$s laden?", "Load the firmware %1$s into %2$s on %3$s?"},
     {"Firmware geladen: %1$s in %2$s an %3$s", "Firmware loaded: %1$s into %2$s on %3$s"}},
};
constexpr Text kDevice{"Gerät %d", "device %d"};
// A question answered by --yes/--no still shows, with its answer: it may say something the user must know.
constexpr Text kAnsweredYes{"(beantwortet mit Ja: --yes)", "(answered Yes: --yes)"};
constexpr Text kAnsweredNo{"(beantwortet mit Nein: --no)", "(answered No: --no)"};
constexpr Text kDeviceOnCable{"das Gerät am Kabel", "the device on the cable"};
constexpr Text kEveryDevice{"allen Geräten des Busses", "every device of the bus"};

std::string DeviceText(DeviceAct act, int address, Lang l) {
    if (address > 0) return Fmt(kDevice, l, address);
    // Address 0 means the device on the cable, except when clearing messages, where it means every
    // device of the bus.
    return (act == DeviceAct::ClearMessages ? kEveryDevice : kDeviceOnCable).in(l);
}

std::string ActText(const CliContext& ctx, const Text& t, DeviceAct act, const std::string& what, int address) {
    return Fmt(t, ctx.lang(), what, DeviceText(act, address, ctx.lang()), ctx.port);
}

bool IsQuestion(DialogKind kind) {
    return kind == DialogKind::YesNo || kind == DialogKind::YesNoCancel || kind == DialogKind::OkCancel ||
           kind == DialogKind::YesNoAll;
}
}  // namespace

std::string TerminalText(std::string t) {
    for (std::size_t p; (p = t.find("\r\n")) != std::string::npos;) t.replace(p, 2, "\n");
    return t;
}

DialogAnswer CliDialogs::Show(DialogKind kind, const std::string& text) {
    if (IsQuestion(kind)) {
        std::cerr << TerminalText(Unfolded(text));
        // When --yes or --no decided the answer, the question is still printed, followed by that
        // answer.
        if (ctx_.yes || ctx_.no) std::cerr << ' ' << (ctx_.yes ? kAnsweredYes : kAnsweredNo).in(ctx_.lang());
        std::cerr << '\n';
        return Answer(kind);
    }
    const bool error = kind == DialogKind::Error;
    // After Ctrl-C an error is counted but not printed.
    if (error && Interrupted()) {  // what fails after Ctrl-C follows from it: the cancel line says it all
        ++errors_;
        return DialogAnswer::Ok;
    }
    const PlainMessage m =
        PlainCoreMessage(Unfolded(text), error, {Address(), ctx_.port, ctx_.lang()});
    std::cerr << m.text << '\n';
    if (kind == DialogKind::Warning) ++warnings_;
    if (error) {
        ++errors_;
        ctx_.Note(m.outcome);
    }
    return DialogAnswer::Ok;
}

int CliDialogs::Address() const {
    // Either pointer may be absent, which counts as 0; a target of 0 falls back to the connected
    // address when one is known.
    const int target = address_ ? address_->load() : 0;
    return target == 0 && connected_ ? connected_->load() : target;
}

DialogAnswer CliDialogs::Answer(DialogKind kind) {
    const bool ok = kind == DialogKind::OkCancel;
    const DialogAnswer yes = ok ? DialogAnswer::Ok : DialogAnswer::Yes;
    const DialogAnswer no = ok ? DialogAnswer::Cancel : DialogAnswer::No;
    if (ctx_.yes) return yes;
    if (ctx_.no) {
        declined_ = true;
        return no;
    }
    if (!::isatty(STDIN_FILENO)) {
        // Assuming an answer could write to a device nobody meant to write to.
        if (!ctx_.refused) std::cerr << NotATerminalText(ctx_.lang()) << '\n';
        ctx_.refused = true;
        // A refusal gives Cancel for YesNoCancel and the negative answer for every other kind.
        return kind == DialogKind::YesNoCancel ? DialogAnswer::Cancel : no;
    }
    std::cerr << (ok ? "[o]k / [c]ancel? " : "[y]es / [n]o? ") << std::flush;
    std::string line;
    std::getline(std::cin, line);
    // Only the first character counts, in any case; an empty line is no, and y or j means yes, but
    // OkCancel accepts only o.
    const char c = line.empty() ? 'n' : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    const bool agreed = ok ? c == 'o' : (c == 'y' || c == 'j');
    declined_ = !agreed;
    return agreed ? yes : no;
}

bool Confirm(CliContext& ctx, const std::string& question) {
    // Unlike Show, --yes here skips printing the question entirely.
    if (ctx.yes) return true;  // the one-line result that follows says what was done
    CliDialogs dialogs(ctx);
    if (dialogs.Show(DialogKind::YesNo, question) == DialogAnswer::Yes) return true;
    // When the question was refused for lack of a terminal, that notice already said why, so the
    // declined line is not added.
    if (!ctx.refused) std::cerr << DeclinedText(ctx.lang()) << '\n';
    ctx.exitCode = kExitFailed;
    return false;
}

bool ConfirmDeviceAct(CliContext& ctx, DeviceAct act, const std::string& what, int address) {
    return Confirm(ctx, ActText(ctx, kActs[static_cast<int>(act)].question, act, what, address));
}

void ReportDeviceAct(CliContext& ctx, DeviceAct act, const std::string& what, int address) {
    std::cout << ActText(ctx, kActs[static_cast<int>(act)].done, act, what, address) << '\n';
}

bool MayOverwriteFile(CliContext& ctx, const std::string& path, const Text& question) {
    std::error_code ec;
    // If existence cannot be checked, the path counts as absent and the file may be written
    // without asking.
    if (!std::filesystem::exists(path, ec)) return true;
    CliDialogs dialogs(ctx);
    if (dialogs.Show(DialogKind::YesNo, Fmt(question, ctx.lang(), path)) == DialogAnswer::Yes) return true;
    std::cerr << Fmt(kNotWritten, ctx.lang(), path) << '\n';
    ctx.exitCode = kExitFailed;
    return false;
}

}  // namespace qx::cli
