#pragma once
// Collects the line events of a decoder driven by a fake clock.
#include <string>
#include <vector>

#include "seams/clock.h"
#include "trace/trace_decoder.h"

namespace qx::test {

struct TraceLine {
    std::string ascii, hex, raw;
};

inline LocalTime NoonClock() { return {2026, 3, 4, 12, 34, 56, 789, 3}; }
inline constexpr const char* kStamp = "12:34:56.789";

template <class Decoder>
struct DecoderFixture {
    FakeClock clock{NoonClock()};
    Decoder dec{clock};
    std::vector<TraceLine> lines;

    DecoderFixture() {
        dec.onTrEvent = [this](std::string_view a, std::string_view h, std::string_view r) {
            lines.push_back({std::string(a), std::string(h), std::string(r)});
        };
    }
    void Feed(std::string_view bytes) { dec.OnRxChar(bytes); }
    // Lets time pass in 100 ms steps and runs the due timer ticks.
    void Quiet(int ms) {
        for (int t = 0; t < ms; t += 100) {
            clock.Advance(100);
            dec.Poll();
        }
    }
};

// "A x A y B z" from two strings of equal meaning: each data byte with its channel tag.
inline std::string Tagged(char tag, std::string_view data) {
    std::string s;
    for (char c : data) {
        s.push_back(tag);
        s.push_back(c);
    }
    return s;
}

}  // namespace qx::test
