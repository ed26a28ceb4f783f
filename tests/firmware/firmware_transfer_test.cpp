// The update and the boot-mode flash against the simulated device on an in-memory wire: what ends up
// in the device's flash, the frames on the wire, the messages and their order, faults and cancel.
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "firmware_device.h"
#include "firmware_maker.h"
#include "link/link_fixture.h"
#include "commands/firmware_commands.h"
#include "link/transfers/firmware_transfers.h"
#include "model/system_catalogue.h"
#include "sim_runner.h"

namespace qx::test {
namespace {

using sim::FirmwareMemory;

// The recorded dialogs, with OK for the questions that ask OK or Cancel.
class OkDialogs : public UserDialogs {
public:
    explicit OkDialogs(ScriptedDialogs& to) : to_(to) {}
    DialogAnswer Show(DialogKind kind, const std::string& text) override {
        const DialogAnswer a = to_.Show(kind, text);
        return kind == DialogKind::OkCancel && a == DialogAnswer::Yes ? DialogAnswer::Ok : a;
    }

private:
    ScriptedDialogs& to_;
};

class FirmwareTransfer : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        sim::AddDefaultDevices(bus, 1);
        bus.SetConnected(1);
        sim::InstallFirmwareDownload(bus, store);
        sim::InstallBootLoader(bus, store);
        // Every answer passes `fault` first: it may change it, as a line fault would.
        wire->SetResponder([this](const Bytes& b) {
            Bytes in = b;
            if (pcFault && !pcFault(in)) return Bytes{};  // lost on the way: the device stays silent
            Bytes out = bus.Feed(in);
            const bool acked = !out.empty() && out[0] == kAck;
            if (fault) fault(b, out);
            if (acked && (out.empty() || out[0] != kAck)) bus.Rejected();
            return out;
        });
        ctx.progress = &progress;
        link->MaxFlashSpeed = "115200";
    }
    void SetRelease(const std::string& firmware) { bus.devices()[0].data.cfg.deviceInfo.szFirmware = firmware; }
    FirmwareTransfers Transfers() { return FirmwareTransfers(TransferEnv{*link, ctx, post, okDialogs, clock}, cat); }
    bool Update(const FirmwareBytes& file) {
        return Transfers().WriteFirmware("/fw/" + sim::FirmwareFileNameFor(recipe), file, &progress);
    }
    bool Flash(const FirmwareBytes& file, FlashOptions o) {
        o.headerParams = FirmwareBytes(kStdParamLen, 0x5A);
        auto t = Transfers();
        const bool ok = t.FlashFirmware("/fw/" + sim::FirmwareFileNameFor(recipe), file, "RX63N", o, &progress);
        erased = t.EraseConfigBlock();
        return ok;
    }
    // The image, vector table and data area the device holds, in the layout of the file.
    FirmwareBytes Programmed(std::size_t imageSize) const {
        FirmwareBytes b = store->memory.Read(FirmwareMemory::kImageBase, imageSize);
        const Bytes v = store->memory.Read(FirmwareMemory::kVectorBase, kVectorTableLen);
        b.insert(b.end(), v.begin(), v.end());
        return b;
    }
    static FirmwareBytes ImageAndVectors(const FirmwareBytes& file, std::size_t imageSize) {
        const FirmwareImage fw = ParseFirmwareFile(file);
        FirmwareBytes b = fw.image;
        b.resize(imageSize, 0xFF);
        b.insert(b.end(), fw.vectors.begin(), fw.vectors.end());
        return b;
    }
    bool Wrote(const Bytes& part) const {
        const Bytes all = wire->WrittenByA();
        return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
    }
    std::vector<std::string> ShownCodes() const {
        std::vector<std::string> codes;
        for (const auto& s : dialogs.shown) codes.push_back(s.text.substr(0, 7));
        return codes;
    }

    SystemCatalogue cat;
    OkDialogs okDialogs{dialogs};
    RecordingProgress progress;
    std::shared_ptr<sim::FirmwareStore> store = std::make_shared<sim::FirmwareStore>();
    std::function<void(const Bytes& in, Bytes& out)> fault;
    // What the PC writes, before the device sees it: false when it is lost.
    std::function<bool(Bytes& in)> pcFault;
    sim::FirmwareRecipe recipe;
    bool erased = false;
};

TEST_F(FirmwareTransfer, UpdateStoresTheImageAndSkipsEmptyBlocks) {
    recipe.idCode = IdCode{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 9, 10, 11, 12, 13, 14, 15, 16};
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    ASSERT_TRUE(Update(file));
    EXPECT_EQ(Programmed(kImage256K), ImageAndVectors(file, kImage256K));
    // Blocks 10..19 are empty: one skip frame for the ten of them.
    const std::uint8_t cs = 0x05 ^ 'G' ^ 0x00 ^ 0x0A ^ 0x03;
    EXPECT_TRUE(Wrote({0x02, 0x05, 'G', 0x00, 0x0A, 0x03, cs}));
    EXPECT_EQ(store->updates, 1);
    EXPECT_EQ(bus.devices()[0].reboots, 1);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(port->BaudRate(), 19200);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_TRUE(log->Contains("FIXEDVEC"));
    EXPECT_FALSE(log->Contains("A1 A2 A3 A4 A5 A6 A7 A8"));  // the vector table's ID code
}

TEST_F(FirmwareTransfer, SkipFramesOnlyFromDeviceReleaseTwo) {
    recipe.image256K = false;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    for (const auto& [firmware, skips] : {std::pair{"BOSC_B400_QDSP_01b01", false}, {"BOSC_B400_QDSP_02b01", true}}) {
        SetRelease(firmware);
        store->skipFrames = store->dataFrames = 0;
        ASSERT_TRUE(Update(file)) << firmware;
        EXPECT_EQ(store->skipFrames > 0, skips) << firmware;
        // Release 1: every block of the image as data, 0..1535.
        if (!skips) {
            EXPECT_EQ(store->dataFrames, 1536);
        }
        EXPECT_EQ(Programmed(kImage192K), ImageAndVectors(file, kImage192K)) << firmware;
    }
}

TEST_F(FirmwareTransfer, SmallMemoryDeviceWithLargeImageWarnsInOrderAndStopsAtBlock1536) {
    SetRelease("BOSC_B400_QDSP_01b01");
    recipe.codeEnd = 0x2F000;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    ASSERT_TRUE(Update(file));
    EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"WRN9071", "WRN9072", "WRN9073"}));
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::YesNo);
    EXPECT_EQ(store->dataFrames, 1537);
}

TEST_F(FirmwareTransfer, HundredNakRepeatsAreTakenTheNextOneEndsTheUpdate) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    for (const int naks : {100, 101}) {
        int left = naks;
        fault = [&left](const Bytes& in, Bytes& out) {
            if (in.size() > 3 && in[0] == kStx && in[2] == 'G' && left > 0 && !out.empty() && out[0] == kAck) {
                --left;
                out = {kNak};
            }
        };
        dialogs.shown.clear();
        posted.clear();
        const bool ok = Update(file);
        SCOPED_TRACE(naks);
        EXPECT_EQ(ok, naks == 100);
        if (ok) {
            EXPECT_EQ(Programmed(kImage256K), ImageAndVectors(file, kImage256K));
            EXPECT_TRUE(PostedContains(PostKind::LogLine, "WRN9020 COM Flash Number of transmission errors: 100"));
        } else {
            EXPECT_TRUE(ShownContains("ERR9121"));
            EXPECT_TRUE(PostedContains(PostKind::LogLine, "E ERR4052 WriteFirmware Error bei Block"));
            EXPECT_FALSE(store->downloading);  // told to end
        }
        EXPECT_EQ(port->BaudRate(), 19200);
    }
}

TEST_F(FirmwareTransfer, CancelTellsTheDeviceToEndAndStoresNothing) {
    int blocks = 0;
    fault = [&](const Bytes& in, Bytes&) {
        if (in.size() > 3 && in[2] == 'G' && ++blocks == 5) progress.UserCancel = true;
    };
    EXPECT_FALSE(Update(sim::MakeFirmwareFile(recipe)));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "W WRN9025 WriteFirmware user aborted at block 5"));
    EXPECT_TRUE(Wrote(BuildCmdFrame('J', 0)));
    EXPECT_EQ(store->updates, 0);
    EXPECT_FALSE(store->downloading);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(port->BaudRate(), 19200);
}

TEST_F(FirmwareTransfer, UpdateUnderLineFaultsNeverClaimsSuccessForOtherMemory) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    int succeeded = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        sim::Faults f;
        f.nak = 0.02;
        f.drop = 0.0005;
        f.corrupt = 0.02;
        fault = [&](const Bytes&, Bytes& out) { out = sim::ApplyFaults(out, f, rng); };
        dialogs.shown.clear();
        *store = sim::FirmwareStore();
        const bool ok = Update(file);
        if (ok) {
            ++succeeded;
            EXPECT_EQ(Programmed(kImage256K), ImageAndVectors(file, kImage256K)) << seed;
        } else {
            EXPECT_FALSE(dialogs.shown.empty()) << seed;
            EXPECT_EQ(store->updates, 0) << seed;
        }
    }
    EXPECT_GT(succeeded, 0);
}

// ---------------------------------------------------------------- boot-mode flash

TEST_F(FirmwareTransfer, FlashProgramsImageVectorsAndStandardParameters) {
    recipe.stdParams = true;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    FlashOptions o;
    o.keep = KeepConfig::Erase;
    ASSERT_TRUE(Flash(file, o));
    EXPECT_TRUE(erased);
    EXPECT_EQ(Programmed(kImage256K), ImageAndVectors(file, kImage256K));
    EXPECT_EQ(store->memory.Read(FirmwareMemory::kDataBase, kStdParamLen), ParseFirmwareFile(file).stdParams);
    EXPECT_TRUE(store->programmingEnded);
    // No ID code in the device: the processor answers 0x26 at once and no ID code is sent.
    EXPECT_FALSE(store->idCodeAsked);
    EXPECT_FALSE(log->Contains("Write ID Code"));
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(port->BaudRate(), 19200);
}

TEST_F(FirmwareTransfer, FlashSkipsLinesOfOnlyErasedBytes) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    FlashOptions o;
    o.keep = KeepConfig::Keep;
    ASSERT_TRUE(Flash(file, o));
    int lines = 0;
    for (std::size_t at = 0; at < kImage256K; at += 256)
        lines += std::any_of(file.begin() + at, file.begin() + at + 256, [](std::uint8_t b) { return b != 0xFF; });
    EXPECT_EQ(store->linesProgrammed, lines + 1);  // and the vector line
    // Blocks 10..19 leave the lines at 0x500..0x9FF empty; the line at 0xA00 keeps its address.
    EXPECT_FALSE(Wrote({0x50, 0xFF, 0xF0, 0x05, 0x00}));
    EXPECT_TRUE(Wrote({0x50, 0xFF, 0xF0, 0x0A, 0x00}));
    EXPECT_EQ(Programmed(kImage256K), ImageAndVectors(file, kImage256K));
}

TEST_F(FirmwareTransfer, FlashKeepsOrLoadsTheConfiguration) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    const Bytes customer(kStdParamLen, 0x11);
    for (const KeepConfig keep : {KeepConfig::Keep, KeepConfig::Erase}) {
        *store = sim::FirmwareStore();
        store->memory.EraseBlock(boot::ConfigBlock(boot::Cpu::RX63N));
        store->memory.Program(FirmwareMemory::kDataBase, customer.data(), customer.size());
        FlashOptions o;
        o.keep = keep;
        ASSERT_TRUE(Flash(file, o));
        // A file without standard parameters takes those of the header file.
        const Bytes expected = keep == KeepConfig::Keep ? customer : Bytes(kStdParamLen, 0x5A);
        EXPECT_EQ(store->memory.Read(FirmwareMemory::kDataBase, kStdParamLen), expected);
    }
    // A device of release 3 cannot keep it, whatever was asked.
    SetRelease("BOSC_B400_QDSP_03b01");
    FlashOptions o;
    o.keep = KeepConfig::Keep;
    ASSERT_TRUE(Flash(file, o));
    EXPECT_TRUE(erased);
    EXPECT_TRUE(ShownContains("Retaining the configuration is not supported"));
}

TEST_F(FirmwareTransfer, FlashSendsTheIdCodeWhenTheProcessorAsks) {
    const IdCode code{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    recipe.idCode = code;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    store->memory.LoadFirmware(ParseFirmwareFile(file));
    FlashOptions o;
    o.keep = KeepConfig::Keep;
    o.maxAttempts = 1;
    o.idCodeError = "ERR9170 File System/BootIdCode.txt is missing";
    EXPECT_FALSE(Flash(file, o));
    EXPECT_TRUE(ShownContains("ERR9170 File System/BootIdCode.txt"));
    IdCode wrong = code;
    wrong[0] = 0;
    o.idCode = wrong;
    EXPECT_FALSE(Flash(file, o));
    EXPECT_TRUE(ShownContains("ERR9016 Error Code ID protection"));
    o.idCode = code;
    ASSERT_TRUE(Flash(file, o));
    EXPECT_TRUE(store->idCodeAsked);
    // The code never reaches the transfer log, neither sent nor inside the vector table.
    EXPECT_TRUE(log->Contains("Write ID Code"));
    EXPECT_TRUE(log->Contains("Flash Vekt"));
    EXPECT_FALSE(log->Contains("01 02 03 04 05 06 07 08"));
}

TEST_F(FirmwareTransfer, FailedFlashAsksToTryAgainAndTheSecondAttemptWorks) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    bool once = true;
    fault = [&](const Bytes& in, Bytes& out) {
        if (once && in.size() == 4 && in[0] == boot::kEraseBlock && in[2] == 7) {
            once = false;
            out.clear();
        }
    };
    FlashOptions o;
    o.keep = KeepConfig::Keep;
    ASSERT_TRUE(Flash(file, o));
    const auto codes = ShownCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), "ERR9018"), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "ERR9030"), codes.end());
    EXPECT_TRUE(ShownContains("ERR9018 Error deleting block 07"));
    EXPECT_EQ(store->bootSessions, 2);
    EXPECT_EQ(Programmed(kImage256K), ImageAndVectors(file, kImage256K));
}

// What a flash did to the device, whatever way it ended: the front ends tell the user from it.
TEST_F(FirmwareTransfer, FlashEffectSaysWhatTheDeviceWasLeftWith) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    const auto dropAnswer = [](std::function<bool(const Bytes&)> match) {
        return [match](const Bytes& in, Bytes& out) {
            if (match(in)) out.clear();
        };
    };
    struct Case {
        const char* name;
        KeepConfig keep;
        DialogAnswer atBoot;
        std::function<void(const Bytes&, Bytes&)> fault;
        bool ok;
        FlashEffect effect;  // programmed, memory erased, parameter block erased
    };
    // The flashes that go through first: a device left without firmware no longer tells its release,
    // and then its configuration cannot be kept.
    const Case cases[] = {
        {"done, configuration kept", KeepConfig::Keep, DialogAnswer::Yes, nullptr, true, {true, true, false}},
        {"done, configuration loaded", KeepConfig::Erase, DialogAnswer::Yes, nullptr, true, {true, true, true}},
        {"cancelled at the BOOT prompt", KeepConfig::Erase, DialogAnswer::Cancel, nullptr, false, {false, false, false}},
        {"no boot loader answers", KeepConfig::Erase, DialogAnswer::Yes,
         dropAnswer([](const Bytes& in) { return in == Bytes{boot::kSync}; }), false, {false, false, false}},
        {"stopped while erasing", KeepConfig::Erase, DialogAnswer::Yes,
         dropAnswer([](const Bytes& in) { return in.size() == 4 && in[0] == boot::kEraseBlock && in[2] == 7; }),
         false, {false, true, false}},
        {"stopped while programming", KeepConfig::Erase, DialogAnswer::Yes,
         dropAnswer([](const Bytes& in) { return in.size() > 5 && in[0] == boot::kProgram; }), false,
         {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *store = sim::FirmwareStore();
        dialogs = ScriptedDialogs({c.atBoot});
        fault = c.fault;
        FlashOptions o;
        o.keep = c.keep;
        o.maxAttempts = 1;
        o.headerParams = FirmwareBytes(kStdParamLen, 0x5A);
        auto t = Transfers();
        EXPECT_EQ(t.FlashFirmware("/fw/" + sim::FirmwareFileNameFor(recipe), file, "RX63N", o, &progress), c.ok);
        EXPECT_EQ(t.flashEffect().programmed, c.effect.programmed);
        EXPECT_EQ(t.flashEffect().memoryErased, c.effect.memoryErased);
        EXPECT_EQ(t.flashEffect().configErased, c.effect.configErased);
        EXPECT_EQ(t.flashEffect().NoWorkingFirmware(), c.effect.memoryErased && !c.ok);
    }
}

TEST_F(FirmwareTransfer, FlashUnderLineFaultsEndsProgrammedOrWithTheStepsMessage) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    int succeeded = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        sim::Faults f;
        f.nak = 0.001;
        f.drop = 0.001;
        f.corrupt = 0.2;
        fault = [&](const Bytes&, Bytes& out) { out = sim::ApplyFaults(out, f, rng); };
        dialogs.shown.clear();
        *store = sim::FirmwareStore();
        FlashOptions o;
        o.keep = KeepConfig::Keep;
        o.maxAttempts = 2;
        if (Flash(file, o)) {
            ++succeeded;
            EXPECT_EQ(Programmed(kImage256K), ImageAndVectors(file, kImage256K)) << seed;
        } else {
            const auto codes = ShownCodes();
            EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [](const std::string& c) {
                return c >= "ERR9007" && c <= "ERR9022";
            })) << seed;
        }
    }
    EXPECT_GT(succeeded, 0);
}

// A device whose information answer lacks "PRO" still tells its identity: the flash checks it against
// the file and asks whether to keep the configuration, as for any device that answered.
TEST_F(FirmwareTransfer, FlashChecksADeviceWithCorruptConfigurationFieldsLikeAnyOther) {
    Bytes noPro = sim::DeviceInfoData(bus.devices()[0]);
    std::copy_n("FW: ", 4, noPro.begin());
    Bytes infoReply{kAck};
    const Bytes frame = BuildFrame('A', 1, noPro);
    infoReply.insert(infoReply.end(), frame.begin(), frame.end());
    fault = [&](const Bytes& in, Bytes& out) {
        if (in.size() > 2 && in[0] == kStx && in[2] == 'A') out = infoReply;
    };
    struct Case {
        const char* identity;  // of the file
        std::vector<DialogAnswer> answers;
        const char* asked;
        bool flashed;
    };
    const Case cases[] = {
        {"BOSC_B400_QRED_12b01", {DialogAnswer::No}, "Device and programming file do not match", false},
        {"BOSC_B400_QDSP_12b01", {DialogAnswer::Yes, DialogAnswer::Yes}, "Keep the existing configuration?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        *store = sim::FirmwareStore();
        recipe.identity = c.identity;
        dialogs = ScriptedDialogs(c.answers);
        FlashOptions o;
        o.keep = KeepConfig::Ask;
        o.maxAttempts = 1;
        EXPECT_EQ(Flash(sim::MakeFirmwareFile(recipe), o), c.flashed);
        EXPECT_TRUE(ShownContains(c.asked));
        EXPECT_EQ(store->bootSessions, c.flashed ? 1 : 0);
        if (c.flashed) {
            EXPECT_FALSE(erased) << "kept, as answered";
        }
    }
}

// ---------------------------------------------------------------- what is confirmed, and what is said when not

// The steps whose answer the procedures used to ignore: without it the command is not done, it is
// done with a warning that names what to check.
TEST_F(FirmwareTransfer, UnconfirmedLastStepsAreWarnedNotReportedDone) {
    recipe.stdParams = true;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    const auto programTo = [](std::uint32_t from, std::uint32_t to) {
        return [from, to](const Bytes& in, Bytes& out) {
            if (in.size() < 5 || in[0] != boot::kProgram) return;
            const std::uint32_t a = static_cast<std::uint32_t>(in[1]) << 24 | static_cast<std::uint32_t>(in[2]) << 16 |
                                    static_cast<std::uint32_t>(in[3]) << 8 | in[4];
            if (a >= from && a <= to) out.clear();
        };
    };
    {
        SCOPED_TRACE("update, vector table");
        fault = [](const Bytes& in, Bytes& out) {
            if (in.size() > 3 && in[0] == kStx && in[2] == kFwVectorCmd) out.clear();
        };
        auto t = Transfers();
        EXPECT_TRUE(t.WriteFirmware("/fw/" + sim::FirmwareFileNameFor(recipe), file, &progress));
        EXPECT_TRUE(t.vectorsUnconfirmed());
        EXPECT_TRUE(PostedContains(PostKind::LogLine, "W WRN9381 The device did not confirm the last frame"));
    }
    struct Case {
        const char* what;
        std::function<void(const Bytes&, Bytes&)> fault;
        bool params, end;
        const char* notice;
    };
    const Case cases[] = {
        {"flash, all confirmed", nullptr, false, false, nullptr},
        {"flash, standard parameters", programTo(FirmwareMemory::kDataBase, FirmwareMemory::kDataBase + 0xFFFF), true,
         false, "WRN9382"},
        {"flash, end of programming", programTo(boot::kEndAddress, boot::kEndAddress), false, true, "WRN9383"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *store = sim::FirmwareStore();
        fault = c.fault;
        FlashOptions o;
        o.keep = KeepConfig::Erase;
        o.maxAttempts = 1;
        o.headerParams = FirmwareBytes(kStdParamLen, 0x5A);
        auto t = Transfers();
        EXPECT_TRUE(t.FlashFirmware("/fw/" + sim::FirmwareFileNameFor(recipe), file, "RX63N", o, &progress));
        EXPECT_EQ(t.flashEffect().paramsUnconfirmed, c.params);
        EXPECT_EQ(t.flashEffect().endUnconfirmed, c.end);
        EXPECT_EQ(t.flashEffect().Unconfirmed(), c.params || c.end);
        std::string notices;
        for (const FlashNotice& n : FlashStateNotices(t.flashEffect(), false, Lang::En)) notices += n.text + "|";
        if (c.notice) {
            EXPECT_NE(notices.find(c.notice), std::string::npos) << notices;
        }
        EXPECT_EQ(notices.find("WRN938"), c.notice ? notices.find(c.notice) : std::string::npos);
    }
}

// A device that writes the update into its program memory as it comes is left without a whole
// firmware by a cut-off update; one that takes it as a whole keeps its old one. The message covers both.
TEST_F(FirmwareTransfer, ACutOffUpdateSaysWhatTheDeviceMayBeLeftWith) {
    recipe.idCode = IdCode{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const FirmwareBytes old = sim::MakeFirmwareFile(recipe);
    recipe.seed = 2;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        *store = sim::FirmwareStore();
        store->memory.LoadFirmware(ParseFirmwareFile(old));
        store->commitEachBlock = commit;
        int blocks = 0;
        fault = [&blocks](const Bytes& in, Bytes& out) {
            if (in.size() > 3 && in[0] == kStx && in[2] == 'G' && ++blocks > 40) out.clear();
        };
        dialogs.shown.clear();
        EXPECT_FALSE(Update(file));
        EXPECT_TRUE(ShownContains("WRN9386 The update ended after"));
        EXPECT_EQ(store->updates, 0);
        // Taken as a whole: the old firmware is untouched. Stored as it came: no whole firmware is left.
        EXPECT_EQ(Programmed(kImage256K) == ImageAndVectors(old, kImage256K), !commit);
        EXPECT_EQ(store->memory.idCode().has_value(), !commit);
    }
}

// Faults on the device's answers and on the PC's frames, on a device that stores the update as it
// comes: the update ends with the image in the device, or fails, and where it may have changed the
// device's memory it says so.
TEST_F(FirmwareTransfer, UpdateUnderFaultsBothWaysEndsRightOrSaysWhatTheDeviceHolds) {
    const FirmwareBytes old = sim::MakeFirmwareFile(recipe);
    recipe.seed = 2;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    int succeeded = 0, changedAndSaid = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed), pcRng(seed + 50);
        sim::Faults f;
        f.nak = 0.01;
        f.corrupt = 0.01;
        f.pcCorrupt = 0.01 * (seed % 3);
        f.pcDrop = 0.0005 * (seed % 2);
        fault = [&](const Bytes&, Bytes& out) { out = sim::ApplyFaults(out, f, rng); };
        bus.SetPcFrameFilter([&](Bytes& frame) { return sim::ApplyPcFaults(frame, f, pcRng); });
        dialogs.shown.clear();
        posted.clear();
        *store = sim::FirmwareStore();
        store->memory.LoadFirmware(ParseFirmwareFile(old));
        store->commitEachBlock = true;
        auto t = Transfers();
        if (t.WriteFirmware("/fw/" + sim::FirmwareFileNameFor(recipe), file, &progress)) {
            ++succeeded;
            // The vector table unconfirmed (its answer or the table itself lost): done, with the warning.
            if (t.vectorsUnconfirmed()) {
                EXPECT_TRUE(PostedContains(PostKind::LogLine, "W WRN9381"));
            } else {
                EXPECT_EQ(Programmed(kImage256K), ImageAndVectors(file, kImage256K));
                EXPECT_EQ(store->updates, 1);
            }
        } else {
            EXPECT_FALSE(dialogs.shown.empty());
            if (Programmed(kImage256K) != ImageAndVectors(old, kImage256K)) {
                EXPECT_TRUE(ShownContains("WRN9386"));
                ++changedAndSaid;
            }
        }
        EXPECT_EQ(port->BaudRate(), 19200);
    }
    bus.SetPcFrameFilter({});
    EXPECT_GT(succeeded, 0);
    EXPECT_GT(changedAndSaid, 0);
}

// The boot loader's commands damaged or lost on the way: the flash ends programmed (with a warning
// for a step it could not confirm) or with the failing step's message and what the device is left with.
TEST_F(FirmwareTransfer, FlashUnderFaultsBothWaysEndsProgrammedOrSaysWhatTheDeviceHolds) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    int succeeded = 0, failed = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed), pcRng(seed + 70);
        sim::Faults f;
        // A flash sends about a thousand commands: these rates damage a few flashes of the eight.
        f.corrupt = 0.05;
        f.pcCorrupt = 0.0008 * (seed % 3);
        f.pcDrop = 0.0004 * (seed % 2);
        fault = [&](const Bytes&, Bytes& out) { out = sim::ApplyFaults(out, f, rng); };
        pcFault = [&](Bytes& in) { return sim::ApplyPcFaults(in, f, pcRng); };
        dialogs.shown.clear();
        *store = sim::FirmwareStore();
        FlashOptions o;
        o.keep = KeepConfig::Erase;
        o.maxAttempts = 2;
        o.headerParams = FirmwareBytes(kStdParamLen, 0x5A);
        auto t = Transfers();
        const bool ok = t.FlashFirmware("/fw/" + sim::FirmwareFileNameFor(recipe), file, "RX63N", o, &progress);
        const auto notices = FlashStateNotices(t.flashEffect(), false, Lang::En);
        if (ok) {
            ++succeeded;
            EXPECT_EQ(Programmed(kImage256K), ImageAndVectors(file, kImage256K));
        } else {
            ++failed;
            const auto codes = ShownCodes();
            EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [](const std::string& c) {
                return c >= "ERR9007" && c <= "ERR9022";
            }));
            // Erased and not programmed again: the notice says the device has no working firmware.
            const bool said = std::any_of(notices.begin(), notices.end(),
                                          [](const FlashNotice& n) { return n.text.starts_with("ERR9313"); });
            EXPECT_EQ(said, t.flashEffect().memoryErased);
        }
    }
    pcFault = nullptr;
    EXPECT_GT(succeeded, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace qx::test
