// Offline decoding of a 64 MB recording per decoder, beside xxd on the same bytes.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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

// Traffic shaped like each protocol: messages of varying length in both directions.
std::string Generate(TraceDecoderKind kind) {
    std::mt19937 rng(42);
    std::string s = "trcVersion2";
    s.reserve(kSize + 1024);
    std::string msg;
    while (s.size() < kSize) {
        const std::size_t len = 8 + rng() % 48;
        msg.clear();
        for (std::size_t i = 0; i < len; ++i) msg.push_back(static_cast<char>(0x20 + rng() % 0x5F));
        const bool rx = rng() & 1;
        switch (kind) {
            case TraceDecoderKind::Default:
            case TraceDecoderKind::Esser: AppendTagged(s, rx ? 'B' : 'A', msg); break;
            case TraceDecoderKind::Flex: {
                std::string f = "\x02\x12\x13" + msg + "?\x03";
                f[f.size() - 2] = static_cast<char>(qx::FlexChecksum(f));
                if (f[f.size() - 2] == 0x02 || f[f.size() - 2] == 0x03 || f[f.size() - 2] == 0x1B) f[f.size() - 2] = 0;
                AppendTagged(s, rx ? 'B' : 'A', f);
                break;
            }
            case TraceDecoderKind::Espa:
                s += '\x01';
                s += '1';
                s += '\x02';
                for (char c : msg) s.push_back(static_cast<char>(rx ? (c | 0x80) : c));
                s += '\x03';
                s += '\x86';
                break;
            case TraceDecoderKind::Redbus:
                s += '\x02';
                s += static_cast<char>(msg.size() + 4);
                s += '\x01';
                s += 'E';
                s += msg;
                s += '\x03';
                s += '\x55';
                break;
        }
    }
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

double DecodeMBs(TraceDecoderKind kind, const std::string& data, std::size_t& lines) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        qx::FakeClock clock;
        auto dec = qx::MakeTraceDecoder(kind, clock);
        std::size_t n = 0;
        dec->onTrEvent = [&n](std::string_view, std::string_view, std::string_view) { ++n; };
        const double t0 = ThreadCpu();
        qx::DecodeRecording(*dec, data);
        best = std::min(best, ThreadCpu() - t0);
        lines = n;
    }
    return static_cast<double>(data.size()) / (1 << 20) / best;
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

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    struct Entry {
        const char* name;
        TraceDecoderKind kind;
    } entries[] = {{"default", TraceDecoderKind::Default},
                   {"espa", TraceDecoderKind::Espa},
                   {"esser", TraceDecoderKind::Esser},
                   {"flex", TraceDecoderKind::Flex},
                   {"redbus", TraceDecoderKind::Redbus}};
    std::printf("64 MB per decoder, throughput by CPU time (best of 3; xxd best of 2)\n");
    std::printf("%-8s %10s %10s %10s %8s\n", "decoder", "lines", "MB/s", "xxd MB/s", "ratio");
    for (const auto& e : entries) {
        if (!only.empty() && only != e.name) continue;
        const std::string data = Generate(e.kind);
        std::size_t lines = 0;
        const double mbs = DecodeMBs(e.kind, data, lines);
        const double xxd = XxdMBs(data);
        if (xxd > 0) {
            std::printf("%-8s %10zu %10.1f %10.1f %7.1fx\n", e.name, lines, mbs, xxd, mbs / xxd);
        } else {
            std::printf("%-8s %10zu %10.1f %10s %8s\n", e.name, lines, mbs, "n/a", "n/a");
        }
        std::fflush(stdout);
    }
    return 0;
}
