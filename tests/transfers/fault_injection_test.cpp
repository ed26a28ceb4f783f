// Every read and write against the simulated bus through the simulator's own fault injection:
// dropped, NAKed, corrupted and late answers, and the PC's frames lost or damaged on the way. Each
// operation either gives what a good line gives (reads: the data; writes: the device's state) or
// fails with a message; never success with other data. The line keeps time on the fake clock, so
// late answers arrive where they would. Texts and firmware have their own such tests beside theirs.
#include <deque>
#include <functional>
#include <iostream>

#include <gtest/gtest.h>

#include "block_handlers.h"
#include "device_log_handlers.h"
#include "link/blocks/espa_block.h"
#include "link/device_link.h"
#include "link/frame.h"
#include "link/transfers/block_transfers.h"
#include "link/transfers/device_clock.h"
#include "link/transfers/device_logs.h"
#include "model/record_json.h"
#include "sample_device.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace qx::test {
namespace {

// The PC's frames pass the simulator's faults on their way to the device (lost: it stays silent;
// damaged: it NAKs), its answers pass them on the way back and arrive after its delay; the device
// answers one command after the other, so a late answer holds back the ones behind it.
class FaultyLine : public SerialPort {
public:
    // Holds references to the bus and the fake clock, so both must outlive the line.
    FaultyLine(sim::SimBus& bus, FakeClock& clock) : bus_(bus), clock_(clock) {}
    // The installed filter captures this, so it is removed before the line goes away.
    ~FaultyLine() override { bus_.SetPcFrameFilter({}); }
    // Sets the fault rates for both directions. The two generators get different seeds derived
    // from one, so each case replays the same faults every time. A PC-side filter is installed
    // only when the faults touch PC frames.
    void Arm(const sim::Faults& f) {
        faults_ = f;
        rng_.seed(f.seed);
        pcRng_.seed(f.seed + 1000);
        if (f.OnPcFrames())
            bus_.SetPcFrameFilter([this](Bytes& frame) { return sim::ApplyPcFaults(frame, faults_, pcRng_); });
        else
            bus_.SetPcFrameFilter({});
    }

    PortOpenResult Open() override {
        open_ = true;
        return {};
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    const std::string& Name() const override { return name_; }
    bool SetBaudRate(int rate) override {
        rate_ = rate;
        return true;
    }
    int BaudRate() const override { return rate_; }
    // Answers already due are taken in and then dropped. Those still in flight stay queued and
    // turn up in front of the next command's answer.
    void PurgeInput() override {
        Arrive();
        rx_.clear();
    }
    // The bus answers at once. The answer passes the return-direction faults and, if anything is
    // left, is queued with a due time. busyUntil_ keeps answers in order: with a 600 ms delay, two
    // writes at time 0 fall due at 600 and at 1200.
    bool Write(const std::uint8_t* data, std::size_t size) override {
        if (!open_) return false;
        Bytes out = sim::ApplyFaults(bus_.Feed(data, size), faults_, rng_);
        // A dropped answer leaves nothing queued, yet the write itself reports success.
        if (out.empty()) return true;
        busyUntil_ = std::max(busyUntil_, clock_.NowMs()) + faults_.delayMs;
        inFlight_.push_back({busyUntil_, std::move(out)});
        return true;
    }
    // Nothing waits in real time. When no bytes are ready, the fake clock jumps to the earlier of
    // the timeout and the next due answer. With a 500 ms timeout and an answer due in 600, the
    // clock moves 500 and the read returns 0. A zero timeout still moves the clock by 1 ms.
    int Read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override {
        Arrive();
        if (rx_.empty()) {
            const std::int64_t until = clock_.NowMs() + std::max(timeoutMs, 1);
            const std::int64_t next = inFlight_.empty() ? until : std::min(until, inFlight_.front().due);
            clock_.Advance(std::max<std::int64_t>(next - clock_.NowMs(), 0));
            Arrive();
            if (rx_.empty()) return 0;
        }
        // Hands over at most capacity bytes; the rest stays for the next read.
        const std::size_t n = std::min(capacity, rx_.size());
        std::copy_n(rx_.begin(), n, buffer);
        rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<int>(n);
    }
    // Modem lines are not modelled; all three report NotSupported.
    ModemLineResult SetDtr(bool) override { return ModemLineResult::NotSupported; }
    ModemLineResult SetRts(bool) override { return ModemLineResult::NotSupported; }
    ModemLineResult GetCts(bool&) override { return ModemLineResult::NotSupported; }

private:
    struct InFlight {
        std::int64_t due;
        Bytes bytes;
    };
    // Moves every queued answer whose due time has passed into the receive buffer, oldest first.
    void Arrive() {
        while (!inFlight_.empty() && inFlight_.front().due <= clock_.NowMs()) {
            rx_.insert(rx_.end(), inFlight_.front().bytes.begin(), inFlight_.front().bytes.end());
            inFlight_.pop_front();
        }
    }

    sim::SimBus& bus_;
    FakeClock& clock_;
    sim::Faults faults_;
    // rng_ drives faults on the device's answers, pcRng_ those on the PC's frames.
    std::mt19937 rng_, pcRng_;
    std::deque<InFlight> inFlight_;
    std::deque<std::uint8_t> rx_;
    // Due time of the last queued answer; the next answer cannot come before it.
    std::int64_t busyUntil_ = 0;
    std::string name_ = "FAULTY";
    bool open_ = false;
    int rate_ = 19200;
};

// Secrets of the sample that must never reach the transfer log in the clear.
const char* const kSecrets[] = {"Geheim", "Zq-Pass", "GsmSecret", "8642"};

// The sample with a GSM PIN set, so the PIN is among the secrets checked for in the log.
Sample FaultSample() {
    Sample s;
    s.espa->cfgPort.szGsmPin = "8642";
    return s;
}

// Twelve message rows with distinct numbers, their status letters cycling through A, S and B.
std::vector<blocks::TMessageRow> SampleMessages() {
    std::vector<blocks::TMessageRow> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back({"000000" + std::to_string(10000 + i), "00" + std::to_string(i % 10),
                        static_cast<std::uint8_t>("ASB"[i % 3]),
                        "Halle " + std::to_string(i), "Nord", "Tor", static_cast<std::uint8_t>(i), std::nullopt});
    return rows;
}

// Fifteen events, one hour apart.
std::vector<blocks::TSysEventRow> SampleEvents() {
    std::vector<blocks::TSysEventRow> rows;
    for (int i = 0; i < 15; ++i)
        rows.push_back({static_cast<std::uint8_t>(i), 1'700'000'000u + 3600u * i, "Ereignis " + std::to_string(i)});
    return rows;
}

// One simulated bus with its link; the device at address 1 holds the sample (for reads) or the
// defaults of a new device (for writes).
struct Bench {
    // Two devices on the bus; device 1 is the connected one and the link's target.
    explicit Bench(bool withSample) {
        sim::AddDefaultDevices(bus, 2);
        bus.SetConnected(1);
        sim::InstallBlockHandlers(bus, blockStore);
        logStore->clock = &deviceClock;  // the device's clock stands still: reads are comparable
        sim::InstallDeviceLogHandlers(bus, logStore);
        if (withSample) Load(FaultSample());
        ctx.lang = Lang::En;
        ctx.progress = &progress;
        ctx.TargetDevAdr = 1;
        // Each port open creates a FaultyLine on this bus and fake clock. line keeps a pointer to
        // it so a test can arm it.
        link = std::make_unique<DeviceLink>(
            [this](const std::string&) {
                auto p = std::make_unique<FaultyLine>(bus, clock);
                line = p.get();
                return p;
            },
            ctx, post, dialogs, clock);
        // Pauses advance the fake clock instead of sleeping, so late answers and timeouts play out
        // in simulated time.
        link->SetPause([this](int ms) { clock.Advance(ms); });
        link->Log().SetSink(log);
        link->SetPortLister([] { return std::vector<std::string>{"FAULTY"}; });
        link->SetPortName("FAULTY");
        link->EvaluatePortState();
    }

    // Copies the sample's blocks into device 1 and the stores, and fills its message and event
    // logs.
    void Load(const Sample& s) {
        TDeviceData& d = bus.Find(1)->data;
        d.cfg.deviceConf = s.cfg.deviceConf;
        d.cfg.msgConf = s.cfg.msgConf;
        d.cfg.deviceConf.recRuheText = s.idle;
        d.cfg.deviceInfo.BlueUserArr = s.users;
        d.LzArr = s.lz;
        d.BereichArr = s.areas;
        d.cfgZelvarQ = s.zq;
        d.cfgEspa = *s.espa;
        blockStore->projects[1] = s.prj;
        logStore->messages[1] = SampleMessages();
        logStore->events[1] = SampleEvents();
    }

    // Takes all posted items, so each call also empties the queue. An error is a log line starting
    // with E or an error dialog.
    bool ErrorShown() {
        for (const auto& p : post.TakeAll())
            if (p.kind == PostKind::LogLine && p.text.starts_with("E ")) return true;
        for (const auto& s : dialogs.shown)
            if (s.kind == DialogKind::Error) return true;
        return false;
    }
    // Returns the first log line that holds a secret, or an empty string when none does.
    std::string SecretInLog() const {
        for (const auto& l : log->Lines())
            for (const char* s : kSecrets)
                if (l.find(s) != std::string::npos) return l;
        return {};
    }

    // Built anew for each use from the link's current state.
    TransferEnv env() { return TransferEnv{*link, ctx, post, link->errors(), clock}; }
    TDeviceData& Dev() { return bus.Find(1)->data; }

    FakeClock clock, deviceClock;
    sim::SimBus bus;
    std::shared_ptr<sim::BlockStore> blockStore = std::make_shared<sim::BlockStore>();
    std::shared_ptr<sim::DeviceLogStore> logStore = std::make_shared<sim::DeviceLogStore>();
    LinkContext ctx;
    RecordingProgress progress;
    PostQueue post;
    ScriptedDialogs dialogs;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::unique_ptr<DeviceLink> link;
    FaultyLine* line = nullptr;
};

std::string Json(const nlohmann::json& j) { return j.dump(); }

template <typename Array>
std::string JsonOfEach(const Array& a) {
    nlohmann::json j = nlohmann::json::array();
    for (const auto& x : a) j.push_back(ToJson(x));
    return j.dump();
}

// Passwords are revealed, so a block that comes back with a wrong password is caught.
std::string UsersJson(const TBlueUsrArray& users) {
    nlohmann::json j = nlohmann::json::array();
    for (const auto& u : users) j.push_back(ToJson(u, JsonSecrets::Reveal));
    return j.dump();
}

template <std::size_t N>
std::string RowsText(const std::vector<std::array<std::string, N>>& rows) {
    std::string s;
    for (const auto& r : rows)
        for (const auto& c : r) s += c + "|";
    return s;
}

// A read fills `data` with what it read; a write leaves it and the device's state is compared.
struct Op {
    const char* name;
    bool write;
    bool loaded;  // the device holds the sample before (else the defaults of a new device)
    bool quiet;   // the core reports only the result; the front end says that it failed
    // Returns success; reads also fill data.
    std::function<bool(Bench&, std::string& data)> run;
    // Text of the device state after a write; null for reads, which are compared on data.
    std::function<std::string(Bench&)> state;
};

// data is filled even when the read fails; only successful runs compare it.
bool Info(Bench& b, std::string& data) {
    TDevCfg cfg;
    const bool ok = b.link->ReadDeviceInfo(cfg, 1, nullptr);
    data = Json(ToJson(cfg.deviceInfo));
    return ok;
}

const Op kOps[] = {
    // Without an ACK the information read fails quietly; its callers say so.
    {"info", false, true, true, Info, nullptr},
    {"read config", false, true, false,
     [](Bench& b, std::string& d) {
         TDevCfg cfg;
         const bool ok = BlockTransfers(b.env()).ReadConfig(cfg, 1, nullptr);
         d = Json(ToJson(cfg.deviceConf)) + Json(ToJson(cfg.msgConf));
         return ok;
     },
     nullptr},
    {"read prjinfo", false, true, false,
     [](Bench& b, std::string& d) {
         TProjectRec r;
         const bool ok = BlockTransfers(b.env()).ReadPrjInfo(r, 1, nullptr);
         d = Json(ToJson(r));
         return ok;
     },
     nullptr},
    {"read idle", false, true, false,
     [](Bench& b, std::string& d) {
         TRuheTextRec r;
         const bool ok = BlockTransfers(b.env()).ReadRuheText(r, 1, nullptr);
         d = Json(ToJson(r));
         return ok;
     },
     nullptr},
    {"read lz", false, true, false,
     [](Bench& b, std::string& d) {
         TLzArray r{};
         const bool ok = BlockTransfers(b.env()).ReadLZ(r, 1, nullptr);
         d = Json(LzToJson(r));
         return ok;
     },
     nullptr},
    {"read bluetooth", false, true, false,
     [](Bench& b, std::string& d) {
         TBlueUsrArray r{};
         const bool ok = BlockTransfers(b.env()).ReadBlueUser(r, 1, nullptr);
         d = UsersJson(r);
         return ok;
     },
     nullptr},
    {"read areas", false, true, false,
     [](Bench& b, std::string& d) {
         TBereichArr r{};
         const bool ok = BlockTransfers(b.env()).ReadBereiche(r, 1, nullptr);
         d = JsonOfEach(r);
         return ok;
     },
     nullptr},
    {"read zelvarq", false, true, false,
     [](Bench& b, std::string& d) {
         TCfgZelvarQ r;
         bool damaged = false;
         const bool ok = BlockTransfers(b.env()).ReadZelvarQ(r, 1, nullptr, &damaged);
         // The damaged flag is added to the text, so a read that succeeds but marks its data
         // damaged does not match a good read.
         d = Json(ToJson(r, JsonSecrets::Reveal)) + (damaged ? " damaged" : "");
         return ok;
     },
     nullptr},
    // A lost ESPA answer ends the read without a box of its own.
    {"read espa", false, true, true,
     [](Bench& b, std::string& d) {
         auto r = std::make_unique<TCfgEspa>();
         const bool ok = BlockTransfers(b.env()).ReadESPA(*r, 1, nullptr);
         d = Json(ToJson(*r, JsonSecrets::Reveal));
         return ok;
     },
     nullptr},
    {"messages", false, true, false,
     [](Bench& b, std::string& d) {
         std::vector<MessageRow> rows;
         const bool ok = DeviceLogs(b.env()).ReadMessages(rows, 1, nullptr);
         d = RowsText(rows);
         return ok;
     },
     nullptr},
    {"events", false, true, false,
     [](Bench& b, std::string& d) {
         std::vector<SysEventRow> rows;
         const bool ok = DeviceLogs(b.env()).ReadSysEvents(rows, 1, nullptr, {});
         d = RowsText(rows);
         return ok;
     },
     nullptr},
    {"clock get", false, true, true,
     [](Bench& b, std::string& d) {
         TRtcDT t;
         const bool ok = DeviceClock(b.env()).ReadRtc(t, 1);
         d = Json(ToJson(t));
         return ok;
     },
     nullptr},
    {"write config", true, false, false,
     [](Bench& b, std::string&) { return BlockTransfers(b.env()).WriteConfig(FaultSample().cfg, 1, nullptr); },
     [](Bench& b) { return Json(ToJson(b.Dev().cfg.deviceConf)) + Json(ToJson(b.Dev().cfg.msgConf)); }},
    {"write prjinfo", true, false, false,
     [](Bench& b, std::string&) { return BlockTransfers(b.env()).WritePrjInfo(FaultSample().prj, 1, nullptr); },
     [](Bench& b) { return Json(ToJson(b.blockStore->projects[1])); }},
    {"write idle", true, false, false,
     [](Bench& b, std::string&) { return BlockTransfers(b.env()).WriteRuheText(FaultSample().idle, 1, nullptr); },
     [](Bench& b) { return Json(ToJson(b.Dev().cfg.deviceConf.recRuheText)); }},
    {"write lz", true, false, false,
     [](Bench& b, std::string&) { return BlockTransfers(b.env()).WriteLZ(FaultSample().lz, 1, nullptr); },
     [](Bench& b) { return Json(LzToJson(b.Dev().LzArr)); }},
    {"write bluetooth", true, false, false,
     [](Bench& b, std::string&) { return BlockTransfers(b.env()).WriteBlueUser(FaultSample().users, 1, nullptr); },
     [](Bench& b) { return UsersJson(b.Dev().cfg.deviceInfo.BlueUserArr); }},
    {"write areas", true, false, false,
     [](Bench& b, std::string&) { return BlockTransfers(b.env()).WriteBereiche(FaultSample().areas, 1, nullptr); },
     [](Bench& b) { return JsonOfEach(b.Dev().BereichArr); }},
    {"write zelvarq", true, false, false,
     [](Bench& b, std::string&) { return BlockTransfers(b.env()).WriteZelvarQ(FaultSample().zq, 1, nullptr); },
     [](Bench& b) { return Json(ToJson(b.Dev().cfgZelvarQ, JsonSecrets::Reveal)); }},
    {"write espa", true, false, false,
     [](Bench& b, std::string&) { return BlockTransfers(b.env()).WriteESPA(*FaultSample().espa, 1, nullptr); },
     [](Bench& b) {
         // The ESPA write is compared as the store's answer frames for device 1, in hex.
         std::string s;
         for (const auto& a : b.blockStore->espaAnswers[1]) s += HexBytes(a) + "|";
         return s;
     }},
    {"clock set", true, false, true,
     [](Bench& b, std::string&) {
         TRtcDT t;
         // A fixed time. The state compared is the offset the device keeps after the set.
         t.year2 = 26, t.month = 7, t.day = 14, t.hour = 9, t.min = 30, t.sec = 15;
         return DeviceClock(b.env()).WriteRtc(t, 1);
     },
     [](Bench& b) { return std::to_string(b.logStore->clockOffsetS[1]); }},
    {"clear messages", true, true, true, [](Bench& b, std::string&) { return DeviceLogs(b.env()).ClearMsgOnDevice(); },
     [](Bench& b) { return std::to_string(b.logStore->messages[1].size()); }},
};

struct FaultCase {
    const char* what;
    sim::Faults faults;
};

// Seven rate mixes for each of three seeds, then three delay-only cases with seed 1: 24 cases in
// all. The labels name which rates are set; delayMs is the fourth field and seed the fifth.
std::vector<FaultCase> FaultCases() {
    std::vector<FaultCase> cases;
    for (unsigned seed : {1u, 2u, 3u}) {
        cases.push_back({"drop 0.1", {0.1, 0, 0, 0, seed}});
        cases.push_back({"nak 0.1", {0, 0.1, 0, 0, seed}});
        cases.push_back({"corrupt 0.15", {0, 0, 0.15, 0, seed}});
        cases.push_back({"all 0.05", {0.05, 0.05, 0.05, 0, seed}});
        cases.push_back({"pc drop 0.1", {0, 0, 0, 0, seed, 0.1, 0}});
        cases.push_back({"pc corrupt 0.15", {0, 0, 0, 0, seed, 0, 0.15}});
        cases.push_back({"both ways 0.05", {0.05, 0.05, 0.05, 0, seed, 0.05, 0.05}});
    }
    // Delays only, with no losses, so the answers are late but complete.
    for (int delay : {600, 1600, 2500}) cases.push_back({"delay", {0, 0, 0, delay, 1}});
    return cases;
}

// What one operation gives on a good line.
std::string Unfaulted(const Op& op) {
    // A fresh bench for each call, so the reference run shares no state with the faulted runs. It
    // must succeed without showing an error.
    Bench b(op.loaded);
    std::string data;
    EXPECT_TRUE(op.run(b, data)) << op.name;
    EXPECT_FALSE(b.ErrorShown()) << op.name;
    return op.write ? op.state(b) : data;
}

TEST(FaultInjection, EveryOperationGivesTheGoodResultOrFailsWithItsMessage) {
    int succeeded = 0, failed = 0;
    // For each operation the good result is taken first, then every fault case runs on its own
    // bench.
    for (const Op& op : kOps) {
        const std::string good = Unfaulted(op);
        for (const FaultCase& fc : FaultCases()) {
            Bench b(op.loaded);
            b.line->Arm(fc.faults);
            // Twice on the same line: the second run meets whatever the first one left on the way.
            for (int run = 1; run <= 2; ++run) {
                const std::string where = std::string(op.name) + ", " + fc.what + ", seed " +
                                          std::to_string(fc.faults.seed) + ", delay " +
                                          std::to_string(fc.faults.delayMs) + ", run " + std::to_string(run);
                std::string data;
                b.dialogs.shown.clear();
                // A success must give exactly the good text. A failure must have shown an error
                // unless the operation is quiet.
                if (op.run(b, data)) {
                    ++succeeded;
                    EXPECT_EQ(op.write ? op.state(b) : data, good) << where;
                } else {
                    ++failed;
                    EXPECT_TRUE(op.quiet || b.ErrorShown()) << where << ": failed without a message";
                }
                // Posts from this run are dropped, so ErrorShown in the next run sees only its
                // own.
                b.post.TakeAll();
                // Checked after every run, whether it succeeded or failed.
                EXPECT_EQ(b.SecretInLog(), "") << where;
            }
        }
    }
    // The rates are chosen so that both outcomes occur often.
    EXPECT_GT(succeeded, 100);
    EXPECT_GT(failed, 100);
    // Printed so the balance of outcomes is visible in the test output.
    std::cout << "faulted runs: " << succeeded << " succeeded, " << failed << " failed\n";
}

// The reads one after the other on one slow line, as a user runs them: each meets the late answers
// of the one before, which asked with another command.
TEST(FaultInjection, ReadsInARowNeverTakeTheLateAnswersOfTheOneBefore) {
    // The good results come from unfaulted runs of every read, before any line is slowed.
    std::vector<std::pair<const Op*, std::string>> reads;
    for (const Op& op : kOps)
        if (!op.write) reads.emplace_back(&op, Unfaulted(op));
    int succeeded = 0;
    for (int delay : {700, 1000, 1600, 2500}) {
        Bench b(true);
        // Delay only, so every answer arrives, but late and queued behind the earlier ones.
        b.line->Arm({0, 0, 0, delay, 1});
        for (int pass = 1; pass <= 2; ++pass) {
            for (const auto& [op, good] : reads) {
                std::string data;
                // A failed read is allowed here; only a success that took another command's answer
                // fails the check.
                if (!op->run(b, data)) continue;
                ++succeeded;
                EXPECT_EQ(data, good) << op->name << ", delay " << delay << ", pass " << pass;
            }
        }
        EXPECT_EQ(b.SecretInLog(), "") << "delay " << delay;
    }
    // At least some reads must succeed, so the comparison above has been exercised.
    EXPECT_GT(succeeded, 10);
}

}  // namespace
}  // namespace qx::test
