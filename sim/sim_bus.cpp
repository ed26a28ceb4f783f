/*
 * Runs the simulated bus. Feed passes each PC byte through the optional byte hook and the frame
 * assembler. Each complete frame then goes through the PC filter and on to Dispatch, which tries
 * the frame hooks, a repeat request, the address, the checksum and finally the command's handler,
 * in that order. Handlers are installed at construction and write their ACK/NAK and frames into a
 * Request; Dispatch appends that output and keeps its data frame as the last answer. A speed
 * change waits in pendingRate_ until the Feed call ends, and StreamChunk supplies unsolicited
 * output while a stream runs.
 */
#include "sim_bus.h"

#include <algorithm>
#include <array>

#include "link/device_info.h"
#include "link/link_types.h"

namespace qx::sim {

// The frame carries this device's address and also becomes the bus's last answer at once.
void SimBus::Request::Answer(std::uint8_t cmd, const Bytes& payload) {
    Bytes f = BuildFrame(cmd, dev.address, payload);
    bus.lastAnswer_ = f;
    out.insert(out.end(), f.begin(), f.end());
}

namespace {

// Places text at a fixed byte offset, padding with spaces when the buffer is too short, so fields
// can be written in any order; e.g. Put on an empty buffer at 4 with "ab" gives four spaces and
// then "ab".
void Put(Bytes& d, int pos, std::string_view text) {
    if (d.size() < pos + text.size()) d.resize(pos + text.size(), ' ');
    std::copy(text.begin(), text.end(), d.begin() + pos);
}

// Always returns exactly len characters: a short source is padded with spaces, and a pos past the
// end gives only spaces, e.g. Field("AB", 5, 4) is four spaces.
std::string Field(std::string_view fw, std::size_t pos, std::size_t len) {
    std::string s = pos < fw.size() ? std::string(fw.substr(pos, len)) : std::string();
    s.resize(len, ' ');
    return s;
}

}  // namespace

Bytes DeviceInfoData(const SimDevice& dev) {
    using namespace devinfo;
    const std::string fw = dev.data.cfg.deviceInfo.szFirmware.str();
    Bytes d;
    Put(d, 0, "PRO ");  // what the link's plausibility test looks for
    Put(d, kShortH, Field(fw, 0, 4));
    Put(d, kShortH + 4, "_");
    Put(d, kShortBmz, Field(fw, 5, 4));
    Put(d, kVersion, Field(fw, 17, 1));
    Put(d, kShortDevice, Field(fw, 10, 4));
    Put(d, kRelease, Field(fw, 15, 2));
    Put(d, kOptions, Field(fw, 18, 2));
    Put(d, 30, " BUILD: ");
    std::string build = dev.buildText;
    // Cut or padded to exactly kBuildLen characters.
    build.resize(kBuildLen, ' ');
    Put(d, kBuild, build);
    Put(d, 58, " CHKSUM: ");
    Put(d, kChecksum, Field(dev.checksum, 0, 4));
    std::string id = dev.data.cfg.deviceInfo.DeviceId.str();
    id.resize(kIdLen, ' ');
    if (dev.tagIdentity) {
        Put(d, kIdPlain, " ID=");
        Put(d, kIdTagged, id);
    } else {
        Put(d, kIdPlain, id);
    }
    // Appended at the current end, so it follows whichever identity layout was written above.
    Put(d, static_cast<int>(d.size()), " VER=" + dev.minVersion);
    return d;
}

std::string BuildTextOfStamp(const std::string& s) {
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Only the length and the dot are checked; e.g. "211126.0000" takes month 11 from indices 2-3
    // and becomes "Nov 26 2021 00:00:00", with the seconds always ":00".
    if (s.size() != 11 || s[6] != '.') return {};
    const int m = (s[2] - '0') * 10 + (s[3] - '0');
    if (m < 1 || m > 12) return {};
    std::string day = s.substr(4, 2);
    // A leading zero of the day becomes a space, e.g. day "05" gives "Nov  5".
    if (day[0] == '0') day[0] = ' ';
    return std::string(months[m - 1]) + " " + day + " 20" + s.substr(0, 2) + " " + s.substr(7, 2) + ":" +
           s.substr(9, 2) + ":00";
}

void InstallLinkHandlers(SimBus& bus) {
    bus.SetHandler('@', [](SimBus::Request& r) {
        r.Ack();
        // The only data byte is the number of devices on the bus.
        r.Answer('@', {static_cast<std::uint8_t>(r.bus.devices().size())});
    });
    bus.SetHandler('A', [](SimBus::Request& r) {
        r.Ack();
        r.Answer('A', DeviceInfoData(r.dev));
    });
    bus.SetHandler('J', [](SimBus::Request& r) {
        r.Ack();
        // The end listeners run before the stream stops, and the command speed applies once this
        // Feed call ends.
        for (const auto& f : r.bus.endListeners_) f();
        r.bus.stream_ = StreamKind::None;
        r.bus.pendingRate_ = kBaudCommand;
    });
    bus.SetHandler('K', [](SimBus::Request& r) {
        // The single data byte indexes kSpeedList; a wrong length or an index past the end gets a
        // NAK, and the speed stays.
        if (r.data.size() != 1 || r.data[0] >= kSpeedList.size()) {
            r.Nak();
            return;
        }
        r.Ack();
        // The echo is the command itself; the new speed holds from the next byte on.
        r.out.push_back(kStx);
        r.out.insert(r.out.end(), r.frame.begin(), r.frame.end());
        // Parsed from the list's text; it replaces lineRate_ at the end of this Feed call, so the
        // runner sends this reply at the new rate.
        r.bus.pendingRate_ = std::stoi(std::string(kSpeedList[r.data[0]]));
    });
    bus.SetHandler('s', [](SimBus::Request& r) {
        r.Ack();
        ++r.dev.reboots;
    });
    bus.SetHandler('S', [](SimBus::Request& r) {
        r.Ack();
        // Only the data byte 'a' counts as a contrast reset; the ACK goes out either way.
        if (!r.data.empty() && r.data[0] == 'a') ++r.dev.contrastResets;
    });
    bus.SetHandler('I', [](SimBus::Request& r) {
        if (r.data.size() != 1) {
            r.Nak();
            return;
        }
        r.Ack();
        r.bus.trace_.Start(TraceKindFor(r.data[0], r.bus.traceKind_));
        r.bus.stream_ = StreamKind::Trace;
    });
    bus.SetHandler('F', [](SimBus::Request& r) {
        if (r.data.size() != 1 && r.data.size() != 8) {
            r.Nak();
            return;
        }
        r.Ack();
        // The one-byte form is always honoured.
        if (r.data.size() == 1) {
            r.bus.debug_.Start(DebugAreasOfOld(r.data[0]));
        } else {
            // Older firmware takes the newer start for an unknown one and stays silent.
            r.bus.debug_.Start(r.bus.oldDebugFirmware_ ? DebugAreas{} : DebugAreasOf(r.data));
        }
        r.bus.stream_ = StreamKind::Debug;
    });
    // After a stream the device listens at the command speed again, as the PC does.
    auto stop = [](SimBus::Request& r) {
        r.Ack();
        r.bus.stream_ = StreamKind::None;
        r.bus.pendingRate_ = kBaudCommand;
    };
    // Either command ends whichever stream is running.
    bus.SetHandler('i', stop);
    bus.SetHandler('f', stop);
}

// Handlers are installed first; SetHandler later replaces one by its command byte.
SimBus::SimBus() { InstallLinkHandlers(*this); }

// Returns the first device with that address, or nullptr. The pointer points into devices_ and
// becomes invalid when that vector reallocates.
SimDevice* SimBus::Find(int address) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const SimDevice& d) { return d.address == address; });
    return it == devices_.end() ? nullptr : &*it;
}

Bytes SimBus::Feed(const std::uint8_t* data, std::size_t size) {
    Bytes out;
    for (std::size_t i = 0; i < size; ++i) {
        // A byte the hook takes never reaches the assembler, so it cannot start or extend a frame.
        if (byteHook_ && byteHook_(data[i], assembler_.started(), out)) continue;
        switch (assembler_.Push(data[i])) {
            case FrameAssembler::State::Complete: {
                if (stream_ == StreamKind::PowerUp) {
                    stream_ = StreamKind::None;  // started: commands from now on
                    lineRate_ = kBaudCommand;
                }
                Bytes frame = assembler_.frame();
                // Reset before dispatch, so later bytes in the same chunk start a new frame.
                assembler_.Reset();
                // The filter may change the frame in place; when it returns false, the frame is
                // only logged and gets no reply.
                if (pcFilter_ && !pcFilter_(frame)) {
                    if (onFrame) onFrame("PC lost", frame);
                    break;
                }
                if (onFrame) onFrame("PC ", frame);
                const std::size_t before = out.size();
                Dispatch(frame, out);
                // Logs only the bytes this frame added.
                if (onFrame && out.size() > before) onFrame("DEV", Bytes(out.begin() + before, out.end()));
                break;
            }
            // An overflowing partial frame is dropped without a reply.
            case FrameAssembler::State::Overflow: assembler_.Reset(); break;
            default: break;
        }
    }
    if (pendingRate_) {
        lineRate_ = pendingRate_;
        pendingRate_ = 0;
    }
    return out;
}

void SimBus::Dispatch(const Bytes& frame, Bytes& out) {
    const FrameView v{frame};
    // Hooks see the frame before any address or checksum test.
    if (frameHook_ && frameHook_(frame, out)) return;
    for (const auto& hook : moreFrameHooks_)
        if (hook(frame, out)) return;
    // Sends ACK and the stored answer again without looking up any device.
    if (v.IsRepeatRequest()) {
        out.push_back(kAck);
        out.insert(out.end(), lastAnswer_.begin(), lastAnswer_.end());
        return;
    }
    const int adr = v.Adr();
    // Address 0 means the connected device; e.g. after SetConnected(3), a frame with address 0
    // goes to device 3.
    SimDevice* dev = Find(adr == 0 ? connected_ : adr);
    if (!dev || frame.size() < 5) return;  // nobody at that address: silence
    // A device that exists answers a bad checksum with NAK before its command is looked at.
    if (!CheckFrameChecksum(frame)) {
        out.push_back(kNak);
        return;
    }
    auto it = handlers_.find(v.Cmd());
    if (it == handlers_.end()) {
        out.push_back(kNak);
        return;
    }
    Request r{*this, *dev, frame, v.Data(), {}};
    // The handler writes its whole reply into r.out; nothing reaches out until it returns.
    it->second(r);
    // Every data frame sent, however built, is what a repeat request gets again.
    if (const auto stx = std::find(r.out.begin(), r.out.end(), kStx); stx != r.out.end())
        lastAnswer_.assign(stx, r.out.end());
    out.insert(out.end(), r.out.begin(), r.out.end());
}

void SimBus::PowerUp() {
    stream_ = StreamKind::PowerUp;
    // Resetting the counter makes the first StreamChunk print the start-up text at once.
    streamSeq_ = 0;
    lineRate_ = 115200;
}

Bytes SimBus::StreamChunk() {
    switch (stream_) {
        case StreamKind::None: return {};
        case StreamKind::Trace: return trace_.Next();
        case StreamKind::Debug: return debug_.Next();
        case StreamKind::PowerUp: break;
    }
    const SimDevice* dev = Find(connected_);
    // The text comes on chunks 0, 25, 50 and so on, and the chunks between are empty; with no
    // connected device the counter does not advance.
    if (!dev || streamSeq_++ % kPowerUpRepeatChunks != 0) return {};
    const std::string text = PowerUpText(dev->data.cfg.deviceInfo.szFirmware.str(), dev->buildText,
                                         dev->data.cfg.deviceInfo.DeviceId.str());
    return Bytes(text.begin(), text.end());
}

}  // namespace qx::sim
