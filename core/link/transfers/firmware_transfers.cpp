/*
 * Writes firmware into a device in two ways, and records what each way did. The update runs
 * through the device's running firmware. `WriteFirmware` guards `execWriteFirmware`, which
 * connects, reads and checks the identity, and applies the size plan. It then raises the baud
 * rate, opens the download, sends the blocks (collapsing runs of empty blocks into skip frames),
 * ends with the vector table and drops back to 19200. The flash runs through the boot loader:
 * `FlashFirmware` checks the identity when the device answers, decides whether the parameter block
 * is erased, and then runs `BootFlash` attempts until one succeeds or the user or the attempt
 * limit stops it. The counters (NAK repeats, blocks taken, unconfirmed vectors, flash effect) are
 * reset at the start of each public call and read afterwards through the header's accessors.
 */
#include "link/transfers/firmware_transfers.h"

#include <algorithm>

#include "link/frame.h"
#include "link/transfers/firmware_messages.h"
#include "link/transfers/text_messages.h"
#include "link/transfers/transfer_messages.h"
#include "model/firmware_string.h"

namespace qx {

using namespace fwlink;

namespace {
// The wait for the device's ACK after each block frame and after the vector table.
constexpr int kAckTimeoutMs = 2000;
constexpr int kSkipFrom = 2;  // skip frames from this device release on, for runs of at least 2 blocks

// `block` must lie wholly inside the image. The block counts as empty only if every one of its
// `kFirmwareBlockLen` bytes is 0xFF.
bool BlockEmpty(const FirmwareImage& fw, int block) {
    const auto from = fw.image.begin() + static_cast<std::ptrdiff_t>(block) * kFirmwareBlockLen;
    return std::all_of(from, from + kFirmwareBlockLen, [](std::uint8_t b) { return b == 0xFF; });
}
}  // namespace

// Layout: STX, length, command, data, ETX, checksum, so `size` + 5 bytes in all. The length byte
// is `size` + 3, which must fit in a byte. With 128 data bytes it is 131 (0x83); with the 2 count
// bytes of a skip frame it is 5. The checksum covers the `size` + 3 bytes from the length byte
// through ETX.
Bytes FirmwareFrame(std::uint8_t cmd, const std::uint8_t* data, std::size_t size) {
    Bytes f(size + 5);
    f[0] = kStx;
    f[1] = static_cast<std::uint8_t>(size + 3);
    f[2] = cmd;
    std::copy_n(data, size, f.begin() + 3);
    f[size + 3] = kEtx;
    f[size + 4] = FrameChecksum(f.data() + 1, size + 3);
    return f;
}

// The count is sent high byte first: 300 becomes 0x01 0x2C. Only the low 16 bits of `count` are
// kept.
Bytes FirmwareSkipFrame(int count) {
    const std::uint8_t c[2]{static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
    return FirmwareFrame(kFwBlockCmd, c, sizeof c);
}

// Counts whole blocks only: a trailing part of the image shorter than a block is never examined.
// If `first` is at or past the last whole block, the result is 0.
int EmptyBlocksFrom(const FirmwareImage& fw, int first) {
    const int blocks = static_cast<int>(fw.image.size() / kFirmwareBlockLen);
    int n = 0;
    while (first + n < blocks && BlockEmpty(fw, first + n)) ++n;
    return n;
}

// Asks only about the fields that differ. The manufacturer and panel question comes only after a
// type mismatch was accepted. Returns true with no dialog when both match.
bool FirmwareTransfers::checkDevice(const TDevInfoRec& source, const TDevInfoRec& target) {
    const Lang l = s_.lang();
    if (source.DeviceType != target.DeviceType &&
        s_.dialogs().Show(DialogKind::YesNo, Fmt(kCheckType, l, target.DeviceName.str(), source.DeviceName.str())) !=
            DialogAnswer::Yes)
        return false;
    if ((source.Hersteller != target.Hersteller || source.Zentrale != target.Zentrale) &&
        s_.dialogs().Show(DialogKind::YesNo, Fmt(kCheckMaker, l, target.Hersteller.str(), target.Zentrale.str(),
                                                 source.Hersteller.str(), source.Zentrale.str())) != DialogAnswer::Yes)
        return false;
    return true;
}

// Reads from address 0. `DecodeFirmwareString` fills `out` from the firmware string, and the build
// the device reported is saved beforehand and put back afterwards, so the decoded value does not
// replace it.
bool FirmwareTransfers::ReadIdentity(TDevInfoRec& out, Progress* pgb) {
    auto cfg = std::make_unique<TDevCfg>();
    if (!s_.link().ReadDeviceInfo(*cfg, 0, pgb)) return false;
    out = cfg->deviceInfo;
    const std::string build = out.Build.str();
    DecodeFirmwareString(out, out.szFirmware.view(), cat_, s_.lang());
    out.Build = build;
    return true;
}

// Works through the notices in plan order. An Ask notice stops on any answer but Yes. Every other
// notice is shown as a warning, and a Refuse notice stops after its warning. Any other step lets
// the update continue.
bool FirmwareTransfers::SizeChecks(const SizePlan& plan) {
    for (const SizeNotice& n : plan.notices) {
        const std::string text = n.text->in(s_.lang());
        if (n.step == SizeStep::Ask) {
            if (s_.dialogs().Show(DialogKind::YesNo, text) != DialogAnswer::Yes) return false;
            continue;
        }
        s_.dialogs().Warning(text);
        if (n.step == SizeStep::Refuse) return false;
    }
    return true;
}

// The start command needs a data answer within 4000 ms. Only after that does it send the ACK; a
// NAK or a timeout is shown as a COM error.
bool FirmwareTransfers::StartDownload() {
    DeviceLink& link = s_.link();
    link.MyComWrite(link.BuildCmdFrame(kFwStartCmd, 0), "Write Firmware ");
    Bytes answer;
    const TCmdResult r = link.ReadAnswer(answer, 4000);
    if (r != CmdDataOk) {
        link.ShowComError(r, "ERROR Write Firmware ");
        return false;
    }
    link.SendAck();
    return true;
}

// `nakRepeats_` is reset only by `WriteFirmware`, so the 100 repeats are a budget for the whole
// update, not for each frame. Any result other than NAK, a timeout for instance, is returned at
// once with no repeat.
TCmdResult FirmwareTransfers::SendAcked(const Bytes& frame) {
    DeviceLink& link = s_.link();
    link.MyComWrite(frame, "BLOCK FW");
    TCmdResult r = link.WaitForAck(kAckTimeoutMs);
    while (r == CmdNak && nakRepeats_ < kMaxFirmwareNakRepeats) {
        ++nakRepeats_;
        link.MyComWrite(frame, "BLOCK FW");
        r = link.WaitForAck(kAckTimeoutMs);
    }
    return r;
}

// Sends the 'J' end command and waits up to 500 ms for an ACK, but the result is not checked.
void FirmwareTransfers::EndDownload(const std::string& label) {
    s_.link().MyComWrite(s_.link().BuildCmdFrame('J', 0), label);
    s_.link().WaitForAck(500);
}

// `v` is the index of the next block to send. A skip frame needs a run of at least 2 empty blocks,
// a device release of 2 or higher, and the run must end before `lastBlock`. Example: blocks 10 to
// 14 empty, `lastBlock` 20, release 2: at `v` = 10 the run is 5, 15 ≤ 20, so one skip frame with
// count 5 is sent and `v` becomes 15. A run that reaches `lastBlock` is sent block by block.
bool FirmwareTransfers::SendBlocks(const FirmwareImage& fw, int lastBlock, int release, Progress* pgb) {
    for (int v = 0; v <= lastBlock;) {
        TransferSteps::Position(pgb, v);
        const int empty = EmptyBlocksFrom(fw, v);
        int next = v + 1;
        Bytes frame;
        if (empty >= 2 && release >= kSkipFrom && v + empty <= lastBlock) {
            frame = FirmwareSkipFrame(empty);
            next = v + empty;
            s_.Post('D', "DBG4004 COM WRITE Empty Blocks ****** >" + std::to_string(empty) + "< ");
        } else {
            frame = FirmwareFrame(kFwBlockCmd, fw.image.data() + static_cast<std::size_t>(v) * kFirmwareBlockLen,
                                  kFirmwareBlockLen);
        }
        const TCmdResult r = SendAcked(frame);
        // On a failed frame, `blocksTaken_` keeps the count from before this frame. The block
        // number in the messages is `next`.
        if (r != CmdAck) {
            s_.link().ShowComError(r, "WriteFirmware ACK " + std::to_string(next));
            s_.Post('E', "ERR4052 WriteFirmware Error bei Block " + std::to_string(next));
            EndDownload("DBG8012 cmdCancel Abbruch Firmware schreiben");
            return false;
        }
        // Cancel is checked only after the frame was acknowledged, which is why `blocksTaken_`
        // counts that frame.
        if (s_.ctx().UserCancel()) {
            s_.Post('W', Fmt(kWrn9025, s_.lang(), next));
            EndDownload("WRN9026 cmdCancel Writing texts canceled by user");
            blocksTaken_ = next;
            return false;
        }
        v = next;
        // `blocksTaken_` is the number of blocks from 0 on that the device has confirmed.
        blocksTaken_ = v;
    }
    return true;
}

bool FirmwareTransfers::execWriteFirmware(const std::string& fnFirmware, const FirmwareBytes& file, Progress* pgb) {
    DeviceLink& link = s_.link();
    const Lang l = s_.lang();
    // Anything but an ACK to the connection ends the update before the device is touched.
    if (link.MakeConnection(pgb, true) != CmdAck) return false;
    TDevInfoRec device;
    if (!ReadIdentity(device, pgb)) return false;
    s_.Post('D', "DBG4002 COM Update Firmware >" + fnFirmware + "<");
    // Compares the identity parsed from the file against the device that answered. A declined
    // mismatch ends the update.
    if (!checkDevice(IdentityOfFirmwareFile(fnFirmware, cat_, l), device)) return false;

    TransferSteps::Label(pgb, kInf9052.in(l));
    link.Sleep(10);
    const FirmwareImage fw = ParseFirmwareFile(file);
    const int release = device.devRelease;
    // This debug line is posted only for releases 1 and 2.
    if (release == 1 || release == 2)
        s_.Post('D', "DBG4004 COM Update Firmware Version >" + std::to_string(release) + "<");
    // The plan supplies `lastBlock`. Its notices may still stop the update before anything is
    // sent.
    const SizePlan plan = PlanFirmwareUpdate(fw, release);
    if (!SizeChecks(plan)) return false;

    // The update stops here only when the baud change fails and the user then answers Yes. Any
    // other answer continues at the current speed.
    if (!link.ChangeBaudRate(link.MaxFlashSpeed) &&
        s_.dialogs().Show(DialogKind::YesNo, Fmt(texttransfer::kWrn9076, l, link.actPortName(), link.MaxFlashSpeed)) ==
            DialogAnswer::Yes)
        return false;
    link.Sleep(100);
    link.SendAck();
    TransferSteps::Range(pgb, plan.lastBlock);
    link.MyLog("INF402 Start Firmware Flash Datei >" + fnFirmware + "<");
    // Reset before the start command, so that a start which fails reports 0 blocks in WRN9386.
    blocksTaken_ = 0;
    if (!StartDownload() || !SendBlocks(fw, plan.lastBlock, release, pgb)) {
        // The total is `lastBlock` + 1: with `lastBlock` 99 and 40 blocks confirmed, the warning
        // reads 40 of 100.
        s_.dialogs().Warning(Fmt(kWrn9386, l, blocksTaken_, plan.lastBlock + 1));
        return false;
    }

    // The vector table is also copied into the context's transfer buffer, one block length from
    // its start.
    std::copy(fw.vectors.begin(), fw.vectors.end(), s_.ctx().TransferBuffer.begin() + kFirmwareBlockLen);
    const Bytes vectorFrame = FirmwareFrame(kFwVectorCmd, fw.vectors.data(), fw.vectors.size());
    Bytes logged = vectorFrame;  // without the ID code the table carries
    // Only the log copy is masked. The ID code bytes after STX, length and command, and also the
    // final checksum byte, are replaced by '*'. The device receives `vectorFrame` unchanged.
    std::fill_n(logged.begin() + 3 + kIdCodeInVectors, kIdCodeLen, '*');
    logged.back() = '*';
    link.SendFrame(vectorFrame, "FIXEDVEC", logged);
    // The device starts the new image only after it took the table; a missing ACK leaves that open.
    vectorsUnconfirmed_ = link.WaitForAck(kAckTimeoutMs) != CmdAck;
    // The update still returns true. Callers learn of the missing confirmation through
    // `vectorsUnconfirmed()` and the posted warning.
    if (vectorsUnconfirmed_) s_.Post('W', kWrn9381.in(l));
    link.MyLog("==> WriteFirmware Anzahl Bloecke " + std::to_string(plan.lastBlock + 1));
    if (nakRepeats_ > 0) link.ReportRepeats("Flash", nakRepeats_);
    // Switches back to 19200 only on this successful path. `WriteFirmware` then resets the command
    // baud rate in every case.
    link.ChangeBaudRate("19200");
    link.Sleep(100);
    return true;
}

// The device is left flagged as rebooting, the connection closed and the command baud rate set,
// whether `Guarded` returned true or false.
bool FirmwareTransfers::WriteFirmware(const std::string& fnFirmware, const FirmwareBytes& file, Progress* pgb) {
    if (s_.ctx().progress) s_.ctx().progress->UserCancel = false;
    nakRepeats_ = 0;
    vectorsUnconfirmed_ = false;
    const bool ok =
        s_.Guarded("ERR9086", kErr9086Op, [&] { return execWriteFirmware(fnFirmware, file, pgb); });
    DeviceLink& link = s_.link();
    link.SetRebootActive();
    link.CloseConnectionOk();
    link.SetBaudRate(kBaudCommand);
    return ok;
}

// Erasing is the default. Keeping the parameter block is only possible when the file's release is
// above 3; then either the user is asked (Ask, where Yes keeps) or the option decides. Regardless
// of that choice, a device release below 4 forces erasure. Example: file release 5, Keep chosen,
// device release 3: a warning is shown and the block is erased.
bool FirmwareTransfers::DecideEraseConfig(const TDevInfoRec& file, const TDevInfoRec& device, KeepConfig keep) {
    bool erase = true;
    if (file.devRelease > 3) {
        if (keep == KeepConfig::Ask)
            erase = s_.dialogs().Show(DialogKind::YesNo, kKeepConfig.in(s_.lang())) != DialogAnswer::Yes;
        else
            erase = keep == KeepConfig::Erase;
    }
    if (ReleaseNumber(device.szDevRel.view()) < 4) {
        s_.dialogs().Warning(kTooOldToKeep.in(s_.lang()));
        erase = true;
    }
    return erase;
}

bool FirmwareTransfers::FlashFirmware(const std::string& fName, const FirmwareBytes& file,
                                      const std::string& prozessor, const FlashOptions& options, Progress* pgb) {
    DeviceLink& link = s_.link();
    const Lang l = s_.lang();
    effect_ = {};
    TDevInfoRec device;
    // The device may not answer, for instance when it has no working firmware. The flash still
    // proceeds, but without the identity check and with the parameter block erased.
    const bool answered = ReadIdentity(device, pgb);
    const TDevInfoRec source = IdentityOfFirmwareFile(fName, cat_, l);
    if (answered && !checkDevice(source, device)) return false;
    eraseConfigBlock_ = answered ? DecideEraseConfig(source, device, options.keep) : true;

    // This input, including the parsed image, is built once and reused by every attempt.
    BootFlashInput in{fName, ParseFirmwareFile(file), options.idCode, options.idCodeError, options.headerParams,
                      eraseConfigBlock_, prozessor};
    for (int attempt = 1;; ++attempt) {
        TransferSteps::Label(pgb, "Firmware " + fName);
        s_.Post('D', "DBG4001 COM Flash Firmware >" + fName + "<");
        if (s_.dialogs().Show(DialogKind::OkCancel, kPressBoot.in(l)) != DialogAnswer::Ok) return false;
        const std::int64_t t0 = s_.clock().NowMs();
        // Each attempt runs a fresh `BootFlash`, so its erased and unconfirmed flags describe that
        // attempt only.
        BootFlash flash(env_);
        const bool ok = flash.Run(in, pgb);
        effect_.programmed = ok;
        // The erasure flags accumulate across attempts. `programmed` and the two unconfirmed flags
        // reflect only the last attempt.
        effect_.memoryErased = effect_.memoryErased || flash.MemoryErased();
        effect_.configErased = effect_.configErased || flash.ConfigErased();
        effect_.paramsUnconfirmed = ok && flash.ParamsUnconfirmed();
        effect_.endUnconfirmed = ok && flash.EndUnconfirmed();
        const std::string done = Fmt(kInf9043, l, static_cast<int>((s_.clock().NowMs() - t0) / 1000));
        link.MyLog("==> " + done);
        s_.Post('I', done);
        link.SetBaudRate(kBaudCommand);
        if (!ok) s_.dialogs().Error(flash.ErrorText());
        link.MyComClose();
        if (ok) return true;
        // A limit of 0 means unlimited. With a limit of 2, the second failure returns false
        // without asking ERR9030.
        if (options.maxAttempts > 0 && attempt >= options.maxAttempts) return false;
        if (s_.dialogs().Show(DialogKind::YesNo, kErr9030.in(l)) != DialogAnswer::Yes) return false;
    }
}

}  // namespace qx
