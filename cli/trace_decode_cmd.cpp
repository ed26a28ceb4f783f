// quelix trace decode: a recorded raw trace file as readable and hexadecimal lines.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include "cli_context.h"
#include "model/codepage.h"
#include "seams/clock.h"
#include "trace/trace_decoders.h"

namespace qx::cli {

namespace {

constexpr Text kCannotRead{"ERR3060 Trace-Datei %s kann nicht gelesen werden (%s). Bitte Pfad und Leserechte prüfen.",
                           "ERR3060 Cannot read the trace file %s (%s). Check the path and the read permission."};

struct DecodeOptions {
    std::string decoder = "default";
    std::string file;
    bool hexOnly = false;
    bool textOnly = false;
};

// Empty when the whole file was read, else the system's reason (a folder fails at its first read).
std::string ReadAll(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return reason;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {};
}

void Run(CliContext& ctx, const DecodeOptions& o) {
    std::string bytes;
    if (const std::string reason = ReadAll(o.file, bytes); !reason.empty()) {
        Fail(ctx, Fmt(kCannotRead, ctx.lang(), o.file, reason), 1);
        return;
    }
    // The raw file carries no time stamps: lines are stamped 00:00:00.000 and led by the
    // file offset of the raw bytes that came with them.
    FakeClock clock(LocalTime{2000, 1, 1, 0, 0, 0, 0, 6});
    auto decoder = MakeTraceDecoder(*TraceDecoderKindOfName(o.decoder), clock);
    std::size_t offset = StartsWithTraceVersionTag(bytes) ? kTraceVersionTagLen : 0;
    std::string out;
    decoder->onTrEvent = [&](std::string_view ascii, std::string_view hex, std::string_view raw) {
        if (!ascii.empty() || !hex.empty()) {
            const std::string at = fmt::format("@{:08X} ", offset);
            if (!o.hexOnly) out += at + ReadableCp1252(ascii) + '\n';
            if (!o.textOnly) out += at + ReadableCp1252(hex) + '\n';  // the flex analysis carries frame text
        }
        offset += raw.size();
        if (out.size() > (1u << 16)) {
            std::cout << out;
            out.clear();
        }
    };
    DecodeRecording(*decoder, bytes);
    std::cout << out << std::flush;
}

CommandRegistration reg(600, [](CLI::App& app, CliContext& ctx) {
    auto o = std::make_shared<DecodeOptions>();
    CLI::App* trace = app.add_subcommand("trace", "Protocol traces");
    trace->require_subcommand(1);
    CLI::App* cmd = trace->add_subcommand("decode", "Decode a recorded raw trace file (.TRC) into readable and hex lines");
    cmd->add_option("--decoder", o->decoder, "Decoder: default, espa, esser, flex or redbus")
        ->check(CLI::IsMember({"default", "espa", "esser", "flex", "redbus"}));
    cmd->add_option("FILE", o->file, "Raw trace file")->required();
    auto* hexOnly = cmd->add_flag("--hex-only", o->hexOnly, "Print only the hexadecimal lines");
    cmd->add_flag("--text-only", o->textOnly, "Print only the readable lines")->excludes(hexOnly);
    cmd->callback([&ctx, o] { Run(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
