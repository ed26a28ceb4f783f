#include "trace/trc_esser_flex.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qx {

namespace {

constexpr char kSTX = 0x02, kETX = 0x03, kESC = 0x1B;
constexpr std::string_view kTailA = " TX > ", kTailB = " RX < ";

constexpr unsigned At(std::string_view f, std::size_t i) { return static_cast<unsigned char>(f[i]); }

// Decimal digits of v.
void PutNumber(TraceLine& out, unsigned v) {
    char d[10];
    int n = 0;
    do {
        d[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) out.Put(d[--n]);
}

// "Gruppe <n>/<m>" from offsets 15, 16 (high byte first) and 17.
void PutGroup(TraceLine& out, std::string_view f) {
    out.Put("Gruppe ");
    PutNumber(out, At(f, 15) * 256 + At(f, 16));
    out.Put('/');
    PutNumber(out, At(f, 17));
}

// Written straight into the analysis line; makes its own room.
void PutCommandLabel(TraceLine& out, std::string_view f) {
    out.Room(f.size() + 64);
    out.Put("CMD ");
    if (f.size() < 3) return;
    const unsigned cmd = At(f, 2);
    switch (cmd) {
        case 0x01: out.Put(' '); break;
        case 0x10: out.Put("MSG_NEW "); break;
        case 0x13: out.Put("TXT_UpDate"); break;
        case 0x14: out.Put("FBF "); break;
        default: break;
    }
    if (cmd == 0x13 && f.size() > 4) {
        const unsigned kind = At(f, 4);
        if (kind == 0 && f.size() > 17) {
            out.Put("_Request refNr ");
            PutNumber(out, At(f, 9));
            out.Put(' ');
            PutGroup(out, f);
        } else if (kind == 2 && f.size() > 9) {
            const std::size_t n = f.size() > 16 ? f.size() - 16 : 0;
            out.Put("_Text refNr ");
            PutNumber(out, At(f, 9));
            out.Put(" Text >");
            if (n > 0) out.Put(f.substr(12, n));
            out.Put('<');
        }
    } else if (cmd == 0x10 && f.size() > 6) {
        const unsigned kind = At(f, 6);
        if (kind == 0x01) {
            out.Put("01H ????");
        } else if (kind == 0x11 && f.size() > 17) {
            PutGroup(out, f);
        }
    }
}

}  // namespace

std::uint8_t FlexChecksum(std::string_view frame) {
    if (frame.size() < 4) return 0;
    unsigned sum = 0;
    for (std::size_t i = 1; i + 2 < frame.size(); ++i) sum += At(frame, i);
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

namespace {

// 1B F1 -> STX, 1B F2 -> ETX, 1B F3 -> ESC in one pass: a replacement never yields an ESC
// that a later pass could pair, so one pass gives what the three passes in turn give.
constexpr char kPlainOfEscape[3] = {kSTX, kETX, kESC};  // behind ESC: F1, F2, F3

// The plain bytes of the wire bytes wire[0], wire[S], ... wire[(n-1)*S] into out (room for n);
// answers how many.
template <std::size_t S>
std::size_t UnescapeTo(unsigned char* out, const unsigned char* wire, std::size_t n) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        unsigned char c = wire[r * S];
        if (c == static_cast<unsigned char>(kESC) && r + 1 < n) {
            const unsigned code = wire[(r + 1) * S] - 0xF1u;
            if (code < 3) {
                c = static_cast<unsigned char>(kPlainOfEscape[code]);
                ++r;
            }
        }
        out[w++] = c;
    }
    return w;
}

}  // namespace

std::string FlexUnescape(std::string_view frame) {
    std::string s(frame.size(), '\0');
    s.resize(UnescapeTo<1>(reinterpret_cast<unsigned char*>(s.data()),
                           reinterpret_cast<const unsigned char*>(frame.data()), frame.size()));
    return s;
}

std::string FlexEscape(std::string_view frame) {
    if (frame.size() < 2) return std::string(frame);
    std::string wire(1, frame.front());
    for (const char c : frame.substr(1, frame.size() - 2)) {
        if (c == kSTX || c == kETX || c == kESC) {
            wire += kESC;
            wire += c == kSTX ? '\xF1' : c == kETX ? '\xF2' : '\xF3';
        } else {
            wire += c;
        }
    }
    return wire + frame.back();
}

namespace {

// The label of every type but the command, which is built from its fields.
constexpr std::string_view FixedLabel(std::string_view f) {
    if (f.size() < 2) return "????";
    switch (At(f, 1)) {
        case 0x01: return "ACK1 ";
        case 0x03: return "ACK2 ";
        case 0x04: return "POLLOK ";
        case 0x06: return "POLL ";
        case 0x99: return {};
        default: return "????";
    }
}

constexpr bool IsCommand(std::string_view f) { return f.size() >= 2 && At(f, 1) == 0x12; }

}  // namespace

std::string FlexLabel(std::string_view f) {
    if (!IsCommand(f)) return std::string(FixedLabel(f));
    TraceLine line;
    PutCommandLabel(line, f);
    return std::string(line.Text());
}

namespace {

// The fixed labels by type byte, as cells that are copied whole.
struct LabelCells {
    TextCell cell[256];
    constexpr LabelCells() {
        for (int t = 0; t < 256; ++t) {
            const char f[2] = {kSTX, static_cast<char>(t)};
            cell[t] = TextCell(FixedLabel(std::string_view(f, 2)));
        }
    }
};
constexpr LabelCells kLabels;

constexpr std::uint64_t kTagBytes = 0x00FF00FF00FF00FFull;  // the tag bytes of four pairs
constexpr std::uint64_t Spread(char b) { return 0x0101010101010101ull * static_cast<unsigned char>(b); }

std::uint64_t Load64(const void* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The data bytes of the four pairs in w, first lowest.
std::uint32_t PackData(std::uint64_t w) {
    std::uint64_t d = (w >> 8) & kTagBytes;
    d = (d | (d >> 8)) & 0x0000FFFF0000FFFFull;
    d = (d | (d >> 16)) & 0xFFFFFFFFull;
    return static_cast<std::uint32_t>(d);
}

// Top bit set in each byte of x that is zero. Only the lowest mark is sure: a borrow from a
// zero byte may mark the bytes above it.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) {
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// Marks in the four pairs of w where a frame under `tags` stops: another tag or ETX as data.
// Only the lowest mark is sure; any mark above it lies behind a pair that stops.
constexpr std::uint64_t StopMarks(std::uint64_t w, std::uint64_t tags) {
    return ((w ^ tags) & kTagBytes) | ZeroBytes(w ^ Spread(kETX));
}

// Bits below the lowest mark; all bits when there is none.
constexpr std::uint64_t BelowLowest(std::uint64_t marks) { return (marks & (0 - marks)) - 1; }

// Four pairs at p, walked up to the first one that has another tag or ETX as data.
struct PairStep {
    unsigned pairs;  // how many pairs come before that one: 4 when none stops
    bool etx;        // the stopping pair is ETX under the same tag
};

PairStep StepOf(std::uint64_t stop) {
    if (stop == 0) return {4, false};
    const auto bit = static_cast<unsigned>(std::countr_zero(stop));
    return {bit >> 4, ((bit >> 3) & 1) != 0};  // a data byte stops only as ETX behind the same tag
}

// The data bytes of all four pairs are packed into `data` (first lowest); an ESC among the
// counted ones is noted in esc (a false mark below the stop would need a true one below it).
inline PairStep PlainPairs(const char* p, std::uint64_t tags, std::uint32_t& data, bool& esc) {
    const std::uint64_t w = Load64(p);
    const std::uint64_t stop = StopMarks(w, tags);
    esc |= (ZeroBytes(w ^ Spread(kESC)) & BelowLowest(stop)) != 0;
    data = PackData(w);
    return StepOf(stop);
}

constexpr char kBlanks[TTrcEsserFlex::kAnalysisWidth] = {
#define QX_B8 ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '
    QX_B8, QX_B8, QX_B8, QX_B8, QX_B8, QX_B8, QX_B8, QX_B8, QX_B8, QX_B8
#undef QX_B8
};

}  // namespace

TTrcEsserFlex::TTrcEsserFlex(const Clock& clock) : TraceDecoder(clock, kTailA.size()) {}

void TTrcEsserFlex::ResetFrames() {
    for (auto& f : frames_) {
        f.recording = false;
        f.len = 0;
    }
}

void TTrcEsserFlex::Receive(std::string_view chunk) {
    BeginChunk(chunk);
    const char* const p = chunk.data();
    const std::size_t n = chunk.size();
    // The frame states live in locals while the pairs are walked.
    bool recording[2] = {frames_[0].recording, frames_[1].recording};
    std::size_t len[2] = {frames_[0].len, frames_[1].len};
    bool escaped[2] = {frames_[0].escaped, frames_[1].escaped};  // the frame holds an ESC: unescape before the check
    char* const buf[2] = {frames_[0].bytes, frames_[1].bytes};

    // A frame of channel x starts with the pair at i, eight bytes or more before the chunk ends.
    // While its pairs follow one another under the same tag it is decoded where it lies; else
    // what came so far is copied to the frame buffer. Answers where the walk goes on.
    const auto inPlace = [&](int x, std::size_t i) {
        const std::uint64_t tags = Spread(x == 1 ? kTagB : kTagA);
        std::uint64_t escMarks = 0;
        std::size_t j = i;
        while (j + 8 <= n && (j - i) / 2 + 4 < kFrameMax) {
            const std::uint64_t w = Load64(p + j);
            const std::uint64_t stop = StopMarks(w, tags);
            // Only ESC marks below the stop count: a false one there would need a true one.
            const std::uint64_t escs = ZeroBytes(w ^ Spread(kESC));
            if (stop == 0) {
                escMarks |= escs;
                j += 8;
                continue;
            }
            escMarks |= escs & BelowLowest(stop);
            const PairStep step = StepOf(stop);
            j += 2 * step.pairs;
            if (step.etx) {
                DecodeFlexFrame<2>(x, reinterpret_cast<const unsigned char*>(p + i + 1), (j - i) / 2 + 1,
                                   escMarks != 0, j + 1);
                return j + 2;
            }
            break;
        }
        const std::size_t l = (j - i) / 2;
        for (std::size_t k = 0; k < l; ++k) buf[x][k] = p[i + 2 * k + 1];
        recording[x] = true;
        len[x] = l;
        escaped[x] = escMarks != 0;
        return j;
    };
    // Inside a frame of channel x, the pairs from i on that neither change the tag nor end the
    // frame, four at a time into the frame buffer; the frame is decoded when its ETX is among
    // them. Answers where the walk goes on.
    const auto gather = [&](int x, std::size_t i) {
        // Kept in registers while the pairs are taken.
        char* const b = buf[x];
        std::size_t l = len[x];
        bool e = escaped[x];
        const std::uint64_t tags = Spread(x == 1 ? kTagB : kTagA);
        while (i + 8 <= n && l + 4 < kFrameMax) {
            std::uint32_t data;
            const PairStep step = PlainPairs(p + i, tags, data, e);
            std::memcpy(b + l, &data, 4);
            if (step.pairs == 4) {
                l += 4;
                i += 8;
                continue;
            }
            if (step.etx) {  // the ETX is among the four data bytes just stored
                const std::size_t end = i + 2 * step.pairs + 1;
                DecodeFlexFrame<1>(x, reinterpret_cast<const unsigned char*>(b), l + step.pairs + 1, e, end);
                len[x] = 0;
                recording[x] = false;
                return end + 1;
            }
            l += step.pairs;
            i += 2 * step.pairs;
            break;
        }
        len[x] = l;
        escaped[x] = e;
        return i;
    };
    // The data byte c of channel x at pos, one at a time; then gather.
    const auto take = [&](int x, char c, std::size_t pos) {
        if (!recording[x]) {
            if (c != kSTX) return pos + 1;  // outside a frame: kept in the raw data only
            recording[x] = true;
            buf[x][0] = c;
            len[x] = 1;
            escaped[x] = false;
        } else {
            buf[x][len[x]++] = c;
            escaped[x] |= c == kESC;
            if (c == kETX || len[x] >= kFrameMax) {
                DecodeFlexFrame<1>(x, reinterpret_cast<const unsigned char*>(buf[x]), len[x], escaped[x], pos);
                len[x] = 0;
                recording[x] = false;
                return pos + 1;
            }
        }
        return gather(x, pos + 1);
    };

    std::size_t i = 0;
    if (DataByte && n > 0) {
        DataByte = false;
        i = take(Channel == kTagB ? 1 : 0, p[0], 0);
    }
    while (i + 1 < n) {
        const char tag = p[i];
        if (tag != kTagA && tag != kTagB) {
            ++i;
            continue;
        }
        const int x = tag == kTagB ? 1 : 0;
        if (!recording[x] && p[i + 1] == kSTX && i + 8 <= n) {
            i = inPlace(x, i);
        } else {
            i = take(x, p[i + 1], i + 1);
        }
    }
    if (i < n) {
        Channel = p[i];
        DataByte = Channel == kTagA || Channel == kTagB;
    }
    for (int x = 0; x < 2; ++x) {
        frames_[x].recording = recording[x];
        frames_[x].len = len[x];
        frames_[x].escaped = escaped[x];
    }
    EndChunk();
}

void TTrcEsserFlex::ReplayRawTrace(std::string_view fileBytes) {
    TrcRawData.clear();
    if (fileBytes.size() <= kVersionTagLen) return;
    OnRxChar(fileBytes.substr(kVersionTagLen));
}

template <std::size_t S>
void TTrcEsserFlex::DecodeFlexFrame(int index, const unsigned char* wire, std::size_t n, bool escaped, std::size_t pos) {
    TraceLine& analysis = DebugHex;
    TraceLine& readable = DebugAscii;
    if (n <= kShortFrame) {
        // A frame's lines depend on its bytes alone, and polls and their answers repeat.
        // Read as the receive loop stored or found them: a frame buffer reaches 8 past a short
        // frame, and the words of a frame read in place were read before.
        std::uint64_t key;
        if constexpr (S == 1) {
            std::uint32_t lo, hi = 0;  // the halves as stored, so the loads take them straight from the stores
            std::memcpy(&lo, wire, sizeof lo);
            if (n > 4) std::memcpy(&hi, wire + 4, sizeof hi);
            key = (std::uint64_t{hi} << 32) | lo;
        } else {
            key = PackData(Load64(wire - 1));
            if (n > 4) key |= std::uint64_t{PackData(Load64(wire + 7))} << 32;
        }
        key &= ~std::uint64_t{0} >> (64 - 8 * n);
        ShortLines& m = short_[(key * 0x9E3779B97F4A7C15ull) >> 60];
        if (m.len == n && m.key == key) {
            analysis.Clear();
            analysis.Room(sizeof m.hex);
            std::memcpy(analysis.Cursor(), m.hex, sizeof m.hex);
            analysis.SetCursor(analysis.Cursor() + m.hexLen);
            readable.Clear();
            readable.Room(sizeof m.text);
            std::memcpy(readable.Cursor(), m.text, sizeof m.text);
            readable.SetCursor(readable.Cursor() + m.textLen);
        } else {
            BuildLines<S>(wire, n, escaped);
            if (analysis.size() <= sizeof m.hex && readable.size() <= sizeof m.text) {
                m.key = key;
                m.len = static_cast<std::uint8_t>(n);
                m.hexLen = static_cast<std::uint8_t>(analysis.size());
                m.textLen = static_cast<std::uint8_t>(readable.size());
                std::memcpy(m.hex, analysis.Text().data(), analysis.size());
                std::memcpy(m.text, readable.Text().data(), readable.size());
            }
        }
    } else {
        BuildLines<S>(wire, n, escaped);
    }
    RaiseThrough(readable, analysis, index == 1 ? kTailB : kTailA, pos);
    readable.Clear();
    analysis.Clear();
}

namespace {

// The readable form of each byte, as whole aligned words and their lengths: the shared cells
// are 9 bytes apart, so every eighth one straddles two cache lines.
struct NamedWords {
    std::uint64_t text[256] = {};
    std::uint8_t len[256] = {};
    constexpr NamedWords() {
        for (int b = 0; b < 256; ++b) {
            const TextCell& cell = kTraceCells.named[b];
            for (int j = 0; j < 8; ++j) text[b] |= std::uint64_t{static_cast<unsigned char>(cell.text[j])} << (8 * j);
            len[b] = cell.len;
        }
    }
};
constexpr NamedWords kNamed;

inline void PutNamedAt(char*& a, unsigned c) {
    std::memcpy(a, &kNamed.text[c], 8);
    a += kNamed.len[c];
}

inline void PutHexAt(char*& h, unsigned c) {
    std::memcpy(h, kTraceCells.hex[c], 4);
    h += 3;
}

// Where the lines of a frame are written and what they add up to.
struct LineCursors {
    char* h;            // hex line
    char* a;            // readable line
    unsigned char* w;   // plain bytes, when they are copied out
    unsigned sum = 0;   // of the plain bytes
};

// Both lines of the wire bytes wire[0], wire[S], ... wire[(n-1)*S] and their plain copy when
// kCopy; kEscapes: 1B F1/F2/F3 stand for STX/ETX/ESC.
template <std::size_t S, bool kEscapes, bool kCopy>
void WriteFrame(const unsigned char* wire, std::size_t n, LineCursors& cursors) {
    // In registers while the bytes are walked.
    char* h = cursors.h;
    char* a = cursors.a;
    unsigned char* w = cursors.w;
    unsigned sum = cursors.sum;
    for (std::size_t k = 0; k < n; ++k) {
        unsigned b = wire[k * S];
        PutNamedAt(a, b);
        if constexpr (kEscapes) {
            if (b == static_cast<unsigned char>(kESC) && k + 1 < n && wire[(k + 1) * S] - 0xF1u < 3) {
                ++k;
                PutNamedAt(a, wire[k * S]);
                b = static_cast<unsigned char>(kPlainOfEscape[wire[k * S] - 0xF1u]);
            }
        }
        PutHexAt(h, b);
        sum += b;
        if constexpr (kCopy) *w++ = static_cast<unsigned char>(b);
    }
    cursors = {h, a, w, sum};
}

}  // namespace

template <std::size_t S>
void TTrcEsserFlex::BuildLines(const unsigned char* wire, std::size_t n, bool escaped) {
    TraceLine& analysis = DebugHex;
    TraceLine& readable = DebugAscii;
    analysis.Clear();
    readable.Clear();
    // The readable line is cut at kTraceTextMax with its prefix: more bytes never show.
    const std::size_t shown = std::min(n, kTraceTextMax);
    analysis.Room(n * 3 + kAnalysisWidth + 64);
    readable.Room(shown * 7);
    char* const hexStart = analysis.Cursor();
    char* h = hexStart;
    char* a = readable.Cursor();
    // The readable line shows the wire bytes, the hex line and the checksum the plain ones,
    // which are copied out when the wire bytes are not plain or not side by side.
    const unsigned char* pb = wire;
    std::size_t m = n;
    LineCursors c{h, a, plain_};
    if (!escaped) {
        // Plain bytes: copied out only when they are not side by side.
        WriteFrame<S, false, S != 1>(wire, shown, c);
        for (std::size_t k = shown; k < n; ++k) {
            const unsigned b = wire[k * S];
            PutHexAt(c.h, b);
            c.sum += b;
            if constexpr (S != 1) plain_[k] = static_cast<unsigned char>(b);
        }
        if constexpr (S != 1) pb = plain_;
    } else if (n == shown) {
        WriteFrame<S, true, true>(wire, n, c);
        pb = plain_;
        m = static_cast<std::size_t>(c.w - plain_);
    } else {
        for (std::size_t k = 0; k < shown; ++k) PutNamedAt(c.a, wire[k * S]);
        pb = plain_;
        m = UnescapeTo<S>(plain_, wire, n);
        for (std::size_t k = 0; k < m; ++k) {
            PutHexAt(c.h, pb[k]);
            c.sum += pb[k];
        }
    }
    h = c.h;
    a = c.a;
    const unsigned sum = c.sum;
    readable.SetCursor(a);
    readable.CutLine(kTraceTextMax);

    // The sum of the bytes between STX and the checksum byte, as FlexChecksum takes it.
    std::uint8_t cs = 0;
    if (m >= 4) cs = static_cast<std::uint8_t>(0x100 - ((sum - pb[0] - pb[m - 2] - pb[m - 1]) & 0xFF));
    // The whole line, prefix included, is padded to the analysis width.
    char* const padEnd = hexStart + (kAnalysisWidth - analysis.PrefixLen());
    if (h < padEnd) {
        std::memcpy(h, kBlanks, sizeof kBlanks);
        h = padEnd;
    }
    if (m >= 2 && pb[m - 2] == cs) {
        std::memcpy(h, "  CSOK ", 8);
        std::memcpy(h + 7, kTraceCells.hex[cs], 4);
        std::memcpy(h + 9, "   ", 4);
        h += 12;
    } else {
        std::memcpy(h, "  CS= ", 7);
        std::memcpy(h + 6, kTraceCells.hex[cs], 4);
        std::memcpy(h + 8, "  CS Error ", 12);
        h += 19;
        if (n >= 2) {
            std::memcpy(h, kTraceCells.hex[wire[(n - 2) * S]], 4);  // the received one, as on the wire
            h += 2;
        }
        std::memcpy(h, "   ", 4);
        h += 3;
    }
    if (m >= 2 && pb[1] == 0x12) {
        analysis.SetCursor(h);
        PutCommandLabel(analysis, std::string_view(reinterpret_cast<const char*>(pb), m));
    } else {
        const TextCell& label = m >= 2 ? kLabels.cell[pb[1]] : kLabels.cell[0x55];
        std::memcpy(h, label.text, sizeof label.text);
        analysis.SetCursor(h + label.len);
    }
}

}  // namespace qx
