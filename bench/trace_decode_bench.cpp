// Offline decoding of a 64 MB recording per decoder, beside xxd on the same bytes.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "seams/clock.h"
#include "trace/trace_decoders.h"
#include "trace/trc_esser_flex.h"

namespace {

using qx::TraceDecoderKind;
constexpr std::size_t kSize = 64u << 20;

void AppendTagged(std::string& s, char tag, std::string_view data) {
    for (char c : data) {
        s.push_back(tag);
        s.push_back(c);
    }
}

class Gen {
public:
    std::uint32_t Below(std::uint32_t n) { return rng_() % n; }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }
    // Upper-case letters, digits and blanks as panels send them, without the letters in `avoid`.
    std::string Text(std::size_t n, std::string_view avoid = {}) {
        static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789   .-/abcdefghijklmnopqrstuvwxyz";
        std::string t;
        while (t.size() < n) {
            const char c = kChars[Below(static_cast<std::uint32_t>(kChars.size()))];
            if (avoid.find(c) == std::string_view::npos) t.push_back(c);
        }
        return t;
    }
    std::string Bytes(std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i) t.push_back(static_cast<char>(Below(256)));
        return t;
    }

private:
    std::mt19937 rng_{42};
};

// Panel telegrams STX text ETX checksum, answered by ACK or by a telegram of the other side.
// Pieces in order (a braced list is evaluated left to right).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s += p;
    return s;
}

void DefaultTraffic(Gen& g, std::string& s) {
    const bool rx = g.OneIn(2);
    AppendTagged(s, rx ? 'B' : 'A', Join({"\x02", g.Text(8 + g.Below(48)), "\x03", g.Bytes(1)}));
    AppendTagged(s, rx ? 'A' : 'B', g.OneIn(3) ? Join({"\x02", g.Text(4 + g.Below(12)), "\x03", g.Bytes(1)}) : "\x06");
}

// Telegrams ending in T, marked ones (0x1C 0x1C) in TT, and the short answer of the other side.
void EsserTraffic(Gen& g, std::string& s) {
    const bool marked = g.OneIn(3);
    const char tag = g.OneIn(2) ? 'A' : 'B';
    AppendTagged(s, tag,
                 marked ? Join({"\x1C\x1C", g.Text(10 + g.Below(26), "T"), "TT"}) : Join({g.Text(4 + g.Below(16), "T"), "T"}));
    AppendTagged(s, tag == 'A' ? 'B' : 'A', Join({"0", g.Text(1, "T"), "T"}));
}

std::string FlexWire(std::string_view body) {
    std::string f = Join({"\x02", body, "?\x03"});
    f[f.size() - 2] = static_cast<char>(qx::FlexChecksum(f));
    return qx::FlexEscape(f);
}

// Poll and answer, now and then a new message or a text update with binary fields.
void FlexTraffic(Gen& g, std::string& s) {
    AppendTagged(s, 'A', FlexWire("\x06"));
    switch (g.Below(4)) {
        case 0: AppendTagged(s, 'B', FlexWire(Join({"\x12\x10", g.Bytes(20)}))); break;
        case 1:
            AppendTagged(s, 'B', FlexWire(Join({std::string_view("\x12\x13\0\x02", 4), g.Bytes(8), g.Text(40), g.Bytes(4)})));
            break;
        default: AppendTagged(s, 'B', FlexWire("\x04")); break;
    }
    AppendTagged(s, 'A', FlexWire("\x01"));
}

std::string High(std::string t) {
    for (char& c : t) c = static_cast<char>(c | 0x80);
    return t;
}

// Call set-up ENQ/ACK, the call record SOH 1 STX ... ETX BCC, ACK, EOT; the pager answers with bit 7.
void EspaTraffic(Gen& g, std::string& s) {
    s += "\x05";
    s += High("\x06");
    s += Join({"\x01" "1\x02" "1\x1F", g.Text(4, "T"), "\x1E" "2\x1F", g.Text(8 + g.Below(40), "T"), "\x1E" "3\x1F" "2\x03"});
    s.push_back(static_cast<char>(0x20 + g.Below(0x5F)));
    s += High("\x06");
    s += "\x04";
}

// Modem lines of a GSM interface: commands, echoes, answers, message texts ended by Ctrl-Z.
void GsmTraffic(Gen& g, std::string& s) {
    s += Join({"AT+CMGS=\"+49171", g.Text(7, "T"), "\"\r\r\n> ", g.Text(20 + g.Below(100)), "\x1A"});
    s += Join({"\r\n+CMGS: ", std::to_string(g.Below(256)), "\r\n\r\nOK\r\n"});
    if (g.OneIn(4)) s += "AT+CSQ\r\r\n+CSQ: 17,0\r\n\r\nOK\r\n";
}

// Heartbeats and data frames STX length address type payload ETX checksum.
void RedbusTraffic(Gen& g, std::string& s) {
    const bool data = g.OneIn(3);
    const std::string payload = data ? g.Text(8 + g.Below(48)) : std::string();
    s += '\x02';
    s += static_cast<char>(payload.size() + 4);
    s += static_cast<char>(1 + g.Below(32));
    s += data ? 'E' : 'I';
    s += payload;
    s += '\x03';
    s += g.Bytes(1);
}

struct Scenario {
    const char* name;
    TraceDecoderKind kind;
    void (*traffic)(Gen&, std::string&);
    const char* lead;  // sent before the traffic
};
constexpr Scenario kScenarios[] = {{"default", TraceDecoderKind::Default, DefaultTraffic, ""},
                                   {"espa", TraceDecoderKind::Espa, EspaTraffic, ""},
                                   {"espa-gsm", TraceDecoderKind::Espa, GsmTraffic, "AT\r\r\nOK\r\n"},
                                   {"esser", TraceDecoderKind::Esser, EsserTraffic, ""},
                                   {"flex", TraceDecoderKind::Flex, FlexTraffic, ""},
                                   {"redbus", TraceDecoderKind::Redbus, RedbusTraffic, ""}};

std::string Generate(const Scenario& sc) {
    Gen g;
    std::string s = "trcVersion2";
    s.reserve(kSize + 1024);
    s += sc.lead;
    while (s.size() < kSize) sc.traffic(g, s);
    s.resize(kSize);
    return s;
}

// CPU seconds, so that other load on the machine does not blur the comparison.
double ThreadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double ChildrenCpu() {
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return sec(ru.ru_utime) + sec(ru.ru_stime);
}

struct Decoded {
    double mbs = 0;
    std::size_t lines = 0, outBytes = 0;
};

// The sink takes every byte it is handed into account, so no line can be skipped unseen.
Decoded Decode(TraceDecoderKind kind, const std::string& data) {
    Decoded d;
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        qx::FakeClock clock;
        auto dec = qx::MakeTraceDecoder(kind, clock);
        std::size_t n = 0, bytes = 0;
        dec->onTrEvent = [&](std::string_view a, std::string_view h, std::string_view r) {
            ++n;
            bytes += a.size() + h.size() + r.size();
        };
        const double t0 = ThreadCpu();
        qx::DecodeRecording(*dec, data);
        best = std::min(best, ThreadCpu() - t0);
        d.lines = n;
        d.outBytes = bytes;
    }
    d.mbs = static_cast<double>(data.size()) / (1 << 20) / best;
    return d;
}

// xxd's throughput on the same bytes, or a negative value when xxd is not there.
double XxdMBs(const std::string& data) {
    if (!std::filesystem::exists("/usr/bin/xxd")) return -1;
    const auto path = std::filesystem::temp_directory_path() / ("qx_trace_bench_" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    const std::string cmd = "/usr/bin/xxd '" + path.string() + "' > /dev/null";
    double best = 1e9;
    for (int run = 0; run < 2; ++run) {
        const double t0 = ChildrenCpu();
        if (std::system(cmd.c_str()) != 0) return -1;
        best = std::min(best, ChildrenCpu() - t0);
    }
    std::filesystem::remove(path);
    return best <= 0 ? -1 : static_cast<double>(data.size()) / (1 << 20) / best;
}

}  // namespace

// --write DIR: only writes each decoder's recording to DIR/<decoder>.trc, for timing the command.
int WriteRecordings(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const auto& sc : kScenarios) {
        const std::string data = Generate(sc);
        std::ofstream out(dir / (std::string(sc.name) + ".trc"), std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (dir / sc.name).c_str());
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 2 && std::string_view(argv[1]) == "--write") return WriteRecordings(argv[2]);
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("64 MB per decoder, throughput by CPU time (best of 3; xxd on the same file, best of 2)\n");
    std::printf("%-9s %9s %11s %9s %9s %7s\n", "decoder", "lines", "bytes out", "MB/s", "xxd MB/s", "ratio");
    for (const auto& sc : kScenarios) {
        if (!only.empty() && only != sc.name) continue;
        const std::string data = Generate(sc);
        const Decoded d = Decode(sc.kind, data);
        const double xxd = XxdMBs(data);
        std::printf("%-9s %9zu %11zu %9.1f ", sc.name, d.lines, d.outBytes, d.mbs);
        if (xxd > 0) {
            std::printf("%9.1f %6.1fx\n", xxd, d.mbs / xxd);
        } else {
            std::printf("%9s %7s\n", "n/a", "n/a");
        }
        std::fflush(stdout);
    }
    return 0;
}
