/*
 * Carries a simulated device's firmware over the bus, with every part writing into one shared
 * FirmwareStore. The 'l' handler and a frame hook take an update as 'G' data and skip frames, then
 * a closing 'v' vector frame. The store keeps a block cursor and the last step, so a rejected
 * frame can be taken back. A byte hook runs the boot loader as a state machine. It collects
 * command bytes until the length is known and complete, then answers by state: sync, start, setup,
 * ID code check, then erase and program against the flash.
 */
#include "firmware_device.h"

#include <algorithm>

#include "link/frame.h"
#include "link/link_types.h"

namespace qx::sim {

namespace {

// Frames are LEN, command letter, data from byte 2; this LEN carries one whole block or the vector
// table, a LEN of kSkipFrameLen a two-byte block count.
constexpr std::size_t kBlockFrameLen = 0x83;  // LEN of a data or vector frame
constexpr std::size_t kSkipFrameLen = 5;
constexpr std::uint8_t kFwBlock = 'G', kFwVector = 'v', kFwStart = 'l';

// ---------------------------------------------------------------- update through the running firmware

bool TakeBlockFrame(FirmwareStore& s, const Bytes& f) {
    // A block frame past the last block is not taken; it falls to the skip test, fails on its LEN,
    // and the caller answers NAK.
    const std::size_t blocks = s.image.size() / kFirmwareBlockLen;
    if (f[0] == kBlockFrameLen && s.block < blocks) {
        std::copy(f.begin() + 2, f.begin() + 2 + kFirmwareBlockLen, s.image.begin() + s.block * kFirmwareBlockLen);
        if (s.commitEachBlock) s.memory.StoreUpdateBlock(s.block * kFirmwareBlockLen, f.data() + 2, kFirmwareBlockLen);
        s.lastStep = 1;
        ++s.dataFrames;
        s.block += s.lastStep;
        return true;
    }
    if (f[0] == kSkipFrameLen) {
        // Big-endian count of blocks left at 0xFF: bytes 0x01 0x02 skip 258 blocks. A count of
        // zero or one running past the image end is refused.
        const std::size_t count = static_cast<std::size_t>(f[2]) << 8 | f[3];
        if (count == 0 || s.block + count > blocks) return false;
        s.lastStep = count;
        ++s.skipFrames;
        s.block += count;
        return true;
    }
    return false;
}

// Returns false to let the bus handle the frame normally: outside a download, under four bytes, or
// a letter other than 'G' or 'v'. Otherwise it writes one answer byte and returns true.
bool OnDownloadFrame(SimBus& bus, FirmwareStore& s, const Bytes& f, Bytes& out) {
    if (!s.downloading || f.size() < 4 || (f[1] != kFwBlock && f[1] != kFwVector)) return false;
    // Cleared first, so a frame NAKed below leaves nothing for the rejection callback to take
    // back.
    s.lastStep = 0;
    if (!CheckFrameChecksum(f)) {
        out.push_back(kNak);
        return true;
    }
    if (f[1] == kFwBlock) {
        out.push_back(TakeBlockFrame(s, f) ? kAck : kNak);
        return true;
    }
    if (f[0] != kBlockFrameLen) {
        out.push_back(kNak);
        return true;
    }
    VectorTable vectors{};
    std::copy(f.begin() + 2, f.begin() + 2 + kVectorTableLen, vectors.begin());
    out.push_back(kAck);
    // The firmware keeps the new image and starts it; it listens at the command speed again.
    s.memory.StoreUpdate(s.image, vectors);
    s.downloading = false;
    ++s.updates;
    // The reboot is counted on the device at the port; if no device has that address, only the
    // store's counter moves.
    if (SimDevice* dev = bus.Find(bus.connected())) ++dev->reboots;
    bus.SetLineRateAfterReply(kBaudCommand);
    return true;
}

// ---------------------------------------------------------------- boot loader

class BootLoader {
public:
    BootLoader(SimBus& bus, std::shared_ptr<FirmwareStore> store) : bus_(bus), s_(std::move(store)) {
        if (s_->bootStartActive) Enter();
    }

    // Returns true when the byte belongs to the boot loader and false to hand it on. While Off,
    // only a sync byte between frames wakes it. After the end command, a non-sync byte switches it
    // Off and passes on, while a sync starts a new session. Bytes collect in cmd_ until Needed()
    // gives the full length; then one command runs and the buffer is cleared.
    bool Feed(std::uint8_t b, bool inFrame, Bytes& out) {
        if (state_ == State::Off) {
            if (b != boot::kSync || inFrame) return false;
            Enter();
        } else if (state_ == State::Done && b != boot::kSync) {
            state_ = State::Off;  // RESET started the device: its firmware reads frames again
            return false;
        }
        cmd_.push_back(b);
        const std::size_t need = Needed();
        if (need == 0 || cmd_.size() < need) return true;
        Execute(out);
        cmd_.clear();
        return true;
    }

private:
    enum class State { Off, Sync, Started, BaudAck, Ready, IdCode, Programming, Done };

    void Enter() {
        state_ = State::Sync;
        cmd_.clear();
        ++s_->bootSessions;
        bus_.SetLineRateAfterReply(boot::kBaudStart);
    }

    // Bytes the command in cmd_ has in all; 0 while that is not known yet.
    std::size_t Needed() const {
        switch (cmd_[0]) {
            case boot::kSelectDevice:
            case boot::kClockMode:
            case boot::kBitRate:
            case boot::kIdCode:
            // Command, size byte, that many data bytes and a sum: a size of 2 makes 5 bytes.
            case boot::kEraseBlock: return cmd_.size() < 2 ? 0 : 3u + cmd_[1];
            case boot::kProgram:
                if (cmd_.size() < 5) return 0;
                // Command, four address bytes, 256 data bytes and a sum, 262 in all; the end
                // address carries no data, so 6.
                return Address() == boot::kEndAddress ? 6 : 6 + kLineSize;
            default: return 1;
        }
    }

    std::uint32_t Address() const {
        return static_cast<std::uint32_t>(cmd_[1]) << 24 | static_cast<std::uint32_t>(cmd_[2]) << 16 |
               static_cast<std::uint32_t>(cmd_[3]) << 8 | cmd_[4];
    }

    bool SumOk() const { return cmd_.size() > 1 && boot::BootSum(cmd_.data(), cmd_.size() - 1) == cmd_.back(); }

    void Execute(Bytes& out) {
        const std::uint8_t c = cmd_[0];
        if (c == boot::kSync) {  // baud adjustment; also the PC starting over after RESET
            if (state_ != State::Sync) Enter();
            out.push_back(boot::kSync);
            return;
        }
        // Before the start command, any other command gets no reply at all.
        if (state_ == State::Sync) {
            if (c == boot::kStart) {
                out.push_back(boot::kStartOk);
                state_ = State::Started;
            }
            return;
        }
        // Every multi-byte command is sum-checked before its state is looked at. Code 0x11 answers
        // a bad sum, 0xC1 a command refused in this state or with wrong content.
        if (cmd_.size() > 1 && !SumOk()) {
            Error(out, c, 0x11);
            return;
        }
        if (!Command(c, out)) Error(out, c, 0xC1);
    }

    static void Error(Bytes& out, std::uint8_t cmd, std::uint8_t code) {
        out.push_back(static_cast<std::uint8_t>(cmd | 0x80));
        out.push_back(code);
    }

    bool Command(std::uint8_t c, Bytes& out) {
        // Order is Started, BaudAck, Ready, then IdCode only when the flash holds an ID code, then
        // Programming until the end address gives Done. Any command out of this order is refused.
        switch (state_) {
            case State::Started: return Setup(c, out);
            case State::BaudAck:
                if (c != kAck) return false;
                state_ = State::Ready;
                out.push_back(kAck);
                return true;
            case State::Ready:
                if (c != boot::kProgStart) return false;
                s_->idCodeAsked = s_->memory.idCode().has_value();
                state_ = s_->idCodeAsked ? State::IdCode : State::Programming;
                out.push_back(s_->idCodeAsked ? boot::kAskIdCode : boot::kProgReady);
                return true;
            case State::IdCode: {
                if (c != boot::kIdCode || cmd_[1] != kIdCodeLen) return false;
                IdCode sent{};
                std::copy(cmd_.begin() + 2, cmd_.begin() + 2 + kIdCodeLen, sent.begin());
                if (sent != *s_->memory.idCode()) return false;
                state_ = State::Programming;
                out.push_back(boot::kProgReady);
                return true;
            }
            case State::Programming: return Program(c, out);
            default: return false;
        }
    }

    bool Setup(std::uint8_t c, Bytes& out) {
        switch (c) {
            case boot::kLineSizeQuery:
            {
                // The line size 256 goes out as the big-endian pair 0x01 0x00 in a sized command.
                const Bytes answer = boot::Command({boot::kLineSizeAnswer, 0x02, kLineSize >> 8, kLineSize & 0xFF});
                out.insert(out.end(), answer.begin(), answer.end());
            }
                return true;
            case boot::kSelectDevice: {
                const std::string_view code = s_->memory.cpu() == boot::Cpu::RX63N ? boot::kCodeRX63N : boot::kCodeRX63NF;
                if (!std::equal(code.begin(), code.end(), cmd_.begin() + 2, cmd_.end() - 1) || cmd_[1] != code.size())
                    return false;
                out.push_back(kAck);
                return true;
            }
            case boot::kClockMode: out.push_back(kAck); return true;
            case boot::kBitRate:
                // Only the exact bit-rate command is taken; after the switch to the fast rate, the
                // next command must be an ACK.
                if (cmd_ != boot::BitRateCommand()) return false;
                out.push_back(kAck);
                state_ = State::BaudAck;
                bus_.SetLineRateAfterReply(boot::kBaudFast);
                return true;
            default: return false;
        }
    }

    bool Program(std::uint8_t c, Bytes& out) {
        switch (c) {
            case boot::kErasePrepare:
            case boot::kUserArea: break;
            case boot::kEraseBlock:
                // Takes exactly one block number; kEraseEnd is acknowledged without erasing, and
                // an unknown block is refused.
                if (cmd_[1] != 1 || (cmd_[2] != boot::kEraseEnd && !s_->memory.EraseBlock(cmd_[2]))) return false;
                break;
            case boot::kProgram:
                if (Address() == boot::kEndAddress) {
                    s_->programmingEnded = true;
                    state_ = State::Done;
                    break;
                }
                // Fails when the line leaves the flash or meets a byte not erased, so the PC must
                // erase a line's block before programming it.
                if (!s_->memory.Program(Address(), cmd_.data() + 5, kLineSize)) return false;
                ++s_->linesProgrammed;
                break;
            default: return false;
        }
        out.push_back(kAck);
        return true;
    }

    static constexpr std::size_t kLineSize = 256;
    SimBus& bus_;
    std::shared_ptr<FirmwareStore> s_;
    State state_ = State::Off;
    Bytes cmd_;
};

}  // namespace

// The image always starts as a full 256 KB of 0xFF. With commitEachBlock, the update area is
// erased here so each block can be programmed as it arrives.
void InstallFirmwareDownload(SimBus& bus, std::shared_ptr<FirmwareStore> store) {
    bus.SetHandler(kFwStart, [store](SimBus::Request& r) {
        r.Ack();
        store->downloading = true;
        store->image.assign(kImage256K, 0xFF);
        store->block = 0;
        store->lastStep = 0;
        if (store->commitEachBlock) store->memory.EraseUpdateArea(kImage256K);
        r.Answer(kFwStart, {'O', 'K'});
    });
    bus.SetFrameHook([&bus, store](const Bytes& f, Bytes& out) { return OnDownloadFrame(bus, *store, f, out); });
    bus.OnRejected([store] {
        // Moves the cursor back by the last acknowledged step, never below block 0.
        store->block -= std::min(store->block, store->lastStep);
        store->lastStep = 0;
    });
    bus.OnEndCommand([store] { store->downloading = false; });
}

void InstallBootLoader(SimBus& bus, std::shared_ptr<FirmwareStore> store) {
    // The hook's copy of the shared pointer keeps the loader alive while the bus holds the hook.
    auto loader = std::make_shared<BootLoader>(bus, std::move(store));
    bus.SetByteHook([loader](std::uint8_t b, bool inFrame, Bytes& out) { return loader->Feed(b, inFrame, out); });
}

}  // namespace qx::sim
