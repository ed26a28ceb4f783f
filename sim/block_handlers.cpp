/*
 * Runs the device side of the configuration block commands on a SimBus. Uppercase commands are
 * reads: 'B', 'R' and 'C' answer once, while 'D', 'U', 'M', 'N' and 'O' hand out one item per
 * request and finish with a short or final answer. Lowercase commands are writes: 'b', 'r' and 'c'
 * decode one frame and store it, while 'd', 'u', 'm', 'n' and 'o' collect frames until the block
 * is complete and then store it. One Cursor is shared by all these handlers and is reset by the
 * end command. Because of this, any other command in between starts a read or write over from the
 * beginning.
 */
#include "block_handlers.h"

#include <algorithm>

#include "link/blocks/area_block.h"
#include "link/blocks/blue_user_block.h"
#include "link/blocks/config_block.h"
#include "link/blocks/espa_block.h"
#include "link/blocks/idle_text_block.h"
#include "link/blocks/lz_block.h"
#include "link/blocks/project_info_block.h"
#include "link/blocks/zelvarq_block.h"

namespace qx::sim {

namespace {

using blocks::ByteSpan;

// Where a multi-answer read or a multi-frame write stands. A run of the same command to the same
// device continues it; anything else, and the end command, starts a new one.
struct Cursor {
    std::uint8_t cmd = 0;
    int adr = -1;
    int n = 0;
    Bytes stream;  // a write collected so far
    // Returns this request's index within the run and counts it. For example, three 'D' requests
    // to address 3 get 0, 1 and 2; a 'U' request to address 3 then restarts the cursor and gets 0.
    int Next(std::uint8_t c, int a) {
        if (c != cmd || a != adr) Restart(c, a);
        return n++;
    }
    void Restart(std::uint8_t c = 0, int a = -1) {
        cmd = c, adr = a, n = 0;
        stream.clear();
    }
};

// The confirmation that follows every write frame, single or streamed, even when the frame could
// not be decoded.
void Flashed(SimBus::Request& r) { r.Answer('X', {'1'}); }

// An answer too short to be an item: the device has no more.
void EndAnswer(SimBus::Request& r, std::uint8_t cmd, std::size_t dataBytes) {
    // The 'D' and 'M' reads use one zero data byte for this answer.
    r.Answer(cmd, Bytes(dataBytes, 0));
}

Bytes Payload(const SimBus::Request& r) { return r.data; }

// The device's own reading of the zelvarQ stream (slot offsets and sizes of the layout).
struct ZSlot {
    str255 TCfgZelvarQ::*field;
    std::size_t at, size;
};
// The slots are back to back, from offset 11 up to 539 (IpGateWay at 518 plus 21). The gaps are
// read one by one in StoreZelvarQ: byte 10 is the connection type, 475 the DHCP flag, 539 and 540
// the options, and 542 and 543 the checksum.
constexpr ZSlot kZSlots[] = {
    {&TCfgZelvarQ::sDatenServer, 11, 81}, {&TCfgZelvarQ::sProject, 92, 81},      {&TCfgZelvarQ::sPrjUser, 173, 21},
    {&TCfgZelvarQ::sPrjPw, 194, 21},      {&TCfgZelvarQ::sQPEID, 215, 4},        {&TCfgZelvarQ::GsmNetz, 219, 21},
    {&TCfgZelvarQ::GsmAPN, 240, 101},     {&TCfgZelvarQ::GsmDNS1, 341, 21},      {&TCfgZelvarQ::GsmDNS2, 362, 21},
    {&TCfgZelvarQ::GsmUser, 383, 41},     {&TCfgZelvarQ::GsmPW, 424, 41},        {&TCfgZelvarQ::GsmPin, 465, 10},
    {&TCfgZelvarQ::IpAdr, 476, 21},       {&TCfgZelvarQ::IpSubnetMask, 497, 21}, {&TCfgZelvarQ::IpGateWay, 518, 21},
};

// Takes size bytes from offset at and keeps the text only up to its first NUL, so a padded slot
// gives back its text without the padding.
std::string SlotText(const Bytes& s, std::size_t at, std::size_t size) {
    return std::string(blocks::UpToNul(blocks::AsString(blocks::Sub(s, at, size))));
}

// Reads indices up to s[543], so the stream must hold at least 544 bytes. The record's version
// text is saved first and written back at the end, so a write never changes it; an empty version
// becomes "zelvarQ02".
void StoreZelvarQ(TCfgZelvarQ& rec, const Bytes& s) {
    const std::string version = rec.zelvarQVer.str();
    for (const ZSlot& z : kZSlots) rec.*z.field = SlotText(s, z.at, z.size);
    // Any byte above tmSER is clamped to tmSER, so the enum never holds a value past its last
    // connection type; byte 475 is clamped to tmDHCP in the same way.
    rec.tConnection = static_cast<tmConnection>(std::min<int>(s[10], tmSER));
    rec.IpUseDhcp = static_cast<tmLanPara>(std::min<int>(s[475], tmDHCP));
    rec.IpOptionA = s[539];
    rec.IpOptionB = s[540];
    // Big-endian: the bytes 0x12 and 0x34 give 0x1234, which is 4660.
    rec.CSzelvarQ = s[542] * 256 + s[543];
    rec.zelvarQVer = version.empty() ? "zelvarQ02" : version;
}

// User i's password slot lies at BlueUserPasswordAt(i), and the user's name slot lies directly
// before it.
void StoreBlueUsers(TBlueUsrArray& users, const Bytes& s) {
    for (int i = 0; i < kBlueUserCount; ++i) {
        const std::size_t pw = blocks::BlueUserPasswordAt(i);
        users[i].szUser = SlotText(s, pw - blocks::kBlueUserSlot, blocks::kBlueUserSlot);
        users[i].szPw = SlotText(s, pw, blocks::kBlueUserSlot);
    }
}

// The device's reading of an ESPA stream: counts, offset table and items. A full offset table has
// no room for the end of the item area, so the last item is then measured by its layout.
struct EspaStreamView {
    const Bytes& s;
    // The rule count is two bytes, big-endian, at offsets 32 and 33. All three counts read as 0
    // until more than 35 bytes have arrived.
    int rules() const { return s.size() > 35 ? s[32] * 256 + s[33] : 0; }
    int groups() const { return s.size() > 35 ? s[34] : 0; }
    // The third count, at byte 35, is added to the rules and groups, and the total is capped at
    // kEspaEntryLimit.
    int items() const { return s.size() > 35 ? std::min(rules() + groups() + s[35], kEspaEntryLimit) : 0; }
    // Items are ordered with rules first, then groups, then the rest. With 2 rules and 1 group,
    // items 0 and 1 are 'R', item 2 is 'G', and items 3 and up are 'P'.
    std::uint8_t Tag(int i) const { return i < rules() ? 'R' : i < rules() + groups() ? 'G' : 'P'; }
    std::size_t Offset(int i) const {
        const std::size_t at = blocks::kEspaOffsetTableAt + 2 * static_cast<std::size_t>(i);
        // Gives 0 while the two table bytes for item i have not arrived yet.
        return at + 1 < s.size() ? s[at] * 256u + s[at + 1] : 0;
    }
    // Where item i ends; 0 when the bytes that would say so have not all come yet.
    std::size_t End(int i) const {
        // Only the last table slot has no next offset to mark its end; every other item ends where
        // the next one begins.
        if (static_cast<std::size_t>(i) + 1 < blocks::kEspaOffsetEntries) return Offset(i + 1);
        const std::uint8_t tag = Tag(i);
        // A rule item starts with 3 bytes before its texts; these are skipped.
        std::size_t at = Offset(i) + (tag == 'R' ? 3 : 0);
        auto skipTo0 = [&] {
            while (at < s.size() && s[at] != 0) ++at;
            // Steps past the terminating 0. It fails when the 0 has not arrived yet, and End then
            // gives 0.
            return at++ < s.size();
        };
        // A rule has 4 texts, a group 1 and any other item 2.
        const int texts = tag == 'R' ? 4 : tag == 'G' ? 1 : 2;
        for (int t = 0; t < texts; ++t)
            if (!skipTo0()) return 0;
        if (tag != 'P' && !skipTo0()) return 0;  // the reference list ends with a 0 as well
        return at;
    }
    std::size_t StreamEnd() const {
        // Until the item area is reached, it asks for exactly that length, so the completeness
        // check in 'o' keeps waiting.
        if (s.size() < blocks::kEspaItemsAt) return blocks::kEspaItemsAt;
        const int n = items();
        if (n == 0) return Offset(0);
        const std::size_t end = End(n - 1);
        // When the last item's end cannot be measured yet, it asks for one byte more than the
        // stream holds, so the stream is never taken as complete too early.
        return end ? end : s.size() + 1;
    }
};

// The ESPA stream cut into the answers the device gives on a read: the port block, the 8
// headers, every item by the offset table, the end.
std::vector<Bytes> EspaAnswersOfStream(const Bytes& s) {
    std::vector<Bytes> out;
    auto tagged = [&out](std::uint8_t tag, ByteSpan v) {
        Bytes d{tag};
        d.insert(d.end(), v.begin(), v.end());
        out.push_back(std::move(d));
    };
    // The port block is the first 36 bytes, which include the counts at offsets 32 to 35.
    tagged('I', blocks::Sub(s, 0, 36));
    for (int h = 0; h < kEspaHeaderCount; ++h) {
        // Header h is a 21-byte slot at offset 52 + 21h, cut at its NUL; for example, header 1
        // sits at offset 73.
        const std::string t = SlotText(s, 52 + h * 21, 21);
        tagged('H', ByteSpan(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()));
    }
    const EspaStreamView v{s};
    for (int i = 0; i < v.items(); ++i) {
        const std::size_t from = v.Offset(i), to = v.End(i);
        // Stops at the first item whose end is unknown, lies before its start, or lies past the
        // collected bytes; later items are dropped as well.
        if (from >= to || to > s.size()) break;
        tagged(v.Tag(i), blocks::Sub(s, from, to - from));
    }
    // The answer that closes the read is always added, even when no items were cut.
    out.push_back(Bytes{'O', 0});
    return out;
}

}  // namespace

void InstallBlockHandlers(SimBus& bus, std::shared_ptr<BlockStore> store) {
    auto cur = std::make_shared<Cursor>();
    // The end command abandons any read or write in progress for every command and address.
    bus.OnEndCommand([cur] { cur->Restart(); });

    // Single-answer reads.
    bus.SetHandler('B', [cur](SimBus::Request& r) {
        // Each single read restarts the shared cursor, so it also abandons a streamed write or a
        // multi-answer read that was not finished.
        cur->Restart();
        r.Ack();
        const auto p = blocks::EncodeConfigBlock(r.dev.data.cfg);
        r.Answer('B', Bytes(p.begin(), p.end()));
    });
    bus.SetHandler('R', [cur, store](SimBus::Request& r) {
        cur->Restart();
        r.Ack();
        // A device with no project record gets a default one, which is inserted into the store
        // here.
        const auto p = blocks::EncodeProjectInfo(store->projects[r.dev.address]);
        r.Answer('R', Bytes(p.begin(), p.end()));
    });
    bus.SetHandler('C', [cur](SimBus::Request& r) {
        cur->Restart();
        r.Ack();
        r.Answer('C', blocks::IdleTextAnswerData(r.dev.data.cfg.deviceConf.recRuheText));
    });

    // Multi-answer reads.
    bus.SetHandler('D', [cur](SimBus::Request& r) {
        const int n = cur->Next('D', r.dev.address);
        r.Ack();
        if (n < blocks::kLzParts) {
            const auto p = blocks::LzPartData(r.dev.data.LzArr, n);
            r.Answer('D', Bytes(p.begin(), p.end()));
            return;
        }
        // After the last part, an end answer is sent and the cursor restarts, so the next 'D'
        // begins again at part 0.
        EndAnswer(r, 'D', 1);
        cur->Restart();
    });
    bus.SetHandler('U', [cur](SimBus::Request& r) {
        const int n = cur->Next('U', r.dev.address);
        r.Ack();
        if (n < kBlueUserCount) {
            r.Answer('U', blocks::BlueUserAnswerData(r.dev.data.cfg.deviceInfo.BlueUserArr[n], n));
            return;
        }
        r.Answer('U', blocks::BlueUserEndData());
        cur->Restart();
    });
    bus.SetHandler('M', [cur](SimBus::Request& r) {
        const int n = cur->Next('M', r.dev.address);
        r.Ack();
        if (n < kBereichCount) {
            r.Answer('M', blocks::AreaEntry(r.dev.data.BereichArr[n]));
            return;
        }
        EndAnswer(r, 'M', 1);
        cur->Restart();
    });
    bus.SetHandler('N', [cur, store](SimBus::Request& r) {
        const int n = cur->Next('N', r.dev.address);
        r.Ack();
        // With zelvarQ switched off, the read is refused with 'X' and starts over on the next
        // request.
        if (!store->zelvarQActive) {
            r.Answer('N', {'X'});
            cur->Restart();
            return;
        }
        const TCfgZelvarQ& z = r.dev.data.cfgZelvarQ;
        // The answers are rebuilt on every request from the current record, using the checksum of
        // its own stream.
        const auto items = blocks::ZelvarQAnswerData(z, blocks::ZelvarQStreamUnchecked(z).crc);
        if (n < static_cast<int>(items.size())) {
            r.Answer('N', items[n]);
            return;
        }
        // LEN 3: shorter than any item.
        const Bytes end{kStx, 0x03, 'N', kEtx, 0x03 ^ 'N' ^ kEtx};
        // This frame is appended to the output directly and not sent through Answer. Its last byte
        // is the XOR of LEN, the command and ETX.
        r.out.insert(r.out.end(), end.begin(), end.end());
        cur->Restart();
    });
    bus.SetHandler('O', [cur, store](SimBus::Request& r) {
        const int n = cur->Next('O', r.dev.address);
        r.Ack();
        if (!store->espaActive) {
            r.Answer('O', {'E', 0});
            cur->Restart();
            return;
        }
        std::vector<Bytes> items;
        // The source of the answers is chosen in order: first the stream last written to this
        // address; if there is none, the encoded cfgEspa; if that fails, a single 'F' answer.
        if (auto it = store->espaAnswers.find(r.dev.address); it != store->espaAnswers.end()) {
            items = it->second;
        } else if (auto d = blocks::EspaAnswerData(r.dev.data.cfgEspa); d.ok()) {
            items = std::move(d.value);
        } else {
            items = {Bytes{'F', 0xFF, 0xFF, 0xFF, 0xFF}};
        }
        if (n < static_cast<int>(items.size())) r.Answer('O', items[n]);
        // There is no separate end answer here. The cursor restarts after the last item is sent,
        // so with 3 items, n = 2 sends the last one and the next 'O' starts again at 0.
        if (n + 1 >= static_cast<int>(items.size())) cur->Restart();
    });

    // Writes: one 128-byte frame each, confirmed by a flash answer; stored once complete.
    auto single = [cur](std::uint8_t cmd, std::function<void(SimBus::Request&, const Bytes&)> store) {
        return [cur, cmd, store](SimBus::Request& r) {
            cur->Restart();
            r.Ack();
            // The frame is wrapped into a full answer for cmd and this address, so the read
            // decoders can be used to store the write. If decoding fails, the stored data stays as
            // it was.
            store(r, blocks::MakeAnswer(cmd, static_cast<std::uint8_t>(r.dev.address), Payload(r)));
            Flashed(r);
        };
    };
    bus.SetHandler('b', single('B', [](SimBus::Request& r, const Bytes& a) {
        if (auto d = blocks::DecodeConfigAnswer(a, r.dev.data.cfg); d.ok()) r.dev.data.cfg = d.value;
    }));
    bus.SetHandler('r', single('R', [store](SimBus::Request& r, const Bytes& a) {
        TProjectRec& p = store->projects[r.dev.address];
        if (auto d = blocks::DecodeProjectInfoAnswer(a, p); d.ok()) p = d.value;
    }));
    bus.SetHandler('c', single('C', [](SimBus::Request& r, const Bytes& a) {
        if (auto d = blocks::DecodeIdleTextAnswer(a); d.ok()) r.dev.data.cfg.deviceConf.recRuheText = d.value;
    }));

    // Streams of several frames; `complete` says when the collected bytes hold the whole block.
    auto streamed = [cur](std::uint8_t cmd, std::function<bool(const Bytes&)> complete,
                          std::function<void(SimBus::Request&, const Bytes&)> keep) {
        return [cur, cmd, complete, keep](SimBus::Request& r) {
            // A frame for a different command or address drops whatever was collected before and
            // starts a new stream.
            cur->Next(cmd, r.dev.address);
            cur->stream.insert(cur->stream.end(), r.data.begin(), r.data.end());
            r.Ack();
            Flashed(r);
            // Every frame is acknowledged and flashed. The block is stored only once the collected
            // bytes pass the check, and the stream is then cleared.
            if (!complete(cur->stream)) return;
            keep(r, cur->stream);
            cur->Restart();
        };
    };
    auto atLeast = [](std::size_t n) { return [n](const Bytes& s) { return s.size() >= n; }; };
    bus.SetHandler('d', streamed('d', atLeast(kLzCount), [](SimBus::Request& r, const Bytes& s) {
        for (int part = 0; part < blocks::kLzParts; ++part) {
            // Each part is wrapped as a 'D' answer at address 0 and decoded as a read would be. A
            // part that fails to decode leaves the device's part unchanged.
            const Bytes a = blocks::MakeAnswer('D', 0, blocks::Sub(s, part * blocks::kLzPartSize, blocks::kLzPartSize));
            if (auto d = blocks::DecodeLzAnswer(a); d.ok()) blocks::PlaceLzPart(r.dev.data.LzArr, part, d.value);
        }
    }));
    bus.SetHandler('u', streamed('u', atLeast(blocks::kBlueUserStreamSize), [](SimBus::Request& r, const Bytes& s) {
        StoreBlueUsers(r.dev.data.cfg.deviceInfo.BlueUserArr, s);
    }));
    bus.SetHandler('m', streamed('m', atLeast(blocks::kAreaStreamSize), [](SimBus::Request& r, const Bytes& s) {
        for (int i = 0; i < kBereichCount; ++i) {
            const Bytes a = blocks::MakeAnswer('M', 0, blocks::Sub(s, i * blocks::kAreaEntrySize, blocks::kAreaEntrySize));
            // Only the first entry is decoded with the flag set. Entries that fail to decode keep
            // their earlier area.
            if (auto d = blocks::DecodeAreaAnswer(a, i == 0); d.ok()) r.dev.data.BereichArr[i] = d.value.area;
        }
    }));
    bus.SetHandler('n', streamed('n', atLeast(blocks::kZelvarQStreamSize), [](SimBus::Request& r, const Bytes& s) {
        StoreZelvarQ(r.dev.data.cfgZelvarQ, s);
    }));
    // Complete once the collected bytes reach StreamEnd. The block is then kept as cut read
    // answers, and these take priority over cfgEspa in later 'O' reads.
    bus.SetHandler('o', streamed('o', [](const Bytes& s) { return s.size() >= EspaStreamView{s}.StreamEnd(); },
                                 [store](SimBus::Request& r, const Bytes& s) {
                                     store->espaAnswers[r.dev.address] = EspaAnswersOfStream(s);
                                 }));
}

}  // namespace qx::sim
