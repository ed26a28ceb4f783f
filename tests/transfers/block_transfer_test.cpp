/*
 * Round-trip and failure tests for BlockTransfers against the simulated device that
 * TransferFixture provides. kRoundTrips pairs each block's write with a read into a fresh record
 * and a comparison that names the first field that differs. kSilenced and the local tables use
 * Keeps to build reads that must fail and leave a marked record untouched. Each test first
 * arranges the failure through fixture helpers (SilenceFrom, LoseAnswerTo, CancelAt, bus handlers,
 * blockStore flags), then builds a new BlockTransfers from env(). The outcome is judged by
 * sent-frame counts, shown dialogs, posted log lines and the bytes on the wire.
 */
#include <functional>

#include <gtest/gtest.h>

#include "link/blocks/zelvarq_block.h"
#include "model/espa_config.h"
#include "model/record_json.h"
#include "sample_device.h"
#include "transfer_fixture.h"

namespace qx::test {
namespace {

// One block: write it from the sample, read it back into a fresh record, compare.
struct RoundTrip {
    // Printed with any failure so the failing block can be identified.
    const char* block;
    std::function<bool(BlockTransfers&, const Sample&)> write;
    std::function<bool(BlockTransfers&, const Sample&, std::string& diff)> readAndCompare;
};

template <typename T>
bool Same(const T& a, const T& b, std::string& diff, const char* what) {
    // On equality diff is left as it is. Because the && chains stop at the first false, diff names
    // the first mismatch.
    if (a == b) return true;
    diff = what;
    return false;
}

const RoundTrip kRoundTrips[] = {
    {"config", [](BlockTransfers& t, const Sample& s) { return t.WriteConfig(s.cfg, 1, nullptr); },
     [](BlockTransfers& t, const Sample& s, std::string& d) {
         TDevCfg r;
         // Only deviceConf and msgConf are compared, not the whole TDevCfg.
         return t.ReadConfig(r, 1, nullptr) && Same(r.deviceConf, s.cfg.deviceConf, d, "deviceConf") &&
                Same(r.msgConf, s.cfg.msgConf, d, "msgConf");
     }},
    {"prjinfo", [](BlockTransfers& t, const Sample& s) { return t.WritePrjInfo(s.prj, 1, nullptr); },
     [](BlockTransfers& t, const Sample& s, std::string& d) {
         TProjectRec r;
         return t.ReadPrjInfo(r, 1, nullptr) && Same(r, s.prj, d, "project");
     }},
    {"idle", [](BlockTransfers& t, const Sample& s) { return t.WriteRuheText(s.idle, 1, nullptr); },
     [](BlockTransfers& t, const Sample& s, std::string& d) {
         TRuheTextRec r;
         return t.ReadRuheText(r, 1, nullptr) && Same(r, s.idle, d, "idle");
     }},
    {"lz", [](BlockTransfers& t, const Sample& s) { return t.WriteLZ(s.lz, 1, nullptr); },
     [](BlockTransfers& t, const Sample& s, std::string& d) {
         TLzArray r{};
         return t.ReadLZ(r, 1, nullptr) && Same(r, s.lz, d, "lz");
     }},
    {"bluetooth", [](BlockTransfers& t, const Sample& s) { return t.WriteBlueUser(s.users, 1, nullptr); },
     [](BlockTransfers& t, const Sample& s, std::string& d) {
         TBlueUsrArray r{};
         return t.ReadBlueUser(r, 1, nullptr) && Same(r, s.users, d, "users");
     }},
    {"areas", [](BlockTransfers& t, const Sample& s) { return t.WriteBereiche(s.areas, 1, nullptr); },
     [](BlockTransfers& t, const Sample& s, std::string& d) {
         TBereichArr r{};
         return t.ReadBereiche(r, 1, nullptr) && Same(r, s.areas, d, "areas");
     }},
    {"zelvarq", [](BlockTransfers& t, const Sample& s) { return t.WriteZelvarQ(s.zq, 1, nullptr); },
     [](BlockTransfers& t, const Sample& s, std::string& d) {
         TCfgZelvarQ r;
         // Starts as true so the check proves that a clean read clears the flag.
         bool damaged = true;
         return t.ReadZelvarQ(r, 1, nullptr, &damaged) && Same(r, s.zq, d, "zelvarQ") &&
                Same(damaged, false, d, "damaged flag");
     }},
    {"espa", [](BlockTransfers& t, const Sample& s) { return t.WriteESPA(*s.espa, 1, nullptr); },
     [](BlockTransfers& t, const Sample& s, std::string& d) {
         auto r = std::make_unique<TCfgEspa>();
         const bool ok = t.ReadESPA(*r, 1, nullptr) && Same(*r, *s.espa, d, "espa");
         // On a mismatch both records are appended as JSON, so the failure message shows what
         // differs.
         if (!ok) d += " " + ToJson(*r).dump() + " vs " + ToJson(*s.espa).dump();
         return ok;
     }},
};

class BlockTransferTest : public TransferFixture {};

// Each block gets its own BlockTransfers against the same simulated device.
TEST_F(BlockTransferTest, EveryBlockWrittenReadsBackEqual) {
    const Sample s;
    for (const auto& c : kRoundTrips) {
        BlockTransfers t(env());
        ASSERT_TRUE(c.write(t, s)) << c.block;
        std::string diff;
        EXPECT_TRUE(c.readAndCompare(t, s, diff)) << c.block << " " << diff;
    }
    // The streamed message is only evaluated when the expectation fails, which is exactly when
    // shown is non-empty, so front() has an element.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
}

// Reads whose device stops answering at some request: false, an error message, record untouched.
struct Silenced {
    const char* what;
    // The command byte whose sent frames are counted.
    std::uint8_t cmd;
    // Which request, counting from 1, goes unanswered first.
    int nth;
    int sends;  // of the unanswered request: a list read never sends one twice
    std::function<bool(BlockTransfers&)> readKeepsRecord;
};

// Copies the marker into a heap record and runs the read. The check passes only if the read
// returns false and the record still equals the marker.
template <typename T, typename Read>
std::function<bool(BlockTransfers&)> Keeps(T marker, Read read) {
    return [marker, read](BlockTransfers& t) {
        auto rec = std::make_unique<T>(marker);
        return !read(t, *rec) && *rec == marker;
    };
}

// Each marker differs from a default record, so any write by a failed read shows up in the
// comparison.
TProjectRec MarkedProject() {
    TProjectRec p;
    p.Prj_Name = "unchanged";
    return p;
}
TBlueUsrArray MarkedUsers() {
    TBlueUsrArray u{};
    u[9].szUser = "keep";
    return u;
}
TCfgZelvarQ MarkedZelvarQ() {
    TCfgZelvarQ z;
    z.sProject = "keep";
    return z;
}
TCfgEspa MarkedEspa() {
    TCfgEspa e;
    e.E_Header[7] = "keep";
    return e;
}

// Only prjinfo sends its unanswered request 4 times; every list read gives up after a single send.
const Silenced kSilenced[] = {
    {"prjinfo at once", 'R', 1, 4, Keeps(MarkedProject(), [](BlockTransfers& t, TProjectRec& r) { return t.ReadPrjInfo(r, 1, nullptr); })},
    {"lz at part 2", 'D', 2, 1, Keeps(TLzArray{tLzDef(1)}, [](BlockTransfers& t, TLzArray& r) { return t.ReadLZ(r, 1, nullptr); })},
    {"bluetooth at user 5", 'U', 5, 1, Keeps(MarkedUsers(), [](BlockTransfers& t, TBlueUsrArray& r) { return t.ReadBlueUser(r, 1, nullptr); })},
    {"areas at area 3", 'M', 3, 1, Keeps(TBereichArr{}, [](BlockTransfers& t, TBereichArr& r) { return t.ReadBereiche(r, 1, nullptr); })},
    {"zelvarQ at item 4", 'N', 4, 1, Keeps(MarkedZelvarQ(), [](BlockTransfers& t, TCfgZelvarQ& r) { return t.ReadZelvarQ(r, 1, nullptr); })},
    {"espa unreachable", 'O', 1, 1, Keeps(MarkedEspa(), [](BlockTransfers& t, TCfgEspa& r) { return t.ReadESPA(r, 1, nullptr); })},
    {"espa at item 3", 'O', 3, 1, Keeps(MarkedEspa(), [](BlockTransfers& t, TCfgEspa& r) { return t.ReadESPA(r, 1, nullptr); })},
};

TEST_F(BlockTransferTest, ReadThatLosesTheDeviceFailsAndKeepsTheRecord) {
    const Sample s;
    // The device is filled with the sample so each list has entries past the silenced request.
    Dev().data.cfg.deviceInfo.BlueUserArr = s.users;
    Dev().data.cfgZelvarQ = s.zq;
    Dev().data.cfgEspa = *s.espa;
    for (const auto& c : kSilenced) {
        // Fixture state is reset per case, so counts and dialogs from the previous case do not
        // leak in.
        silence.clear();
        seen.clear();
        dialogs.shown.clear();
        SilenceFrom(c.cmd, c.nth);
        BlockTransfers t(env());
        EXPECT_TRUE(c.readKeepsRecord(t)) << c.what;
        EXPECT_TRUE(ShownContains("ERR9123")) << c.what;
        // The answered requests before the silenced one plus the sends of the silenced one. For
        // example, "lz at part 2" gives 1 + 1 = 2 and "prjinfo at once" gives 0 + 4 = 4.
        EXPECT_EQ(SentFrames(c.cmd), c.nth - 1 + c.sends) << c.what;
    }
}

// The device moved on to its next entry but its answer was lost: a second request would get that
// next entry, so the read fails instead of handing over a list with a gap.
TEST_F(BlockTransferTest, ListReadThatLosesAnAnswerFailsInsteadOfSkippingAnEntry) {
    const Sample s;
    Dev().data.cfg.deviceInfo.BlueUserArr = s.users;
    Dev().data.BereichArr = s.areas;
    Dev().data.cfgZelvarQ = s.zq;
    Dev().data.cfgEspa = *s.espa;
    Dev().data.LzArr = s.lz;
    const Silenced cases[] = {
        {"lz part 1", 'D', 1, 1, Keeps(TLzArray{tLzDef(1)}, [](BlockTransfers& t, TLzArray& r) { return t.ReadLZ(r, 1, nullptr); })},
        {"bluetooth user 3", 'U', 3, 1, Keeps(MarkedUsers(), [](BlockTransfers& t, TBlueUsrArray& r) { return t.ReadBlueUser(r, 1, nullptr); })},
        {"area 2", 'M', 2, 1, Keeps(TBereichArr{}, [](BlockTransfers& t, TBereichArr& r) { return t.ReadBereiche(r, 1, nullptr); })},
        {"zelvarQ item 2", 'N', 2, 1, Keeps(MarkedZelvarQ(), [](BlockTransfers& t, TCfgZelvarQ& r) { return t.ReadZelvarQ(r, 1, nullptr); })},
        {"espa item 5", 'O', 5, 1, Keeps(MarkedEspa(), [](BlockTransfers& t, TCfgEspa& r) { return t.ReadESPA(r, 1, nullptr); })},
    };
    for (const auto& c : cases) {
        seen.clear();
        dialogs.shown.clear();
        LoseAnswerTo(c.cmd, c.nth);
        BlockTransfers t(env());
        EXPECT_TRUE(c.readKeepsRecord(t)) << c.what;
        EXPECT_TRUE(ShownContains("ERR9123")) << c.what;
        // Exactly nth frames are sent: the lost answer is not followed by a second request.
        EXPECT_EQ(SentFrames(c.cmd), c.nth) << c.what;
    }
}

TEST_F(BlockTransferTest, WriteNotConfirmedStopsAtThatFrame) {
    // The second 'u' frame gets no answer. The write stops there without a retry, and the message
    // names "part 1".
    SilenceFrom('u', 2);
    BlockTransfers t(env());
    EXPECT_FALSE(t.WriteBlueUser(Sample().users, 1, nullptr));
    EXPECT_EQ(SentFrames('u'), 2);
    EXPECT_TRUE(ShownContains("ERR9123 COM Device 1  BlueUser part 1"));
}

// The handler answers with 127 data bytes, which makes 132 bytes from LEN through CS. The read
// must fail, the record must stay unchanged, the length is logged as ERR9040, and ERR9041 is shown
// to the user.
TEST_F(BlockTransferTest, ConfigAnswerOfWrongLengthLeavesRecord) {
    bus.SetHandler('B', [](sim::SimBus::Request& r) {
        r.Ack();
        r.Answer('B', Bytes(127, 0));  // 132 bytes LEN through CS
    });
    TDevCfg cfg;
    cfg.deviceConf.szDeviceName = "keep";
    const TDevCfg before = cfg;
    EXPECT_FALSE(BlockTransfers(env()).ReadConfig(cfg, 1, nullptr));
    EXPECT_EQ(cfg, before);
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "E ERR9040 COM Read configuration Invalid data length 132"));
    EXPECT_TRUE(ShownContains("ERR9041"));
}

TEST_F(BlockTransferTest, CancelDuringMultiAnswerReadSendsEndAndKeepsRecord) {
    Dev().data.cfg.deviceInfo.BlueUserArr = Sample().users;
    // The user cancels at the third 'U' request. The read must fail with the record unchanged,
    // after exactly 3 'U' frames.
    CancelAt('U', 3);
    TBlueUsrArray users = MarkedUsers();
    EXPECT_FALSE(BlockTransfers(env()).ReadBlueUser(users, 1, nullptr));
    EXPECT_EQ(users, MarkedUsers());
    EXPECT_EQ(SentFrames('U'), 3);
    EXPECT_GE(SentFrames('J'), 1);
    const Bytes wire = this->wire->WrittenByA();
    const Bytes end = BuildCmdFrame('J', 0);
    // The 'J' end frame must lie within the last 12 bytes written, which requires the wire to hold
    // at least 12 bytes.
    EXPECT_TRUE(std::search(wire.end() - 12, wire.end(), end.begin(), end.end()) != wire.end())
        << "the end command comes last";
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "W WRN9029"));

    // The next read starts at the first user again.
    progress.UserCancel = false;
    cancelAt.clear();
    ASSERT_TRUE(BlockTransfers(env()).ReadBlueUser(users, 1, nullptr));
    EXPECT_EQ(users, Sample().users);
}

// Writes and reads the user and zelvarQ blocks, then searches both the log lines and the echoed
// lines. No secret may appear in either, as text or as hex.
TEST_F(BlockTransferTest, SecretsNeverReachTheTransferLog) {
    const Sample s;
    std::vector<std::string> echoed;  // the -v mirror sees what the file sees
    link->Log().SetEcho([&echoed](const std::string& line) { echoed.push_back(line); });
    BlockTransfers t(env());
    ASSERT_TRUE(t.WriteBlueUser(s.users, 1, nullptr));
    TBlueUsrArray users{};
    ASSERT_TRUE(t.ReadBlueUser(users, 1, nullptr));
    ASSERT_TRUE(t.WriteZelvarQ(s.zq, 1, nullptr));
    TCfgZelvarQ zq;
    ASSERT_TRUE(t.ReadZelvarQ(zq, 1, nullptr));
    EXPECT_EQ(users, s.users);
    const std::string secrets[] = {"Geheim3", "Zq-Pass", "GsmSecret", "4711"};
    for (const auto& secret : secrets) {
        // The hex form is checked as well as the text, since frame contents can reach the log as
        // hex bytes.
        const std::string hex = HexBytes(Bytes(secret.begin(), secret.end()));
        std::vector<std::string> lines = log->Lines();
        lines.insert(lines.end(), echoed.begin(), echoed.end());
        for (const auto& line : lines) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
            EXPECT_EQ(line.find(hex), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(LogContains("RDATA")) << "answers are still logged";
    EXPECT_FALSE(echoed.empty());
}

TEST_F(BlockTransferTest, ZelvarQRefusedOrDamaged) {
    const Sample s;
    Dev().data.cfgZelvarQ = s.zq;
    BlockTransfers t(env());

    blockStore->zelvarQActive = false;
    TCfgZelvarQ rec = MarkedZelvarQ();
    EXPECT_FALSE(t.ReadZelvarQ(rec, 1, nullptr));
    EXPECT_EQ(rec, MarkedZelvarQ());
    EXPECT_TRUE(ShownContains("ERR9051 zelvarQ is not activated"));

    // An item with two 0xFF bytes is dropped: the data comes with WRN9050 and the caller is told.
    blockStore->zelvarQActive = true;
    // n is captured by value in a mutable lambda, so it counts answers across calls. The first
    // three answers carry items. After that, a hand-built frame carrying only 'N' is sent, whose
    // checksum is LEN ^ 'N' ^ ETX.
    bus.SetHandler('N', [n = 0](sim::SimBus::Request& r) mutable {
        r.Ack();
        const Bytes items[] = {{'A', 'z', 'e', 'l', 'v', 'a', 'r', 'Q', '0', '2'}, {'D', 'P', '9'}, {'C', 0xFF, 0xFF}};
        if (n < 3) {
            r.Answer('N', items[n++]);
        } else {
            r.out.insert(r.out.end(), {kStx, 0x03, 'N', kEtx, 0x03 ^ 'N' ^ kEtx});
        }
    });
    bool damaged = false;
    // The read still succeeds and reports damage. The 'D' item's text "P9" reaches sProject.
    EXPECT_TRUE(t.ReadZelvarQ(rec, 1, nullptr, &damaged));
    EXPECT_TRUE(damaged);
    EXPECT_EQ(rec.sProject, "P9");
    EXPECT_TRUE(ShownContains("WRN9050"));
}

// The QPEId field has 5 characters where 3 are allowed. The length check fails before anything is
// sent, so no 'n' frame goes out.
TEST_F(BlockTransferTest, ZelvarQLengthCheckSendsNoBlock) {
    TCfgZelvarQ z;
    z.sQPEID = "12345";
    EXPECT_FALSE(BlockTransfers(env()).WriteZelvarQ(z, 1, nullptr));
    EXPECT_EQ(SentFrames('n'), 0);
    EXPECT_TRUE(ShownContains("ERR9031 Problem Field >>QPEId<< too long Allowed 3 characters"));
}

TEST_F(BlockTransferTest, EspaRefusedByDeviceKeepsRecord) {
    blockStore->espaActive = false;
    TCfgEspa rec = MarkedEspa();
    EXPECT_FALSE(BlockTransfers(env()).ReadESPA(rec, 1, nullptr));
    EXPECT_EQ(rec, MarkedEspa());
    EXPECT_TRUE(ShownContains("ERR9054"));
}

// A first answer of a single 0 byte ends the list at once. The read succeeds and leaves the
// caller's areas as they were.
TEST_F(BlockTransferTest, AreaReadEndingAtOnceChangesNothing) {
    bus.SetHandler('M', [](sim::SimBus::Request& r) {
        r.Ack();
        r.Answer('M', {0});
    });
    TBereichArr areas = Sample().areas;
    EXPECT_TRUE(BlockTransfers(env()).ReadBereiche(areas, 1, nullptr));
    EXPECT_EQ(areas, Sample().areas);
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "I INF9018 COM Device 1 Reading >Display areas<"));
}

TEST_F(BlockTransferTest, WriteFramesOnTheWire) {
    BlockTransfers t(env());
    ASSERT_TRUE(t.WriteBereiche(Sample().areas, 1, nullptr));
    // The sample areas go out in 5 'm' frames. An end frame with command 'B' and no data must
    // appear on the wire.
    EXPECT_EQ(SentFrames('m'), 5);
    const Bytes wire = this->wire->WrittenByA();
    const Bytes end{kStx, 0x03, 'B', kEtx, 'B'};
    EXPECT_TRUE(std::search(wire.begin(), wire.end(), end.begin(), end.end()) != wire.end());
    EXPECT_TRUE(LogContains("Anzeigebereiche Ende "));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "I INF9004 COM Device 1 Flash >Display areas part 4< OK"));
}

}  // namespace
}  // namespace qx::test
