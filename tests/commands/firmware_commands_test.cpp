/*
 * Exercises the firmware helpers without a bus: choosing the target, accepting a file's header,
 * taking the identity from the file name, the notices after a flash, the preparation from the data
 * folder, and the file filters. Each test feeds plain values, a LinkContext, a PostQueue or
 * ScriptedDialogs into one free function, then checks the result and what was shown or posted.
 * Headers come from files built by sim::MakeFirmwareFile from a recipe.
 */
#include "commands/firmware_commands.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "firmware_maker.h"
#include "model/device_types.h"

namespace qx {
namespace {

// Each case gives target, connected address and UseAddress0, then whether the flash may go on and
// the target and address-0 flag afterwards.
TEST(FirmwareCommands, FirmwareGoesOnlyToTheDeviceOnTheCable) {
    struct Case {
        int target, connected;
        bool useAddress0;
        bool allowed;
        int targetAfter;
        bool address0After;
    };
    // Only a target that is another bus device, without address 0, is refused. That refusal posts
    // one ERR2042 line and shows one dialog naming the connected device.
    const Case cases[] = {
        {0, 2, false, true, 2, false},  // no target yet: the device on the cable
        {2, 2, false, true, 2, false},
        {0, 0, false, true, 0, true},   // nothing connected: whatever sits at the port
        {3, 2, false, false, 3, false},  // another device of the bus
        {3, 2, true, true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.target << "/" << c.connected << "/" << c.useAddress0);
        LinkContext link;
        link.lang = Lang::En;
        link.TargetDevAdr = c.target;
        link.ConnectedDevAdr = c.connected;
        link.UseAddress0 = c.useAddress0;
        PostQueue post;
        ScriptedDialogs dialogs;
        EXPECT_EQ(PrepareFirmwareTarget(link, post, dialogs), c.allowed);
        EXPECT_EQ(link.TargetDevAdr, c.targetAfter);
        EXPECT_EQ(link.UseAddress0, c.address0After);
        const auto lines = post.TakeAll();
        if (c.allowed) {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(dialogs.shown.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            // Log lines open with a kind letter, E for an error, followed by the code.
            EXPECT_EQ(lines[0].text.rfind("E ERR2042", 0), 0u);
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_NE(dialogs.shown[0].text.find("In this case device 2"), std::string::npos);
        }
    }
}

// The device at release 7 is asked with INF2032 and follows the answer, while the one at release 3
// is accepted without a question. Without an active device the result is ERR6000, and a header
// that was not found gives ERR2037.
TEST(FirmwareCommands, HeaderCheckRefusesAsked) {
    sim::FirmwareRecipe recipe;
    recipe.identity = "BOSC_B400_QDSP_05b01";
    const FirmwareHeader h = ReadFirmwareHeader(sim::MakeFirmwareFile(recipe));
    ASSERT_TRUE(h.found);
    TDeviceData newer;
    newer.cfg.deviceInfo.devRelease = 7;
    TDeviceData older;
    older.cfg.deviceInfo.devRelease = 3;
    struct Case {
        const FirmwareHeader header;
        const TDeviceData* active;
        DialogAnswer answer;
        bool accepted;
        const char* shown;  // code of the one message, or nullptr
    };
    const Case cases[] = {
        {h, &older, DialogAnswer::Yes, true, nullptr},
        {h, &newer, DialogAnswer::Yes, true, "INF2032"},
        {h, &newer, DialogAnswer::No, false, "INF2032"},
        {h, nullptr, DialogAnswer::Yes, false, "ERR6000"},
        {FirmwareHeader{}, &older, DialogAnswer::Yes, false, "ERR2037"},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs({c.answer});
        EXPECT_EQ(AcceptFirmwareHeader(c.header, c.active, dialogs, Lang::En), c.accepted);
        // Exactly one dialog when a code is expected and none otherwise, and its text starts with
        // that code.
        ASSERT_EQ(dialogs.shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(dialogs.shown[0].text.rfind(c.shown, 0), 0u);
        }
    }
}

// The name up to 13a01 becomes szFirmware, BOSC and QDSP become the short names, and 13 becomes
// the release. The part after it, joined with the header's version 0042, becomes the build
// 261201.0042, and DeviceId keeps its value.
TEST(FirmwareCommands, DeviceTakesTheIdentityOfTheFileName) {
    sim::FirmwareRecipe recipe;
    recipe.version = "0042";
    const FirmwareHeader h = ReadFirmwareHeader(sim::MakeFirmwareFile(recipe));
    TDeviceData dev;
    dev.cfg.deviceInfo.DeviceId = "QX1";
    SystemCatalogue cat;
    TakeFirmwareIdentity(dev, "/fw/BOSC_B400_QDSP_13a01_261201.cde", h, cat, Lang::En);
    const auto& i = dev.cfg.deviceInfo;
    EXPECT_EQ(i.szFirmware, "BOSC_B400_QDSP_13a01");
    EXPECT_EQ(i.ShortH, "BOSC");
    EXPECT_EQ(i.ShortDevice, "QDSP");
    EXPECT_EQ(i.devRelease, 13);
    EXPECT_EQ(i.Build, "261201.0042");
    EXPECT_EQ(i.DeviceId, "QX1");
}

// Each case gives a FlashEffect, whether identification firmware was flashed, and the kind and
// opening text of each notice in order. In the cases, the flags stand for a finished programming,
// an erasure, erased parameters, unconfirmed standard parameters and an unconfirmed end. The last
// two add warnings only when programming finished.
TEST(FirmwareCommands, AfterAFlashTheUserLearnsTheDevicesState) {
    using K = DialogKind;
    struct Case {
        const char* name;
        FlashEffect effect;
        bool idFirmware;
        std::vector<std::pair<K, const char*>> notices;  // kind and start of each text
    };
    const Case cases[] = {
        {"refused or cancelled before the erasure", {false, false, false}, false, {{K::Information, "INF9314"}}},
        {"stopped after erasing", {false, true, false}, false, {{K::Error, "ERR9313"}}},
        {"stopped after erasing the parameters too", {false, true, true}, false,
         {{K::Error, "ERR9313"}, {K::Warning, "Warning: the firmware programming erased all customer data"}}},
        {"done, configuration kept", {true, true, false}, false, {}},
        {"done, configuration loaded", {true, true, true}, false,
         {{K::Warning, "Warning: the firmware programming erased all customer data"}}},
        {"identification firmware done", {true, true, true}, true,
         {{K::Warning, "Attention: the following steps are necessary"}}},
        // Programmed, but the boot loader did not confirm a step: not done, a warning says what to check.
        {"done, standard parameters unconfirmed", {true, true, true, true, false}, false,
         {{K::Warning, "Warning: the firmware programming erased all customer data"},
          {K::Warning, "WRN9382 The boot loader did not confirm the standard parameters"}}},
        {"done, end of programming unconfirmed", {true, true, false, false, true}, false,
         {{K::Warning, "WRN9383 The boot loader did not confirm the end of programming"}}},
        {"stopped after erasing, nothing to confirm", {false, true, false, true, true}, false, {{K::Error, "ERR9313"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto notices = FlashStateNotices(c.effect, c.idFirmware, Lang::En);
        ASSERT_EQ(notices.size(), c.notices.size());
        for (std::size_t i = 0; i < notices.size(); ++i) {
            EXPECT_EQ(notices[i].kind, c.notices[i].first);
            EXPECT_EQ(notices[i].text.rfind(c.notices[i].second, 0), 0u) << notices[i].text;
        }
    }
    // The same state in German starts with the German text of ERR9313.
    EXPECT_EQ(FlashStateNotices({false, true, false}, false, Lang::De)[0].text.rfind(
                  "ERR9313 Die Programmierung wurde nach dem Löschen", 0),
              0u);
}

// Both front ends prepare a flash here: the ID code and, for a file without them, the standard
// parameters of the data folder, whose copy wins over the installed one.
TEST(FirmwareCommands, FlashPreparationTakesTheDataFolderFiles) {
    namespace fs = std::filesystem;
    // A folder per process id keeps parallel runs apart; it is removed at the end.
    const fs::path dir = fs::path(::testing::TempDir()) / ("qx_prepflash_" + std::to_string(::getpid()));
    fs::create_directories(dir / "System");
    const AppServices services(dir.string());
    // An ID code of 16 bytes in hex; the test expects its last byte to be 0x0F.
    std::ofstream(dir / "System" / "BootIdCode.txt") << "000102030405060708090A0B0C0D0E0F\n";
    sim::FirmwareRecipe recipe;
    const FirmwareBytes without = sim::MakeFirmwareFile(recipe);
    recipe.stdParams = true;
    const FirmwareBytes with = sim::MakeFirmwareFile(recipe);

    // Standard parameters of exactly kStdParamLen bytes are taken for a file that has none of its
    // own.
    std::ofstream(dir / "System" / "Header.cde", std::ios::binary) << std::string(kStdParamLen, '\x42');
    const FlashPreparation ok = PrepareFlash(without, services, Lang::En);
    ASSERT_TRUE(ok.ok()) << ok.error;
    ASSERT_TRUE(ok.options.idCode);
    EXPECT_EQ((*ok.options.idCode)[15], 0x0F);
    EXPECT_EQ(ok.options.headerParams, FirmwareBytes(kStdParamLen, 0x42));

    // A file of the wrong length is refused with ERR9171 naming its path.
    std::ofstream(dir / "System" / "Header.cde", std::ios::binary | std::ios::trunc) << "short";
    const FlashPreparation bad = PrepareFlash(without, services, Lang::En);
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error.rfind("ERR9171 File " + dir.string(), 0), 0u) << bad.error;
    EXPECT_NE(bad.error.find("Header.cde is not valid"), std::string::npos) << bad.error;
    // A file with its own parameters needs none from the data folder.
    EXPECT_TRUE(PrepareFlash(with, services, Lang::En).ok());

    // An unreadable ID code does not stop the preparation. The code is left empty and its error is
    // kept in the options.
    std::ofstream(dir / "System" / "BootIdCode.txt", std::ios::trunc) << "not hex";
    const FlashPreparation noCode = PrepareFlash(with, services, Lang::En);
    EXPECT_TRUE(noCode.ok());  // asked for only when the processor wants it
    EXPECT_FALSE(noCode.options.idCode);
    EXPECT_EQ(noCode.options.idCodeError.rfind("ERR9171", 0), 0u) << noCode.options.idCodeError;
    fs::remove_all(dir);
}

// There are thirteen filters, the last for all firmware. FirmwareFilterIndex returns a 1-based
// position whose filter carries the device type's name and its first code as pattern, and it
// returns 1 without a device.
TEST(FirmwareCommands, FiltersFollowTheDeviceTypes) {
    const auto filters = FirmwareFileFilters();
    ASSERT_EQ(filters.size(), 13u);
    EXPECT_EQ(filters.back().name, "Alle Firmware (*.cde)");
    for (int type = 1; type <= kDeviceTypeCount; ++type) {
        SCOPED_TRACE(type);
        TDeviceData dev;
        dev.cfg.deviceInfo.DeviceType = static_cast<TGeraet>(type);
        const int index = FirmwareFilterIndex(&dev);
        const FileFilter& f = filters[static_cast<std::size_t>(index - 1)];
        EXPECT_EQ(f.name, std::string(DeviceTypeRowOf(type).name) + " Firmware (*.cde)");
        EXPECT_EQ(f.patterns.front(), std::string("*") + DeviceTypeRowOf(type).codes[0] + "*.CDE");
    }
    EXPECT_EQ(FirmwareFilterIndex(nullptr), 1);
    // The twelfth filter carries the name of device type 1.
    EXPECT_EQ(FirmwareFileFilters()[11].name, std::string(DeviceTypeRowOf(1).name) + " Firmware (*.cde)");
}

}  // namespace
}  // namespace qx
