#pragma once
// zelvarQ block: the 544-byte write stream (command 'n') with its length checks and CRC, and the
// tagged answers of the read (command 'N').
#include <memory>

#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx::blocks {

inline constexpr std::size_t kZelvarQStreamSize = 544;
inline constexpr std::size_t kZelvarQMarkerAt = 541;  // 0x55
inline constexpr std::uint8_t kZelvarQMarker = 0x55;
inline constexpr std::size_t kZelvarQCrcAt = 542;
inline constexpr int kZelvarQMaxItems = 22;

struct ZelvarQStream {
    Bytes bytes;            // 544 bytes
    std::uint16_t crc = 0;  // of bytes 0..541, also the record's CSzelvarQ after a write
};

// Tests the text lengths in their fixed order; the first text too long gives FieldTooLong with
// its label and limit, and no stream.
Decoded<ZelvarQStream> BuildZelvarQStream(const TCfgZelvarQ& rec);
// The stream with every text cut to its slot, for comparing checksums of read data.
ZelvarQStream ZelvarQStreamUnchecked(const TCfgZelvarQ& rec);

// Secret slots of the stream (project password, mobile password, PIN).
std::span<const ByteRange> ZelvarQStreamSecrets();
// Tags whose value is a secret.
bool ZelvarQSecretTag(std::uint8_t tag);

// The outcome of a whole read: a fresh record the caller copies only if it wants to.
struct ZelvarQReadResult {
    TCfgZelvarQ record;        // CSzelvarQ: the CRC of the data read, or -1 when damaged / none
    bool hasVersion = false;   // 'A' carried a zelvarQ version; else WRN0420 ("no data")
    bool damaged = false;      // items were dropped: WRN9050, the caller decides whether to keep it
    bool checksumMismatch = false;  // the device's checksum differs from the data: WRN9051
    int deviceChecksum = -1;   // from 'V'; -1 when none came
    BlockError stopError;      // ERR9051 / ERR9052 when the device refused
};

// Takes the 'N' answers one by one; pure, no I/O.
class ZelvarQReader {
public:
    ZelvarQReader();
    TaggedStep Take(ByteSpan answer);  // answer: LEN through CS
    ZelvarQReadResult Finish() const;

private:
    ZelvarQReadResult r_;
    int count_ = 0;
    bool gotChecksum_ = false;
};

// The device's answers (data bytes: tag, value) for a record, 'A' first and 'W' last.
std::vector<Bytes> ZelvarQAnswerData(const TCfgZelvarQ& rec, std::uint16_t checksum);
// The answer that ends the read: a frame without address or data (LEN through CS, 4 bytes).
Bytes ZelvarQEndAnswer();

// Warnings and messages of a finished read (UTF-8, in this order; empty ones left out):
// WRN9051 / WRN9050 dialogs. WRN0420 and ERR905x are the caller's (device address, stop).
std::vector<std::string> ZelvarQWarningTexts(const ZelvarQReadResult& r, Lang lang);
// "WRN0420 COM device %d  >zelvarQ< configuration has no data available".
std::string ZelvarQNoDataText(int devAdr, Lang lang);

}  // namespace qx::blocks
