/*
 * Reads the device's message texts into a project's lists and writes them back, both over
 * DeviceLink inside a guarded operation. A read gets the device information, switches to the flash
 * speed, then requests one entry at a time until an end answer arrives; the header it meets on the
 * way gives the text format and the announced count. A write checks capacity, reads the device
 * information, builds the text memory image into the shared TransferBuffer, sends the 'e' command,
 * then sends fixed-size 'G' frames with NAK repeats and an end frame. Both send a closing 'J' or
 * end frame, close the connection, and copy their report to the caller even when they fail.
 */
#include "link/transfers/text_transfers.h"

#include <algorithm>
#include <memory>

#include "link/blocks/text_entry.h"
#include "link/blocks/text_memory_image.h"
#include "link/transfers/block_transfers.h"
#include "link/transfers/text_messages.h"
#include "model/codepage.h"
#include "model/message_text_rules.h"

namespace qx {

using namespace texttransfer;

namespace {
// Type byte of every text data frame, and of the end frame sent after the last block.
constexpr std::uint8_t kTextBlock = 'G';

// "12/3, 14/1, ..." of the first rows, "..." when there were more.
std::string Places(const blocks::TextLineLosses& losses) {
    // Each place is converted from code page 1252 and joined with ", ". If rows is 5 but only 3
    // places are listed, ", ..." is appended.
    std::string out;
    for (const std::string& p : losses.places) out += (out.empty() ? "" : ", ") + Cp1252ToUtf8(p);
    if (static_cast<std::size_t>(losses.rows) > losses.places.size()) out += ", ...";
    return out;
}
constexpr std::uint8_t kBlockLen = 0x83;  // LEN of a text block frame: no address
}  // namespace

// Whole seconds by integer division, so 2999 ms elapsed gives "1" only at 1000–1999 and "2" here.
std::string TextTransfers::Seconds(std::int64_t since) const {
    return std::to_string((s_.clock().NowMs() - since) / 1000);
}

bool TextTransfers::ToFastSpeed() {
    DeviceLink& link = s_.link();
    // If the port takes the flash speed, no question is asked.
    if (link.ChangeBaudRate(link.MaxFlashSpeed)) return true;
    const std::string q = Fmt(kWrn9076, s_.lang(), link.actPortName(), link.MaxFlashSpeed);
    // Only Yes (cancel the transfer) gives false; any other answer goes on at the current speed.
    return s_.dialogs().Show(DialogKind::YesNo, q) != DialogAnswer::Yes;
}

// ------------------------------------------------------------------------------------------ read

std::string IncompleteReadText(const TextReadReport& rep, Lang lang) {
    // An empty string means nothing to warn about, so callers can test for empty.
    if (rep.complete()) return {};
    return Fmt(kWrn9241, lang, rep.read, rep.announced, (rep.cancelled ? kWhyCancelled : kWhyEndedEarly).in(lang));
}

bool TextTransfers::ReadTexte(TDeviceData& dev, int devAdr, Progress* pgb, TextReadReport* report) {
    TextReadReport rep;
    bool ok = false;
    // `ok` is set only inside the lambda, so it stays false unless the lambda runs through to the
    // assignment.
    s_.Guarded("ERR9084", kOpRead, [&] { return ok = ExecReadTexte(dev, devAdr, pgb, rep); });
    // The connection is closed and the report copied on every outcome, so a failed read still
    // hands over its partial counts.
    s_.link().CloseConnectionOk();
    if (report) *report = rep;
    return ok;
}

// The device moves on to its next entry with every 'E' it takes, so the request goes again only after
// a NAK (not taken). A missing ACK is waited for as long as the three tries would take in all: a second
// request to a device that answers late would skip an entry, and after a lost answer nobody can tell
// which entry the device stands at, so the read ends there.
bool TextTransfers::RequestEntry(int devAdr) {
    static constexpr const char* kLabels[] = {"READTEXT ", "REPEAT 1 ", "REPEAT 2 "};
    // A single wait of 2500 ms per try, covering the time all three tries would take together.
    static constexpr int kAckWaitMs = 500 + 1000 + 1000;
    DeviceLink& link = s_.link();
    const Bytes frame = link.BuildCmdFrame('E', devAdr);
    TCmdResult r = CmdNak;
    // Only a NAK leads to another try; a timeout or any other result leaves the loop after the
    // first wait.
    for (int i = 0; i < 3 && r == CmdNak; ++i) {
        link.MyComWrite(frame, kLabels[i]);
        r = link.WaitForAck(kAckWaitMs);
    }
    if (r == CmdAck) return true;
    link.MyComWrite(link.BuildCmdFrame('J', devAdr), "DBG8004 cmdCancel Abbruch Texte auslesen ");
    link.ShowComError(r, "ReadMessages Repeat 3");
    return false;
}

bool TextTransfers::ReadEntries(TDeviceData& dev, int devAdr, Progress* pgb, TextReadReport& rep) {
    DeviceLink& link = s_.link();
    const Lang l = s_.lang();
    // Both lists are cleared before the first request, so a read that fails midway leaves them
    // partly filled.
    dev.SysTexte.clear();
    dev.FatTexte.clear();
    const std::int64_t start = s_.clock().NowMs();
    TransferSteps::Label(pgb, Fmt(kInf9035, l, devAdr));
    TransferSteps::Range(pgb, 0);
    blocks::TextListBuilder lists(dev.FatTexte, dev.SysTexte);
    // Entries that arrive before a header are decoded with no format.
    int format = blocks::kTextFormatNone;
    for (bool more = true; more;) {
        // The position moves only once a header has announced a count; until then the range stays
        // 0.
        if (rep.announced > 0) TransferSteps::Position(pgb, rep.read);
        Bytes answer;
        if (!RequestEntry(devAdr) || !link.ReadData(answer, devAdr)) return false;
        // Cancel is checked after an answer has been read, so that answer is thrown away.
        if (s_.ctx().UserCancel()) {
            s_.Post('W', Fmt(kWrn9021, l, rep.read));
            link.MyComWrite(link.BuildCmdFrame('J', 0), kWrn9022.in(l));
            rep.cancelled = true;
            break;
        }
        switch (blocks::ClassifyTextAnswer(answer)) {
            case blocks::TextAnswerKind::End: more = false; break;
            case blocks::TextAnswerKind::Entry:
                lists.Add(blocks::DecodeTextEntry(answer, format));
                ++rep.read;
                break;
            case blocks::TextAnswerKind::Header: {
                const blocks::TextHeader h = blocks::DecodeTextHeader(answer);
                format = h.format;
                // A header whose text is not "TXT" ends the loop without setting headerSeen, so
                // ReadWarnings later reports that there are no texts.
                if (h.text != "TXT") {
                    more = false;
                    break;
                }
                rep.headerSeen = true;
                dev.cfg.msgConf.cTxtformat = static_cast<std::uint8_t>(format);
                rep.announced = h.count;
                TransferSteps::Range(pgb, h.count);
                break;
            }
        }
    }
    s_.Post('I', Fmt(kInf9021, l, devAdr));
    // The log reports the announced count, not the number of entries actually read.
    const std::string secs = Seconds(start), n = std::to_string(rep.announced);
    link.MyLog("==> INF0422 READTEXT beendet nach " + secs + " Sekunden,  " + n + " Texte gelesen");
    s_.Post('I', "INF0422 READTEXT beendet nach " + secs + " Sekunden  " + n + " Texte gelesen");
    return true;
}

void TextTransfers::ReadWarnings(const TextReadReport& rep) {
    const Lang l = s_.lang();
    // No header means no texts. Otherwise the two counts are compared, for example 120 announced
    // and 118 read triggers WRN9053.
    if (!rep.headerSeen) {
        s_.dialogs().Warning(kWrn9052.in(l));
        s_.Post('I', "INF0423 READTEXT Keine Texte im Gerät vorhanden");
    } else if (rep.read != rep.announced) {
        s_.dialogs().Warning(Fmt(kWrn9053, l, rep.announced, rep.read));
    }
}

bool TextTransfers::ExecReadTexte(TDeviceData& dev, int devAdr, Progress* pgb, TextReadReport& rep) {
    DeviceLink& link = s_.link();
    // Its result is ignored, but it can fill dev.cfg before the device information is read.
    BlockTransfers(env_).ReadConfig(dev.cfg, devAdr, pgb);  // what it brings is a bonus, not a condition
    if (link.ComOpenQuelix()) link.SendAck();
    bool read = false;
    if (!link.ReadDeviceInfo(dev.cfg, devAdr, pgb)) {
        // When the device is still connected, its own answer was already reported.
        if (!link.deviceConnected()) link.ShowComError(CmdTimeout, "READ_DevInfo CmdACK ");  // else it said why
    } else if (ToFastSpeed()) {
        link.Sleep(100);
        read = ReadEntries(dev, devAdr, pgb, rep);
    }
    // The end frame and the return to command speed run on every path, including failures.
    link.MyComWrite(link.BuildCmdFrame('J', devAdr), "DBG8014 cmdCancel ENDE Texte auslesen ");
    link.SetBaudRate(kBaudCommand);
    // A read that failed has said why; the count warnings are for reads that ran to their end.
    if (read) ReadWarnings(rep);
    return read;
}

// ------------------------------------------------------------------------------------------ write

bool TextTransfers::WriteTexte(const TDeviceData& dev, int devAdr, Progress* pgb, TextWriteReport* report) {
    TextWriteReport rep;
    bool ok = false;
    s_.Guarded("ERR9085", kOpWrite, [&] { return ok = ExecWriteTexte(dev, devAdr, pgb, rep); });
    s_.link().CloseConnectionOk();
    if (report) *report = rep;
    return ok;
}

bool TextTransfers::BuildImage(const TDeviceData& dev, const TDevCfg& info, TextWriteReport& rep) {
    const Lang l = s_.lang();
    auto& buf = s_.ctx().TransferBuffer;
    const blocks::TextImage img = blocks::BuildTextMemoryImage(
        dev.FatTexte, dev.cfg.msgConf.cTxtformat, blocks::MdFormatOfBuild(info.deviceInfo.Build.view()), buf.size());
    // A three-digit detector stops the write here, before the speed change or any frame is sent.
    if (img.threeDigitDetector) {
        s_.ShowError(kErr9045.in(l));
        return false;
    }
    // A cut line is written all the same: a warning, not a failure of the write.
    for (bool cut : img.cut)
        if (cut) s_.dialogs().Warning(kErr001.in(l));
    // Where the device will show less than the project holds.
    const char* format = FatInputMask(dev.cfg.msgConf.cTxtformat).Text;
    // Lines that the format has no room for; the counts are also copied into the report.
    if (img.droppedLines.lines > 0)
        s_.dialogs().Warning(Fmt(kWrn9244, l, format, img.droppedLines.lines, Places(img.droppedLines)));
    if (img.cutLines.lines > 0)
        s_.dialogs().Warning(Fmt(kWrn9245, l, img.cutLines.lines, format, Places(img.cutLines)));
    rep.droppedLines = img.droppedLines.lines;
    rep.cutLines = img.cutLines.lines;
    rep.skipped = img.skipped;
    if (img.skipped > 0) s_.dialogs().Error(kErr9102.in(l));
    // The end marker follows the image directly, and TransferLen counts both parts.
    const auto end = std::copy(img.bytes.begin(), img.bytes.end(), buf.begin());
    std::copy(std::begin(blocks::kTextEnd), std::end(blocks::kTextEnd), end);
    s_.ctx().TransferLen = img.bytes.size() + sizeof blocks::kTextEnd;
    rep.count = img.count;
    return true;
}

bool TextTransfers::SendBlocks(Progress* pgb, TextWriteReport& rep) {
    DeviceLink& link = s_.link();
    const auto& buf = s_.ctx().TransferBuffer;
    // For example, a TransferLen of exactly 2×kBlockDataLen sends 3 blocks; the third carries only
    // the 0xFF fill from the buffer.
    const std::size_t blocks = s_.ctx().TransferLen / kBlockDataLen + 1;  // a last block even when it ends flush
    Bytes f(kBlockDataLen + 5);
    for (std::size_t k = 0; k < blocks; ++k) {
        f.assign({kStx, kBlockLen, kTextBlock});
        // Clamping to the buffer size makes `n` zero past its end; the resize below then pads the
        // frame with 0xFF.
        const std::size_t at = std::min(k * kBlockDataLen, buf.size());
        const std::size_t n = std::min(kBlockDataLen, buf.size() - at);
        f.insert(f.end(), buf.begin() + static_cast<std::ptrdiff_t>(at), buf.begin() + static_cast<std::ptrdiff_t>(at + n));
        f.resize(3 + kBlockDataLen, 0xFF);
        f.push_back(kEtx);
        // The checksum covers every byte after STX, including ETX.
        f.push_back(FrameChecksum(f.data() + 1, f.size() - 1));
        link.MyComWrite(f, "BLOCK ");
        TCmdResult r = link.WaitForAck(500);
        // nakRepeats counts across all blocks, so kMaxNakRepeats limits the whole write, not each
        // block.
        while (r == CmdNak && rep.nakRepeats < kMaxNakRepeats) {
            ++rep.nakRepeats;
            link.MyComWrite(f, "BLOCK REP");
            r = link.WaitForAck(1000);
        }
        // A timeout, or a NAK after the repeats are used up, ends the write here.
        if (r != CmdAck) {
            link.ShowComError(r, "WriteTexte CmdAck " + std::to_string(k));
            return false;
        }
        // Counts acknowledged blocks; WRN9385 reports this number.
        rep.blocks = static_cast<int>(k + 1);
        TransferSteps::Position(pgb, rep.blocks);
        if (s_.ctx().UserCancel()) {
            s_.Post('W', Fmt(kWrn9023, s_.lang(), static_cast<int>(k)));
            link.MyComWrite(link.BuildCmdFrame('J', 0), kWrn9024.in(s_.lang()));
            link.SetBaudRate(kBaudCommand);  // the device is back at it after the end command
            return false;
        }
    }
    return true;
}

bool TextTransfers::ExecWriteTexte(const TDeviceData& dev, int devAdr, Progress* pgb, TextWriteReport& rep) {
    DeviceLink& link = s_.link();
    const Lang l = s_.lang();
    const TMsgConfData& mc = dev.cfg.msgConf;
    // Capacity is checked before the port is touched: 520 texts against a capacity of 500 is
    // refused with an excess of 20.
    const auto counts = blocks::CountTextEntries(dev.FatTexte);
    const int total = counts[0] + counts[1] + counts[2];
    const int maxMsg = TextCapacity(mc);
    if (total > maxMsg) {
        s_.ShowError(Fmt(kErr9062, l, maxMsg, total - maxMsg));
        return false;
    }
    auto& buf = s_.ctx().TransferBuffer;
    // The fill makes any bytes past the image and end marker, which the last block may carry, read
    // as 0xFF.
    std::fill(buf.begin(), buf.end(), 0xFF);
    const std::int64_t start = s_.clock().NowMs();
    if (link.MakeConnection(pgb, true) != CmdAck) return false;
    auto info = std::make_unique<TDevCfg>();
    if (!link.ReadDeviceInfo(*info, devAdr, pgb)) {
        if (!link.deviceConnected()) link.ShowComError(CmdTimeout, "READ_DevInfo CmdACK ");
        return false;
    }
    // A device whose configuration fields are corrupt may misread the texts: the user decides.
    if (!link.deviceInfoOK(link.LastDeviceInfoAnswer()) &&
        s_.dialogs().Show(DialogKind::YesNo, kWrn9055.in(l)) != DialogAnswer::Yes)
        return false;
    TransferSteps::Label(pgb, Fmt(kInf9050, l, devAdr));
    // Building the image before the speed change means a failure here leaves the port at its
    // current speed.
    if (!BuildImage(dev, *info, rep)) return false;
    link.Sleep(10);
    if (!ToFastSpeed()) return false;
    link.Sleep(100);
    TransferSteps::Range(pgb, static_cast<int>(s_.ctx().TransferLen / kBlockDataLen));
    link.SendAck();
    link.MyComWrite(link.BuildCmdFrame('e', devAdr), "Write Texte ");
    Bytes answer;
    // The same count SendBlocks uses, reported as the total by WRN9385.
    const int blocks = static_cast<int>(s_.ctx().TransferLen / kBlockDataLen + 1);
    // From the 'e' on the device may have started to replace its texts.
    const auto ended = [&] {
        s_.dialogs().Warning(Fmt(kWrn9385, l, rep.blocks, blocks));
        return false;
    };
    // The device must answer the 'e' with data within 4000 ms before any block is sent.
    if (const TCmdResult r = link.ReadAnswer(answer, 4000); r != CmdDataOk) {
        link.ShowComError(r, "WriteTexte DataOK 0");
        return ended();
    }
    if (!SendBlocks(pgb, rep)) return ended();
    s_.WriteEndFrame(kTextBlock, "BLOCK ");
    // A write that left texts out is not "OK": the device holds less than the project.
    if (rep.skipped > 0) {
        const int written = rep.count[0] + rep.count[1] + rep.count[2];
        s_.Post('W', Fmt(kWrn9384, l, rep.skipped, written + rep.skipped));
    } else {
        s_.Post('I', Fmt(kInf9030, l, devAdr));
    }
    const std::string secs = Seconds(start);
    link.MyLog("==> INF0428 WRITETEXT beendet nach " + secs + " Sekunden");
    s_.Post('I', "INF0428 WRITETEXT beendet nach " + secs + " Sekunden");
    if (rep.nakRepeats > 0)
        s_.Post('W', "WRN4003 Flash Anzahl Stoerungen bei Übertragung der Texte " + std::to_string(rep.nakRepeats));
    link.ChangeBaudRate("19200");
    link.SetBaudRate(kBaudCommand);
    return true;
}

}  // namespace qx
