// quelix trace decode: a recorded raw trace file as readable and hexadecimal lines.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli_context.h"
#include "line_output.h"
#include "model/codepage.h"
#include "seams/clock.h"
#include "trace/trace_text.h"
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

// Whole read buffers of the decoder, so the pieces are cut where one piece would be cut.
constexpr std::size_t kPiece = 256 * TraceDecoder::kReadBufferSize;

// Reads up to `want` bytes, fewer only at the end of the file; empty or the system's reason.
std::string ReadUpTo(int fd, char* buf, std::size_t want, std::size_t& got) {
    got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, buf + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return {};
}

// Feeds the file through the decoder piece by piece, so memory stays the same whatever the file's
// size; `offset` starts behind the version tag. Empty when the whole file was read, else the
// system's reason (a folder fails at its first read).
std::string DecodeFile(const std::string& path, TraceDecoder& decoder, std::size_t& offset) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    std::vector<char> buf(kPiece);
    std::size_t have = 0;
    std::string reason = ReadUpTo(fd, buf.data(), kTraceVersionTagLen, have);
    if (reason.empty() && StartsWithTraceVersionTag({buf.data(), have})) {
        have = 0;
        offset = kTraceVersionTagLen;
    }
    while (reason.empty()) {
        std::size_t got = 0;
        reason = ReadUpTo(fd, buf.data() + have, kPiece - have, got);
        if (!reason.empty()) break;
        have += got;
        decoder.OnRxChar({buf.data(), have});
        if (have < kPiece) break;
        have = 0;
    }
    ::close(fd);
    return reason;
}

// ReadableCp1252 turns each byte into a text of its own, so a table of its 256 answers converts
// whole lines the same way.
const ByteTextTable& Readable() {
    static const ByteTextTable table([](unsigned char b) {
        return ReadableCp1252(std::string_view(reinterpret_cast<const char*>(&b), 1));
    });
    return table;
}

void Run(CliContext& ctx, const DecodeOptions& o) {
    // The raw file carries no time stamps: lines are stamped 00:00:00.000 and led by the
    // file offset of the raw bytes that came with them.
    FakeClock clock(LocalTime{2000, 1, 1, 0, 0, 0, 0, 6});
    auto decoder = MakeTraceDecoder(*TraceDecoderKindOfName(o.decoder), clock);
    std::size_t offset = 0;
    std::cout.flush();
    LineOutput out(STDOUT_FILENO);
    const ByteTextTable& readable = Readable();
    decoder->onTrEvent = [&](std::string_view ascii, std::string_view hex, std::string_view raw) {
        if (!ascii.empty() || !hex.empty()) {
            std::string& b = out.Buffer();
            if (!o.hexOnly) {
                AppendOffset(b, offset);
                readable.Append(b, ascii);
                b += '\n';
            }
            if (!o.textOnly) {  // the flex analysis carries frame text
                AppendOffset(b, offset);
                readable.Append(b, hex);
                b += '\n';
            }
            out.Written();
        }
        offset += raw.size();
    };
    if (const std::string reason = DecodeFile(o.file, *decoder, offset); !reason.empty()) {
        out.Flush();
        Fail(ctx, Fmt(kCannotRead, ctx.lang(), o.file, reason), 1);
        return;
    }
    DecodeRecording(*decoder, {});  // the end of the file counts as silence
    if (!out.Flush()) Fail(ctx, Fmt(kCannotWriteOut, ctx.lang(), std::strerror(out.error())), 1);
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
