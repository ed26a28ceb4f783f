#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "link/transfers/operation_runner.h"
#include "transfer_fixture.h"

namespace qx::test {
namespace {

class OperationRunnerTest : public TransferFixture {
protected:
    std::vector<bool> shown;
    std::unique_ptr<OperationRunner> MakeRunner() {
        return std::make_unique<OperationRunner>(
            env(), progress, [this](bool v) { shown.push_back(v); }, [this](int ms) { clock.Advance(ms); });
    }
};

TEST_F(OperationRunnerTest, RunsOnTheWorkerAndShowsTheDialogAround) {
    auto runner = MakeRunner();
    std::thread::id ran;
    EXPECT_TRUE(runner->Run([&](Progress* p) {
        ran = std::this_thread::get_id();
        return p == &progress;
    }));
    EXPECT_NE(ran, std::this_thread::get_id());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST_F(OperationRunnerTest, OneOperationAtATime) {
    auto runner = MakeRunner();
    std::promise<void> release;
    auto gate = release.get_future().share();
    ASSERT_TRUE(runner->Start([gate](Progress*) {
        gate.wait();
        return true;
    }));
    EXPECT_TRUE(runner->Busy());
    EXPECT_FALSE(runner->Start([](Progress*) { return true; }));
    EXPECT_TRUE(ShownContains("ERR9088"));
    release.set_value();
    runner->Wait();
    EXPECT_FALSE(runner->Busy());
}

TEST_F(OperationRunnerTest, EarlierCancelDoesNotStopTheNextOperation) {
    Dev().data.cfg.deviceInfo.BlueUserArr[0].szUser = "anna";
    auto runner = MakeRunner();
    progress.UserCancel = true;
    TBlueUsrArray users{};
    EXPECT_TRUE(runner->ReadBlueUser(users, 1));
    EXPECT_EQ(users[0].szUser, "anna");
}

TEST_F(OperationRunnerTest, ReadConfigNeedsTheDeviceInformationFirst) {
    Dev().data.cfg.deviceConf.szDeviceName = "Pforte";
    auto runner = MakeRunner();
    TDevCfg cfg;
    ASSERT_TRUE(runner->ReadConfig(cfg, 1));
    EXPECT_EQ(cfg.deviceConf.szDeviceName, "Pforte");
    EXPECT_EQ(cfg.deviceInfo.szFirmware, Dev().data.cfg.deviceInfo.szFirmware);

    SilenceFrom('A', 1);
    seen.erase('B');
    cfg.deviceConf.szDeviceName = "keep";
    EXPECT_FALSE(runner->ReadConfig(cfg, 1));
    EXPECT_EQ(SentFrames('B'), 0);
    EXPECT_EQ(cfg.deviceConf.szDeviceName, "keep");
}

TEST_F(OperationRunnerTest, FirmwareStartsOnlyAfterOk) {
    auto runner = MakeRunner();
    int runs = 0;
    dialogs = ScriptedDialogs({DialogAnswer::Cancel, DialogAnswer::Ok});
    EXPECT_FALSE(runner->WriteFirmware([&](Progress*) { return ++runs > 0; }));
    EXPECT_TRUE(runner->WriteFirmware([&](Progress*) { return ++runs > 0; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialogs.shown[0].text, "Start writing firmware");
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace qx::test
