#pragma once
// Appends lines to a dated log file. Every line opens, appends and closes the file, so a crash
// loses nothing already written; an advisory lock beside the log keeps writers of other processes
// (and other objects of this one) from interleaving, waiting at most LockTimeoutMs.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "model/language.h"
#include "seams/clock.h"

namespace qx {

// Which date goes into the file name.
enum class TDate { yymmdd, yymm, yy, none };

enum class TLogOption : unsigned {
    opDate = 1,  // "yyyy.mm.dd " in front of each line
    opTime = 2,  // "hh:nn:ss "
    opms = 4,    // "hh:nn:ss.zzz " (wins over opTime)
    opBin = 8,   // the text unchanged: no stamp, no line end
};

class TLogOptions {
public:
    constexpr TLogOptions() = default;
    constexpr TLogOptions(TLogOption o) : bits_(static_cast<unsigned>(o)) {}
    constexpr bool Has(TLogOption o) const { return (bits_ & static_cast<unsigned>(o)) != 0; }
    constexpr TLogOptions operator|(TLogOptions other) const { return FromBits(bits_ | other.bits_); }
    constexpr bool operator==(const TLogOptions&) const = default;

private:
    static constexpr TLogOptions FromBits(unsigned b) {
        TLogOptions o;
        o.bits_ = b;
        return o;
    }
    unsigned bits_ = 0;
};
constexpr TLogOptions operator|(TLogOption a, TLogOption b) { return TLogOptions(a) | TLogOptions(b); }

// What goes in front of the line in WriteLog.
enum class TimeStampTyp {
    LogDate,   // the stamp as Options say
    LogBlank,  // as many blanks as the stamp would have
    LogNoBlk,  // nothing
};

enum class LogResult {
    Written,
    LockTimeout,      // another writer held the lock too long; the line is dropped
    CannotCreateDir,  // Path did not exist and could not be created
    CannotOpenFile,   // the log (or its lock file) could not be opened or written
};

class TLogFile {
public:
    static constexpr std::size_t kMaxWrite = 65535;
    static constexpr int kDefaultLockTimeoutMs = 5000;

    explicit TLogFile(const Clock& clock = SystemClock::Instance());
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    // Folder of the log; empty = current folder. WriteLog appends a "/" when missing.
    void SetPath(std::string path);
    // Base name ("MYLOG"); also names the lock file "<FileName>.lock" in Path.
    void SetFileName(std::string name);
    // Extension (".LOG"); WriteLog puts a "." in front when missing.
    void SetFileExt(std::string ext);
    void SetDate(TDate value);
    void SetOptions(TLogOptions value);
    void SetLockTimeoutMs(int ms);

    std::string Path() const;
    std::string FileName() const;
    std::string FileExt() const;
    TDate FileDate() const;
    TLogOptions Options() const;

    // Appends one line: stamp + s + CR LF (s is UTF-8), or with opBin the bytes of s alone.
    // At most kMaxWrite bytes reach the file; a cut line keeps its line end.
    LogResult WriteLog(std::string_view s, TimeStampTyp timeStamp = TimeStampTyp::LogDate);

    // The file the next line would go to, with the current date.
    std::string CurrentFilePath() const;
    // The message for a failed WriteLog, naming the folder or file ("Cannot open file ...").
    std::string ErrorText(LogResult result, Lang lang) const;

private:
    void NormaliseLocked();
    std::string FilePathLocked(const LocalTime& now) const;
    std::string StampLocked(const LocalTime& now, TimeStampTyp timeStamp) const;

    const Clock& clock_;
    mutable std::mutex mu_;
    std::string path_;
    std::string fileName_ = "MYLOG";
    std::string fileExt_ = ".LOG";
    TDate fileDate_ = TDate::yymm;
    TLogOptions options_;
    int lockTimeoutMs_ = kDefaultLockTimeoutMs;
    std::string failedPath_;
};

// The stamp and file-name parts on their own, for callers that format alike.
std::string LogFileDatePart(TDate date, const LocalTime& t);  // "_241231", "_2412", "_24", ""
std::string LogTimeStamp(TLogOptions options, const LocalTime& t);  // "2024.12.31 23:59:58.123 "

}  // namespace qx
