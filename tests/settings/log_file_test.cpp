/*
 * Tests TLogFile, which appends lines to a file named from path, base name, a date suffix and
 * extension, with the time taken from an injected FakeClock. Each write holds an exclusive flock
 * on a side ".lock" file for a bounded wait. It creates at most one missing folder level, stamps
 * the line according to the options, cuts the data at 65535 bytes, and moves to a new file when
 * the date in the name changes. Failures come back as LogResult codes with German or English
 * texts.
 */
#include "model/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace qx {
namespace {

using test::ReadAll;
using test::TempDir;

// The time is 23:59:58 plus 7 ms, two seconds before the year and the day change.
const LocalTime kNewYearsEve{2024, 12, 31, 23, 59, 58, 7, 2};

class LogFileTest : public ::testing::Test {
protected:
    TempDir dir;
    FakeClock clock{kNewYearsEve};
    // log is declared after clock because it is built with a reference to it.
    TLogFile log{clock};

    void SetUp() override {
        log.SetPath(dir.path().string());
        log.SetFileName("QuelixPro");
    }
};

TEST_F(LogFileTest, FileNameCarriesTheDateKind) {
    struct Case {
        TDate date;
        const char* name;
    };
    // On 2024-12-31 the suffixes are 241231, 2412 and 24. TDate::none leaves out the underscore as
    // well.
    const Case cases[] = {
        {TDate::yymmdd, "QuelixPro_241231.LOG"},
        {TDate::yymm, "QuelixPro_2412.LOG"},
        {TDate::yy, "QuelixPro_24.LOG"},
        {TDate::none, "QuelixPro.LOG"},
    };
    for (const auto& c : cases) {
        log.SetDate(c.date);
        EXPECT_EQ(log.WriteLog("x"), LogResult::Written);
        EXPECT_TRUE(std::filesystem::exists(dir / c.name)) << c.name;
        EXPECT_EQ(log.CurrentFilePath(), (dir / c.name).string());
    }
}

TEST_F(LogFileTest, DefaultsAndNormalisedProperties) {
    TLogFile fresh(clock);
    EXPECT_EQ(fresh.FileName(), "MYLOG");
    EXPECT_EQ(fresh.FileExt(), ".LOG");
    EXPECT_EQ(fresh.FileDate(), TDate::yymm);
    EXPECT_EQ(fresh.Options(), TLogOptions{});

    // An extension given without a dot gets one, and the path gets a trailing slash.
    log.SetFileExt("LOG");
    log.SetDate(TDate::none);
    ASSERT_EQ(log.WriteLog("x"), LogResult::Written);
    EXPECT_EQ(log.FileExt(), ".LOG");
    EXPECT_EQ(log.Path(), dir.Slash());
    EXPECT_TRUE(std::filesystem::exists(dir / "QuelixPro.LOG"));
}

TEST_F(LogFileTest, LineStampsFollowOptions) {
    struct Case {
        TLogOptions options;
        TimeStampTyp stamp;
        std::string written;
    };
    // opDate or opms each still write the time, "hh:mm:ss" with ".mmm" added under opms. LogBlank
    // writes spaces of the stamp's width: 13 is the 12-character time with ms plus a space, and 20
    // is "yyyy.mm.dd hh:mm:ss" plus a space. LogNoBlk, empty options and opBin write no stamp, and
    // opBin also omits the CRLF.
    const Case cases[] = {
        {TLogOption::opTime | TLogOption::opms, TimeStampTyp::LogDate, "23:59:58.007 text\r\n"},
        {TLogOption::opTime, TimeStampTyp::LogDate, "23:59:58 text\r\n"},
        {TLogOption::opDate | TLogOption::opTime, TimeStampTyp::LogDate, "2024.12.31 23:59:58 text\r\n"},
        {TLogOption::opDate | TLogOption::opms, TimeStampTyp::LogDate, "2024.12.31 23:59:58.007 text\r\n"},
        {TLogOption::opms, TimeStampTyp::LogBlank, std::string(13, ' ') + "text\r\n"},
        {TLogOption::opDate | TLogOption::opTime, TimeStampTyp::LogBlank, std::string(20, ' ') + "text\r\n"},
        {TLogOption::opDate | TLogOption::opms, TimeStampTyp::LogNoBlk, "text\r\n"},
        {TLogOptions{}, TimeStampTyp::LogDate, "text\r\n"},
        {TLogOption::opBin | TLogOption::opms, TimeStampTyp::LogDate, "text"},
        {TLogOption::opBin, TimeStampTyp::LogBlank, "text"},
    };
    log.SetDate(TDate::none);
    for (const auto& c : cases) {
        // The file is removed each round so the comparison sees only this write.
        std::filesystem::remove(dir / "QuelixPro.LOG");
        log.SetOptions(c.options);
        ASSERT_EQ(log.WriteLog("text", c.stamp), LogResult::Written);
        EXPECT_EQ(ReadAll(dir / "QuelixPro.LOG"), c.written);
    }
}

TEST_F(LogFileTest, LinesAppendAndANewDayStartsANewFile) {
    log.SetDate(TDate::yymmdd);
    log.SetOptions(TLogOption::opms);
    ASSERT_EQ(log.WriteLog("I INF2042 first"), LogResult::Written);
    // 2500 ms after 23:59:58.007 is 00:00:00.507 on 2025-01-01, so the yymmdd name switches to
    // 250101.
    clock.Advance(2500);  // past midnight
    ASSERT_EQ(log.WriteLog("äöü second"), LogResult::Written);
    ASSERT_EQ(log.WriteLog("third"), LogResult::Written);
    EXPECT_EQ(ReadAll(dir / "QuelixPro_241231.LOG"), "23:59:58.007 I INF2042 first\r\n");
    EXPECT_EQ(ReadAll(dir / "QuelixPro_250101.LOG"),
              "00:00:00.507 äöü second\r\n00:00:00.507 third\r\n");
}

TEST_F(LogFileTest, LongDataIsCut) {
    log.SetDate(TDate::none);
    const std::string big(70000, 'a');

    log.SetOptions(TLogOption::opBin);
    ASSERT_EQ(log.WriteLog(big), LogResult::Written);
    // Binary data is cut at exactly 65535 bytes.
    EXPECT_EQ(ReadAll(dir / "QuelixPro.LOG"), big.substr(0, 65535));

    // A cut text line keeps its line end and never splits a character.
    std::filesystem::remove(dir / "QuelixPro.LOG");
    log.SetOptions(TLogOption::opms);
    std::string umlauts;
    while (umlauts.size() < 70000) umlauts += "ä";
    ASSERT_EQ(log.WriteLog(umlauts), LogResult::Written);
    ASSERT_EQ(log.WriteLog("next"), LogResult::Written);
    const std::string written = ReadAll(dir / "QuelixPro.LOG");
    const std::string first = written.substr(0, written.find("\r\n") + 2);
    // The 65535-byte limit includes the 13-byte stamp and the CRLF; cutting only between two-byte
    // characters may leave a few bytes unused.
    EXPECT_LE(first.size(), 65535u);
    EXPECT_GE(first.size(), 65532u);
    EXPECT_EQ(first.substr(0, 13), "23:59:58.007 ");
    // 15 is the 13-byte stamp plus the 2-byte CRLF.
    EXPECT_EQ(first.substr(13, first.size() - 15).size() % 2, 0u);  // whole two-byte characters
    EXPECT_EQ(written.substr(first.size()), "23:59:58.007 next\r\n");
}

TEST_F(LogFileTest, MissingFolderIsCreatedOneLevelDeep) {
    log.SetPath((dir / "LOG").string());
    EXPECT_EQ(log.WriteLog("x"), LogResult::Written);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "LOG"));

    log.SetPath((dir / "a" / "b").string());
    // Two missing levels are one too many: nothing is created and the result names the folder.
    EXPECT_EQ(log.WriteLog("x"), LogResult::CannotCreateDir);
    EXPECT_EQ(log.ErrorText(LogResult::CannotCreateDir, Lang::De),
              "Kann Verzeichnis " + (dir / "a" / "b").string() + " nicht erstellen");
    EXPECT_EQ(log.ErrorText(LogResult::CannotCreateDir, Lang::En),
              "Cannot create directory " + (dir / "a" / "b").string());
}

TEST_F(LogFileTest, UnwritableFileIsReported) {
    log.SetDate(TDate::none);
    std::filesystem::create_directory(dir / "QuelixPro.LOG");  // a folder where the file should be
    EXPECT_EQ(log.WriteLog("x"), LogResult::CannotOpenFile);
    EXPECT_EQ(log.ErrorText(LogResult::CannotOpenFile, Lang::En),
              "Cannot open file " + (dir / "QuelixPro.LOG").string());
}

TEST_F(LogFileTest, LineIsDroppedWhenAnotherWriterHoldsTheLock) {
    log.SetDate(TDate::none);
    log.SetLockTimeoutMs(50);
    // The lock is a file named after the base name next to the log. An exclusive flock held on
    // another descriptor makes the writer's own flock wait.
    const int fd = ::open((dir / "QuelixPro.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(log.WriteLog("lost"), LogResult::LockTimeout);
    // A write that times out on the lock creates no log file.
    EXPECT_FALSE(std::filesystem::exists(dir / "QuelixPro.LOG"));

    // Released within the bound: the writer waits for it instead of dropping the line.
    log.SetLockTimeoutMs(5000);
    // The lock is released after 30 ms, well inside the 5000 ms bound.
    std::thread releaser([fd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ::flock(fd, LOCK_UN);
    });
    EXPECT_EQ(log.WriteLog("kept"), LogResult::Written);
    releaser.join();
    ::close(fd);
    EXPECT_EQ(ReadAll(dir / "QuelixPro.LOG"), "kept\r\n");
}

TEST_F(LogFileTest, ConcurrentWritersNeverInterleaveLines) {
    constexpr int kLines = 20;
    const std::string payload(60000, 'x');
    std::vector<std::thread> writers;
    for (char tag : {'A', 'B', 'C'}) {
        writers.emplace_back([&, tag] {
            TLogFile own(clock);
            own.SetPath(dir.path().string());
            own.SetFileName("QuelixPro");
            own.SetDate(TDate::none);
            for (int i = 0; i < kLines; ++i) EXPECT_EQ(own.WriteLog(tag + payload + tag), LogResult::Written);
        });
    }
    for (auto& w : writers) w.join();
    const std::string all = ReadAll(dir / "QuelixPro.LOG");
    // Each line is the payload, two tag characters and CRLF, 60004 bytes, with 20 lines from each
    // of three writers.
    ASSERT_EQ(all.size(), 3u * kLines * (payload.size() + 4));
    // Stepping by whole line lengths, each block must be one writer's complete line, with the same
    // tag at both ends.
    for (std::size_t pos = 0; pos < all.size(); pos += payload.size() + 4) {
        const char tag = all[pos];
        EXPECT_EQ(all.substr(pos, payload.size() + 4), tag + payload + tag + "\r\n") << "at " << pos;
    }
}

}  // namespace
}  // namespace qx
