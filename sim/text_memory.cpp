/*
 * Plays the device side of the text memory transfer through SimBus hooks. InstallTextHandlers
 * shares one TextState among a raw-frame hook, the 'E' and 'e' handlers and the rejection and
 * end-command callbacks. A write opens with 'e' for the addressed device; raw 'G' blocks each
 * append their data, and the end frame hands the whole memory to CheckTextMemory, which either
 * stores it or records why it was refused. A read walks the memory: header first, then one entry
 * per 'E', then an empty answer that closes it. Each text step saves the cursor in `before`, so
 * that a rejected answer can restore it.
 */
#include "text_memory.h"

#include <algorithm>
#include <fstream>

#include "link/blocks/text_entry.h"
#include "link/blocks/text_memory_image.h"
#include "link/device_info.h"
#include "link/link_context.h"

namespace qx::sim {

namespace {

constexpr std::uint8_t kTextBlock = 'G';
// With 128 data bytes, a block frame is 132 bytes: LEN, 'G', the data, ETX and CS.
constexpr std::size_t kBlockFrameSize = 132;  // LEN 'G' 128 bytes ETX CS
constexpr std::size_t kEndFrameLen = 3;

struct HeaderView {
    const Bytes& m;
    // The four bytes compared are 'T', 'X', 'T' and the literal's terminating NUL; a memory
    // shorter than the header is never TXT.
    bool txt() const { return m.size() >= blocks::kTextHeaderSize && std::equal(m.begin(), m.begin() + 4, "TXT"); }
    int format() const { return m[4]; }
    // Little-endian count at bytes 5 and 6: 0x2C, 0x01 gives 300.
    std::size_t count() const { return m[5] | m[6] << 8; }
    std::size_t entrySize() const { return blocks::TextEntrySize(format()); }
    // Entries follow the header back to back, so entry i begins at kTextHeaderSize + i *
    // entrySize().
    blocks::ByteSpan Entry(std::size_t i) const {
        return blocks::Sub(m, blocks::kTextHeaderSize + i * entrySize(), entrySize());
    }
};

// Where the bus's text traffic stands; a fault's NAK takes the last step back.
struct Cursor {
    // -1 means no read in progress; an 'E' for a different address restarts at the header.
    int readAdr = -1;
    std::size_t step = 0;  // 0: the header is next, then entry step - 1
    int writeAdr = -1;     // -1: no write open
    // Bytes of `written` that belong to accepted blocks; truncating to it before appending makes a
    // block repeated after a rejected step replace its earlier copy instead of doubling it.
    std::size_t received = 0;
};

struct TextState {
    std::shared_ptr<TextMemoryStore> store;
    Cursor cur, before;
    // Set only by text steps and cleared by the hook at each frame, so OnRejected rolls back only
    // when the rejected frame was a text step.
    bool lastWasText = false;
    // A snapshot taken when a read starts; later writes don't change a read already under way.
    Bytes readMemory;
    Bytes written;
};

// An answer is STX followed by the library's text-answer encoding of the stored bytes.
void TextAnswer(Bytes& out, blocks::ByteSpan stored) {
    out.push_back(kStx);
    const Bytes a = blocks::MakeTextAnswer(stored);
    out.insert(out.end(), a.begin(), a.end());
}

void OnRead(TextState& st, SimBus::Request& r) {
    if (st.cur.readAdr != r.dev.address) {
        st.cur.readAdr = r.dev.address;
        st.cur.step = 0;
        st.readMemory = TextMemoryOf(*st.store, r.dev);
    }
    r.Ack();
    const HeaderView h{st.readMemory};
    // Post-increment: this answer uses the current step, and the next 'E' gets the following one.
    const std::size_t step = st.cur.step++;
    if (step == 0) {
        TextAnswer(r.out, blocks::Sub(st.readMemory, 0, blocks::kTextHeaderSize));
    } else if (h.txt() && step <= h.count()) {
        TextAnswer(r.out, h.Entry(step - 1));
    } else {
        TextAnswer(r.out, {});
        // The read closes, so the next 'E' starts again with the header.
        st.cur.readAdr = -1;
    }
}

// The write closes whether or not it is taken. A refusal keeps any memory stored earlier and
// records the reason; acceptance clears the reason and replaces the memory.
void Take(TextState& st, SimBus& bus) {
    const int adr = st.cur.writeAdr;
    st.cur.writeAdr = -1;
    if (std::string why = CheckTextMemory(st.written); !why.empty()) {
        st.store->refused[adr] = why;
        return;
    }
    st.store->refused.erase(adr);
    st.store->memory[adr] = st.written;
    SimDevice* dev = bus.Find(adr);
    if (!dev) return;
    const HeaderView h{st.written};
    std::vector<TFatDataType> fat;
    std::vector<SysTextEntry> sys;
    blocks::TextListBuilder lists(fat, sys);
    // Each entry is re-encoded as an answer and decoded again, so the device's FatTexte comes from
    // the same decoding a read would apply.
    for (std::size_t i = 0; i < h.count(); ++i) lists.Add(blocks::DecodeTextEntry(blocks::MakeTextAnswer(h.Entry(i)), h.format()));
    dev->data.FatTexte = std::move(fat);
    dev->data.cfg.msgConf.cTxtformat = static_cast<std::uint8_t>(h.format());
}

// The raw blocks and the end frame carry no address: they go to the write the 'e' opened.
bool OnRawFrame(TextState& st, SimBus& bus, const Bytes& f, Bytes& out) {
    // Frames that are not 'G' frames of at least four bytes return false and go on to the other
    // handlers.
    if (f.size() < 4 || f[1] != kTextBlock) return false;
    st.before = st.cur;
    st.lastWasText = true;
    if (!CheckFrameChecksum(f) || st.cur.writeAdr < 0) {
        out.push_back(kNak);  // damaged, or a block without an open write
        return true;
    }
    // LEN 3 marks the end frame. Bytes beyond the accepted blocks are dropped, and then Take
    // decides about the whole write.
    if (f[0] == kEndFrameLen) {
        st.written.resize(st.cur.received);
        Take(st, bus);
        return true;
    }
    if (f.size() != kBlockFrameSize) {
        out.push_back(kNak);
        return true;
    }
    st.written.resize(st.cur.received);
    // The data begins at offset 2, after LEN and 'G'.
    st.written.insert(st.written.end(), f.begin() + 2, f.begin() + 2 + kBlockDataLen);
    st.cur.received = st.written.size();
    // With commitEachBlock, the store holds the part written so far after every accepted block.
    if (st.store->commitEachBlock) st.store->memory[st.cur.writeAdr] = st.written;
    out.push_back(kAck);
    return true;
}

}  // namespace

// The checks run in order and report only the first failure; a memory that passes gives an empty
// string.
std::string CheckTextMemory(const Bytes& m) {
    const HeaderView h{m};
    if (!h.txt()) return "no TXT header";
    // Valid formats are 1 through kTextFormatCount - 1.
    if (h.format() < 1 || h.format() >= kTextFormatCount) return "format " + std::to_string(h.format());
    const std::size_t end = blocks::kTextHeaderSize + h.count() * h.entrySize();
    if (m.size() < end + 2 || m[end] != 0xFF || m[end + 1] != 0x00) return "no FF 00 after the entries";
    for (std::size_t i = 0; i < h.count(); ++i) {
        const auto e = h.Entry(i);
        // Each entry must begin with 0x00 followed by 0x81, 0x82 or 0x84.
        if (e[0] != 0x00 || (e[1] != 0x81 && e[1] != 0x82 && e[1] != 0x84)) return "entry " + std::to_string(i);
    }
    // The size must round up to whole 128-byte blocks with at least one padding byte beyond the FF
    // 00: end + 2 = 300 needs 384, and 256 also needs 384.
    if (m.size() != ((end + 2) / kBlockDataLen + 1) * kBlockDataLen) return "block count";
    if (std::any_of(m.begin() + static_cast<std::ptrdiff_t>(end + 2), m.end(), [](std::uint8_t b) { return b != 0xFF; }))
        return "bytes after the end";
    return {};
}

// A memory stored by a write always wins over one built from the device data.
Bytes TextMemoryOf(const TextMemoryStore& store, const SimDevice& dev) {
    if (auto it = store.memory.find(dev.address); it != store.memory.end()) return it->second;
    const TDeviceData& d = dev.data;
    const auto img = blocks::BuildTextMemoryImage(d.FatTexte, d.cfg.msgConf.cTxtformat,
                                                  blocks::MdFormatOfBuild(BuildStampOfText(dev.buildText)), kTransferBufferSize);
    // A three-digit detector, or a device without texts, gets a header-sized all-0xFF memory; it
    // fails the TXT test, so a read answers the header and then the empty answer.
    if (img.threeDigitDetector || d.FatTexte.empty()) return Bytes(blocks::kTextHeaderSize, 0xFF);
    Bytes m = img.bytes;
    m.insert(m.end(), std::begin(blocks::kTextEnd), std::end(blocks::kTextEnd));
    return m;
}

// One file per address; the first failed write stops the loop, and files already written stay.
bool DumpTextMemory(const TextMemoryStore& store, const std::string& prefix, std::string* error) {
    for (const auto& [adr, m] : store.memory) {
        const std::string path = prefix + std::to_string(adr) + ".bin";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(m.data()), static_cast<std::streamsize>(m.size()));
        if (!out) {
            if (error) *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

void InstallTextHandlers(SimBus& bus, std::shared_ptr<TextMemoryStore> store) {
    auto st = std::make_shared<TextState>();
    st->store = std::move(store);
    // Every frame passes here first, so a NAK injected later undoes only a step of ours.
    bus.AddFrameHook([st, &bus](const Bytes& f, Bytes& out) {
        st->lastWasText = false;
        return OnRawFrame(*st, bus, f, out);
    });
    // Each text step saves the cursor before it moves, for OnRejected to restore.
    bus.SetHandler('E', [st](SimBus::Request& r) {
        st->before = st->cur;
        st->lastWasText = true;
        OnRead(*st, r);
    });
    // 'e' opens a write for the addressed device and discards any earlier unfinished one; its
    // answer is an ACK and then 'e' with '1'.
    bus.SetHandler('e', [st](SimBus::Request& r) {
        st->before = st->cur;
        st->lastWasText = true;
        st->cur.writeAdr = r.dev.address;
        st->cur.received = 0;
        st->written.clear();
        // With commitEachBlock, 'e' erases the stored memory to one block of 0xFF.
        if (st->store->commitEachBlock) st->store->memory[r.dev.address] = Bytes(kBlockDataLen, 0xFF);
        r.Ack();
        r.Answer('e', {'1'});
    });
    bus.OnRejected([st] {
        if (st->lastWasText) st->cur = st->before;
        st->lastWasText = false;
    });
    // An end command closes both cursors; a write still open then is dropped without Take.
    bus.OnEndCommand([st] {
        st->cur.readAdr = -1;
        st->cur.writeAdr = -1;
    });
}

}  // namespace qx::sim
