#pragma once
// Reading and writing the message texts of one device: the text memory at the fast speed, read back
// entry by entry, written as raw 128-byte blocks. Every path leaves the port at 19200.
#include <array>
#include <string>

#include "link/transfers/transfer_steps.h"
#include "model/language.h"
#include "model/records.h"

namespace qx {

// What a text read found beside its result.
struct TextReadReport {
    bool headerSeen = false;  // the device announced texts ("TXT")
    bool cancelled = false;
    int announced = 0;
    int read = 0;
    // Everything the device announced came: a read that ended early still returns true.
    bool complete() const { return !cancelled && (!headerSeen || read == announced); }
};

// "WRN9241 ... incomplete: %d of %d texts" for a read that is not complete (what came, what was
// announced, and that saving it as the device's list would lose the rest); empty for a complete one.
std::string IncompleteReadText(const TextReadReport& rep, Lang lang);

struct TextWriteReport {
    std::array<int, 3> count{};  // alarm, fault and disablement entries written
    int nakRepeats = 0;
    int blocks = 0;              // blocks confirmed
    int droppedLines = 0;        // third lines a two-line format left out
    int cutLines = 0;            // lines cut to the format's width
    int skipped = 0;             // entries left out: the image had no room for them
    // The device shows less than the project holds (the warnings said where).
    bool linesLost() const { return droppedLines > 0 || cutLines > 0; }
};

class TextTransfers {
public:
    static constexpr int kMaxNakRepeats = 100;  // per write; the next NAK ends it

    explicit TextTransfers(TransferEnv env) : env_(env), s_(env) {}

    // Configuration and information into myDeviceData.cfg, then FatTexte and SysTexte replaced by
    // the device's. A cancelled read keeps what came so far and still returns true.
    bool ReadTexte(TDeviceData& myDeviceData, int devAdr, Progress* pgb, TextReadReport* report = nullptr);
    bool WriteTexte(const TDeviceData& myDeviceData, int devAdr, Progress* pgb, TextWriteReport* report = nullptr);

private:
    bool ExecReadTexte(TDeviceData& dev, int devAdr, Progress* pgb, TextReadReport& rep);
    bool ReadEntries(TDeviceData& dev, int devAdr, Progress* pgb, TextReadReport& rep);
    void ReadWarnings(const TextReadReport& rep);
    bool ExecWriteTexte(const TDeviceData& dev, int devAdr, Progress* pgb, TextWriteReport& rep);
    bool BuildImage(const TDeviceData& dev, const TDevCfg& info, TextWriteReport& rep);
    bool SendBlocks(Progress* pgb, TextWriteReport& rep);
    // 'E', again only after a NAK; false without an ACK (the device was told to end).
    bool RequestEntry(int devAdr);
    // False when the port cannot go faster and the user chose to stop.
    bool ToFastSpeed();
    std::string Seconds(std::int64_t since) const;

    TransferEnv env_;
    TransferSteps s_;
};

}  // namespace qx
