/*
 * Drives one boot-mode flash run over the device link. Run opens the port at the start baud rate
 * and exchanges sync bytes. It then sends the start command and chains ReadLineSize,
 * SelectAndSetUp, StartProgramming, Erase and Program, stopping at the first step that returns
 * false. Each failing step goes through Fail, which keeps the text for ErrorText and logs it. The
 * line size read from the device decides how ProgramLines cuts every buffer, and the processor
 * chosen during selection decides how many blocks Erase clears. The erased and unconfirmed flags
 * record how far the device was changed.
 */
#include "link/transfers/boot_flash.h"

#include <algorithm>
#include <cstdio>

#include "link/transfers/firmware_messages.h"

namespace qx {

using namespace fwlink;

namespace {
// Number of sync bytes Initialise sends before it reports ERR9007.
constexpr int kSyncAttempts = 5;
constexpr int kInitSteps = 30;
// Largest line size accepted from the device; ReadLineSize also rejects zero.
constexpr int kMaxLineSize = 4096;
// The erase command carries one byte after its length: the block number or kEraseEnd.
constexpr std::uint8_t kEraseBlockLen = 0x01;

// Two upper-case hex digits of the low byte, for log and error texts: block 69 gives "45".
std::string Hex(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

const char* AreaLabel(boot::Area a) {
    switch (a) {
        case boot::Area::Program: return "Flash Prog";
        case boot::Area::Data: return "Flash Data";
        case boot::Area::Vector: return "Flash Vekt";
    }
    return "Flash";
}

// The vector table carries the ID code; the transfer log shows stars in its place.
Bytes MaskedVectorLine(Bytes cmd) {
    // The vector buffer's first half is 0xFF padding, so the code sits past 5 bytes of command and
    // address, that padding and kIdCodeInVectors. Lines too short to hold it are not starred.
    constexpr std::size_t kAt = 5 + kVectorTableLen + kIdCodeInVectors;  // command, address, first half
    if (cmd.size() >= kAt + kIdCodeLen) std::fill_n(cmd.begin() + kAt, kIdCodeLen, '*');
    // The check byte is starred as well, because it is computed over the code bytes.
    cmd.back() = '*';
    return cmd;
}

// Lines made only of 0xFF are skipped; erased flash already holds that value.
bool AllErased(const std::uint8_t* p, std::size_t n) {
    return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0xFF; });
}
}  // namespace

// Always returns false, so callers can write `return Fail(...)`.
bool BootFlash::Fail(const std::string& text) {
    errorText_ = text;
    s_.link().MyLog("==> " + text);
    return false;
}

// True only when the acknowledgement is CmdAck; a NAK, other answer or timeout gives false.
bool BootFlash::Send(const Bytes& cmd, const std::string& label, int ackTimeoutMs) {
    s_.link().MyComWrite(cmd, label);
    return s_.link().WaitForAck(ackTimeoutMs) == CmdAck;
}

bool BootFlash::ByteWithin(std::uint8_t& b, int timeoutMs) { return s_.link().WaitForChar(b, timeoutMs) == CmdAck; }

bool BootFlash::Initialise(Progress* pgb) {
    DeviceLink& link = s_.link();
    TransferSteps::Label(pgb, kLblInit.in(s_.lang()));
    TransferSteps::Range(pgb, kInitSteps);
    if (!link.ComOpenQuelix()) return Fail(kErr9007.in(s_.lang()));
    // Sync runs at the start rate; SelectAndSetUp switches to the fast rate later.
    link.SetBaudRate(boot::kBaudStart);
    for (int i = 1; i <= kSyncAttempts; ++i) {
        TransferSteps::Position(pgb, i);
        link.MyComWrite(Bytes{boot::kSync}, "Adjustment Baud Rate");
        // Each attempt waits 100 ms in total. `left` is recomputed from the deadline, so stray
        // bytes that are not kSync do not extend the wait.
        const std::int64_t deadline = s_.clock().NowMs() + 100;
        // Starts at 0xFF rather than kSync, so an attempt with no answer at all is not taken for a
        // sync.
        std::uint8_t b = 0xFF;
        for (std::int64_t left = 100; left > 0; left = deadline - s_.clock().NowMs())
            if (!ByteWithin(b, static_cast<int>(left)) || b == boot::kSync) break;
        if (b == boot::kSync) return true;
    }
    return Fail(kErr9007.in(s_.lang()));
}

bool BootFlash::ReadLineSize() {
    DeviceLink& link = s_.link();
    // The answer frame is kLineSizeAnswer, a length byte, that many data bytes and a check byte,
    // so its full size is answer[1] + 3. Bytes that arrive before the answer code are dropped.
    link.MyComWrite(Bytes{boot::kLineSizeQuery}, "I402 Read Write Line Size");
    const std::int64_t deadline = s_.clock().NowMs() + 2000;
    Bytes answer;
    std::uint8_t b = 0;
    for (std::int64_t left = 2000; left > 0 && ByteWithin(b, static_cast<int>(left));
         left = deadline - s_.clock().NowMs()) {
        if (answer.empty() && b != boot::kLineSizeAnswer) continue;
        answer.push_back(b);
        if (answer.size() >= 2 && answer.size() == static_cast<std::size_t>(answer[1]) + 3u) break;
    }
    // At least 5 bytes, because the size sits in bytes 2 and 3. For example 37 02 01 00 plus sum
    // has size 5 = 2 + 3 and gives 0x0100 = 256. The check byte must equal BootSum over the
    // preceding bytes.
    const bool whole = answer.size() >= 5 && answer.size() == static_cast<std::size_t>(answer[1]) + 3u &&
                       boot::BootSum(answer.data(), answer.size() - 1) == answer.back();
    if (!whole) {
        link.MyLog("TIMEOUT 1");
        return Fail(kErr9009.in(s_.lang()));
    }
    writeLineSize_ = answer[2] << 8 | answer[3];
    if (writeLineSize_ < 1 || writeLineSize_ > kMaxLineSize) return Fail(kErr9009.in(s_.lang()));
    return true;
}

bool BootFlash::SelectAndSetUp() {
    DeviceLink& link = s_.link();
    const std::string size = std::to_string(writeLineSize_);
    // RX63N is tried first and RX63NF only after it is refused. The processor whose selection is
    // acknowledged sets cpu_, which Erase uses for its block counts.
    if (Send(boot::SelectCommand(boot::kCodeRX63N), "I403 Selection Device RX63N " + size, 2000))
        cpu_ = boot::Cpu::RX63N;
    else if (Send(boot::SelectCommand(boot::kCodeRX63NF), "I403 Selection Device RX63NF " + size, 2000))
        cpu_ = boot::Cpu::RX63NF;
    else
        return Fail(kErr9010.in(s_.lang()));
    if (!Send(boot::Command({boot::kClockMode, 0x01, 0x00}), "I404 Selection ClockMode", 2000))
        return Fail(kErr9011.in(s_.lang()));
    if (!Send(boot::BitRateCommand(), "I405 Setting Baud Rate", 2000)) return Fail(kErr9012.in(s_.lang()));
    // The pauses put distance between the acknowledged bit-rate command at the old rate and the
    // first byte at the new rate. The ACK sent next must be acknowledged at the new rate for setup
    // to pass.
    link.Sleep(100);
    link.SetBaudRate(boot::kBaudFast);
    link.Sleep(200);
    if (!Send(Bytes{kAck}, "I406 ACK of Baud Rate", 2000)) return Fail(kErr9013.in(s_.lang()));
    return true;
}

bool BootFlash::StartProgramming(const BootFlashInput& in) {
    DeviceLink& link = s_.link();
    link.Sleep(100);
    std::uint8_t b = 0;
    bool answered = false;
    // kProgStart is sent at most twice. The loop stops as soon as any byte comes back, and that
    // byte decides the next step.
    for (int send = 0; send < 2 && !answered; ++send) {
        link.MyComWrite(Bytes{boot::kProgStart}, "I407 Start of Programming");
        answered = ByteWithin(b, 2000);
    }
    if (!answered) return Fail(kErr9014.in(s_.lang()));
    if (b == boot::kAskIdCode) {
        // The processor asks for an ID code the caller does not have, so the caller's own text is
        // reported.
        if (!in.idCode) return Fail(in.idCodeError);
        Bytes cmd(2 + kIdCodeLen);
        cmd[0] = boot::kIdCode;
        cmd[1] = static_cast<std::uint8_t>(kIdCodeLen);
        std::copy(in.idCode->begin(), in.idCode->end(), cmd.begin() + 2);
        cmd = boot::WithSum(std::move(cmd));
        // The code never reaches the transfer log.
        Bytes logged(cmd.size(), '*');
        logged[0] = cmd[0];
        logged[1] = cmd[1];
        link.SendFrame(cmd, "I408 Write ID Code", logged);
        if (!ByteWithin(b, 2000)) return Fail(kErr9015.in(s_.lang()));
    }
    // Whether or not an ID code was exchanged, the last byte read must be kProgReady.
    if (b != boot::kProgReady) return Fail(kErr9016.in(s_.lang()));
    return true;
}

bool BootFlash::Erase(bool configBlock, Progress* pgb) {
    const int blocks = boot::ProgramBlocks(cpu_);
    TransferSteps::Label(pgb, kLblErase.in(s_.lang()));
    // The range is blocks - 1 because positions run from 0; RX63N erases blocks 0..53.
    TransferSteps::Range(pgb, blocks - 1);
    if (!Send(Bytes{boot::kErasePrepare}, "I408 Start Delete memory", 1000)) return Fail(kErr9017.in(s_.lang()));
    const auto eraseBlock = [&](int block) {
        // Set before the first erase command goes out, so even a failed first erase counts as
        // possibly erased.
        memoryErased_ = true;
        return Send(boot::Command({boot::kEraseBlock, kEraseBlockLen, static_cast<std::uint8_t>(block)}),
                    "I408 Lösche Block " + std::to_string(block) + "  " + Hex(block) + "H", 1000);
    };
    for (int block = 0; block < blocks; ++block) {
        TransferSteps::Position(pgb, block);
        if (!eraseBlock(block)) return Fail(Fmt(kErr9018, s_.lang(), Hex(block)));
    }
    const int config = boot::ConfigBlock(cpu_);
    // Records the request before the erase is tried; RX63N then erases block 69, shown as "45H".
    configErased_ = configBlock;
    if (configBlock && !eraseBlock(config)) return Fail(Fmt(kErr9019, s_.lang(), Hex(config)));
    // The answer to the end-of-erase command is not checked; Erase succeeds regardless.
    Send(boot::Command({boot::kEraseBlock, kEraseBlockLen, boot::kEraseEnd}), "I408 End Delete memory", 1000);
    return true;
}

bool BootFlash::ProgramLines(boot::Area area, const FirmwareBytes& buf, Progress* pgb) {
    DeviceLink& link = s_.link();
    // Clears an earlier cancel so that it does not stop this area at its first line.
    if (s_.ctx().progress) s_.ctx().progress->UserCancel = false;
    const std::size_t size = static_cast<std::size_t>(writeLineSize_);
    // Rounded up, and the last line is padded with 0xFF. For example 1000 bytes with a line size
    // of 256 give 4 lines, the last carrying 232 data bytes.
    const std::size_t lines = (buf.size() + size - 1) / size;
    link.MyLog("*** Blockanzahl >" + std::to_string(lines) + "<");
    TransferSteps::Range(pgb, static_cast<int>(lines));
    FirmwareBytes line(size);
    for (std::size_t k = 0; k < lines; ++k) {
        const std::size_t o = k * size;
        std::fill(line.begin(), line.end(), 0xFF);
        std::copy_n(buf.begin() + static_cast<std::ptrdiff_t>(o), std::min(size, buf.size() - o), line.begin());
        if (!AllErased(line.data(), size)) {
            const std::uint32_t address = boot::LineAddress(area, static_cast<std::uint32_t>(o));
            const Bytes cmd = boot::ProgramCommand(address, line.data(), size);
            link.SendFrame(cmd, AreaLabel(area), area == boot::Area::Vector ? MaskedVectorLine(cmd) : cmd);
            link.Sleep(10);
            // Returns false without Fail; Program turns this into the error text of its area.
            if (link.WaitForAck(2000) != CmdAck) return false;
        }
        // Cancel is checked after every line, including skipped ones. The warning carries the
        // index of the last line handled.
        if (s_.ctx().UserCancel()) {
            link.ShowComError(CmdUserCancel, "WriteFirmware ACK " + std::to_string(k));
            s_.Post('W', Fmt(kWrn9003, s_.lang(), static_cast<int>(k)));
            return false;
        }
        TransferSteps::Position(pgb, static_cast<int>(k));
    }
    return true;
}

bool BootFlash::Program(const BootFlashInput& in, Progress* pgb) {
    const Lang l = s_.lang();
    TransferSteps::Label(pgb, kLblLoad.in(l));
    if (!Send(Bytes{boot::kUserArea}, "CMD Prepare to Write to User Area", 2000)) return Fail(kErr9020.in(l));
    TransferSteps::Label(pgb, "COM Flash Firmware");
    // Only the first transferLen bytes of the image are programmed.
    const FirmwareBytes image(in.fw.image.begin(), in.fw.image.begin() + static_cast<std::ptrdiff_t>(in.fw.transferLen));
    if (!ProgramLines(boot::Area::Program, image, pgb)) return Fail(kErr9021.in(l));
    s_.Post('D', "DBG4206 FLASH Firmware OK");

    TransferSteps::Label(pgb, "COM Flash Vektor Table");
    // The vectors go into the second half of a buffer twice the table's length. Lines falling
    // wholly in the 0xFF first half are skipped.
    FirmwareBytes vectors(2 * kVectorTableLen, 0xFF);
    std::copy(in.fw.vectors.begin(), in.fw.vectors.end(), vectors.begin() + kVectorTableLen);
    if (!ProgramLines(boot::Area::Vector, vectors, pgb)) return Fail(kErr9022.in(l));
    s_.Post('D', kDbg9002.in(l));

    if (in.eraseConfigBlock) {
        TransferSteps::Label(pgb, "Flash Standard Parameter");
        // A failure here does not fail the run; it only sets paramsUnconfirmed_. The file's own
        // standard parameters are used when it has them, otherwise headerParams.
        paramsUnconfirmed_ = !ProgramLines(boot::Area::Data, in.fw.hasStdParams ? in.fw.stdParams : in.headerParams, pgb);
    }
    const std::uint32_t end = boot::kEndAddress;
    // A program command addressed to kEndAddress, sent big-endian with its check byte. Its
    // acknowledgement only sets endUnconfirmed_, and Program returns true either way.
    Bytes endCmd{boot::kProgram, static_cast<std::uint8_t>(end >> 24), static_cast<std::uint8_t>(end >> 16),
                 static_cast<std::uint8_t>(end >> 8), static_cast<std::uint8_t>(end)};
    endUnconfirmed_ = !Send(boot::WithSum(std::move(endCmd)), "Load END Programmblock ", 2000);
    s_.Post('D', kDbg9003.in(l));
    return true;
}

bool BootFlash::Run(const BootFlashInput& in, Progress* pgb) {
    errorText_.clear();
    s_.Post('D', kDbg9001.in(s_.lang()));
    if (!Initialise(pgb)) return false;
    DeviceLink& link = s_.link();
    link.MyLog("INF400 Firmware Flash Datei >" + in.fileName + "<");
    link.MyComWrite(Bytes{boot::kStart}, "I401 Start BOOT CMD");
    std::uint8_t b = 0;
    // Either start answer is accepted.
    if (!ByteWithin(b, 1000) || (b != boot::kStartOk && b != boot::kStartOkAlt))
        return Fail(kErr9008.in(s_.lang()));
    // Short-circuits, so later steps run only after every earlier one succeeded.
    return ReadLineSize() && SelectAndSetUp() && StartProgramming(in) && Erase(in.eraseConfigBlock, pgb) &&
           Program(in, pgb);
}

}  // namespace qx
