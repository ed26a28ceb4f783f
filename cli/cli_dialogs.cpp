#include "cli_dialogs.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace qx::cli {

namespace {
constexpr Text kNotWritten{"INF9148 Nicht geschrieben: %s besteht schon und bleibt. Mit --yes überschreiben.",
                           "INF9148 Not written: %s exists already and stays. Use --yes to overwrite it."};
}  // namespace

std::string TerminalText(std::string t) {
    for (std::size_t p; (p = t.find("\r\n")) != std::string::npos;) t.replace(p, 2, "\n");
    return t;
}

DialogAnswer CliDialogs::Show(DialogKind kind, const std::string& text) {
    const bool question = kind == DialogKind::YesNo || kind == DialogKind::YesNoCancel ||
                          kind == DialogKind::OkCancel || kind == DialogKind::YesNoAll;
    std::cerr << TerminalText(text) << '\n';
    if (!question) {
        if (kind == DialogKind::Error) ++errors_;
        return DialogAnswer::Ok;
    }
    const bool ok = kind == DialogKind::OkCancel;
    if (ctx_.yes) return ok ? DialogAnswer::Ok : DialogAnswer::Yes;
    if (ctx_.no || !::isatty(STDIN_FILENO)) return ok ? DialogAnswer::Cancel : DialogAnswer::No;
    std::cerr << (ok ? "[o]k / [c]ancel? " : "[y]es / [n]o? ") << std::flush;
    std::string line;
    std::getline(std::cin, line);
    const char c = line.empty() ? 'n' : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    if (ok) return c == 'o' ? DialogAnswer::Ok : DialogAnswer::Cancel;
    return c == 'y' || c == 'j' ? DialogAnswer::Yes : DialogAnswer::No;
}

bool MayOverwriteFile(CliContext& ctx, const std::string& path, const Text& question) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    CliDialogs dialogs(ctx);
    if (dialogs.Show(DialogKind::YesNo, Fmt(question, ctx.lang(), path)) == DialogAnswer::Yes) return true;
    std::cerr << Fmt(kNotWritten, ctx.lang(), path) << '\n';
    ctx.exitCode = 1;
    return false;
}

}  // namespace qx::cli
