/*
 * Appends formatted lines to a log file whose name carries a date part, and keeps writers apart in
 * two ways. A mutex guards the settings inside the process, and an advisory flock on a lock file
 * beside the log guards the append across processes. WriteLog takes the mutex, normalises the
 * folder and extension, makes sure the folder exists and builds the line. It then holds the lock
 * only while AppendToFile opens, writes and closes the log. The path of the last failure is kept
 * for ErrorText.
 */
#include "model/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "model/program_messages.h"

namespace qx {

namespace {

// Holds an exclusive flock on a lock file for the lifetime of the object.
class FileLock {
public:
    // Opens the lock file, creating it if needed; a failed open leaves both Opened and Locked
    // false.
    FileLock(const std::string& path, int timeoutMs) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) return;
        // flock has no timed wait; short naps keep the bound without a helper thread.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        auto nap = std::chrono::milliseconds(1);
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            // Any error other than a busy lock or an interrupt gives up at once and leaves Locked
            // false.
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            if (std::chrono::steady_clock::now() >= deadline) return;
            std::this_thread::sleep_for(nap);
            // The naps double from 1 ms and stop growing at 20 ms: 1, 2, 4, 8, 16, 20, 20 and so
            // on.
            nap = std::min(nap * 2, std::chrono::milliseconds(20));
        }
    }
    ~FileLock() {
        if (fd_ < 0) return;
        if (locked_) ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Opened() const { return fd_ >= 0; }
    bool Locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

bool AppendToFile(const std::string& path, std::string_view data) {
    // O_APPEND puts each write at the current end of the file, even when another process has
    // appended since the open.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // write may take only part of the data, so the loop continues with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return ::close(fd) == 0 && ok;
}

// The longest prefix of at most `limit` bytes that does not split a UTF-8 sequence.
std::size_t Utf8CutPoint(std::string_view s, std::size_t limit) {
    if (s.size() <= limit) return s.size();
    std::size_t p = limit;
    while (p > 0 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
    return p;
}

}  // namespace

std::string LogFileDatePart(TDate date, const LocalTime& t) {
    // The double modulo keeps yy in 0..99 even for a negative year: -1 gives -1 + 100 = 99.
    const int yy = ((t.year % 100) + 100) % 100;
    switch (date) {
        case TDate::yymmdd: return fmt::format("_{:02}{:02}{:02}", yy, t.month, t.day);
        case TDate::yymm: return fmt::format("_{:02}{:02}", yy, t.month);
        case TDate::yy: return fmt::format("_{:02}", yy);
        case TDate::none: break;
    }
    return {};
}

std::string LogTimeStamp(TLogOptions options, const LocalTime& t) {
    std::string stamp;
    if (options.Has(TLogOption::opDate)) stamp += fmt::format("{:04}.{:02}.{:02} ", t.year, t.month, t.day);
    if (options.Has(TLogOption::opms))
        stamp += fmt::format("{:02}:{:02}:{:02}.{:03} ", t.hour, t.minute, t.second, t.millisecond);
    else if (options.Has(TLogOption::opTime))
        stamp += fmt::format("{:02}:{:02}:{:02} ", t.hour, t.minute, t.second);
    return stamp;
}

TLogFile::TLogFile(const Clock& clock) : clock_(clock) {}

void TLogFile::SetPath(std::string path) {
    std::lock_guard lock(mu_);
    path_ = std::move(path);
}
void TLogFile::SetFileName(std::string name) {
    std::lock_guard lock(mu_);
    fileName_ = std::move(name);
}
void TLogFile::SetFileExt(std::string ext) {
    std::lock_guard lock(mu_);
    fileExt_ = std::move(ext);
}
void TLogFile::SetDate(TDate value) {
    std::lock_guard lock(mu_);
    fileDate_ = value;
}
void TLogFile::SetOptions(TLogOptions value) {
    std::lock_guard lock(mu_);
    options_ = value;
}
void TLogFile::SetLockTimeoutMs(int ms) {
    std::lock_guard lock(mu_);
    lockTimeoutMs_ = ms;
}

std::string TLogFile::Path() const {
    std::lock_guard lock(mu_);
    return path_;
}
std::string TLogFile::FileName() const {
    std::lock_guard lock(mu_);
    return fileName_;
}
std::string TLogFile::FileExt() const {
    std::lock_guard lock(mu_);
    return fileExt_;
}
TDate TLogFile::FileDate() const {
    std::lock_guard lock(mu_);
    return fileDate_;
}
TLogOptions TLogFile::Options() const {
    std::lock_guard lock(mu_);
    return options_;
}

void TLogFile::NormaliseLocked() {
    // The normalised forms are stored back, so Path and FileExt return them after the first
    // WriteLog.
    if (!fileExt_.empty() && fileExt_.front() != '.') fileExt_.insert(0, ".");
    if (!path_.empty() && path_.back() != '/') path_ += '/';
}

// Adds the slash and the dot to local copies, so CurrentFilePath gives the same path even before a
// WriteLog has normalised the fields.
std::string TLogFile::FilePathLocked(const LocalTime& now) const {
    std::string dir = path_;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string ext = fileExt_;
    if (!ext.empty() && ext.front() != '.') ext.insert(0, ".");
    return dir + fileName_ + LogFileDatePart(fileDate_, now) + ext;
}

std::string TLogFile::StampLocked(const LocalTime& now, TimeStampTyp timeStamp) const {
    if (timeStamp == TimeStampTyp::LogNoBlk) return {};
    std::string stamp = LogTimeStamp(options_, now);
    // LogBlank yields blanks as wide as the stamp, so the text lines up under that of a stamped
    // line.
    if (timeStamp == TimeStampTyp::LogBlank) stamp.assign(stamp.size(), ' ');
    return stamp;
}

std::string TLogFile::CurrentFilePath() const {
    std::lock_guard lock(mu_);
    return FilePathLocked(clock_.Local());
}

LogResult TLogFile::WriteLog(std::string_view s, TimeStampTyp timeStamp) {
    std::lock_guard lock(mu_);
    NormaliseLocked();
    if (!path_.empty()) {
        std::error_code ec;
        // path_ ends in a slash after normalising, so dropping its last character names the
        // folder.
        const std::string dir = path_.substr(0, path_.size() - 1);
        if (!std::filesystem::is_directory(dir, ec)) {
            // Only the last folder level is created; if a parent is missing, the folder stays
            // absent and the result is CannotCreateDir.
            std::filesystem::create_directory(dir, ec);
            if (ec || !std::filesystem::is_directory(dir, ec)) {
                failedPath_ = dir;
                return LogResult::CannotCreateDir;
            }
        }
    }
    const LocalTime now = clock_.Local();
    const std::string file = FilePathLocked(now);

    std::string data;
    if (options_.Has(TLogOption::opBin)) {
        // Binary data is only cut to kMaxWrite, with no regard for UTF-8 boundaries.
        data.assign(s.substr(0, kMaxWrite));
    } else {
        // A cut line keeps its CR LF, so the next line still starts on its own.
        data = StampLocked(now, timeStamp);
        data += s;
        // Two bytes are kept free for the CR LF, so a line together with its end never exceeds
        // kMaxWrite.
        data.resize(Utf8CutPoint(data, kMaxWrite - 2));
        data += "\r\n";
    }

    // The lock file depends only on the folder and the base name, so logs with different dates or
    // extensions share one lock. It is taken while mu_ is held and is released when this object
    // goes out of scope.
    const FileLock fileLock(path_ + fileName_ + ".lock", lockTimeoutMs_);
    if (!fileLock.Opened()) {
        failedPath_ = path_ + fileName_ + ".lock";
        return LogResult::CannotOpenFile;
    }
    // A timeout sets no failedPath_, and ErrorText gives an empty text for it.
    if (!fileLock.Locked()) return LogResult::LockTimeout;
    if (!AppendToFile(file, data)) {
        failedPath_ = file;
        return LogResult::CannotOpenFile;
    }
    return LogResult::Written;
}

std::string TLogFile::ErrorText(LogResult result, Lang lang) const {
    std::lock_guard lock(mu_);
    // failedPath_ belongs to the last failed write, so this must be called right after the
    // WriteLog whose result it explains.
    switch (result) {
        case LogResult::CannotCreateDir: return Fmt(kCannotCreateDir, lang, failedPath_);
        case LogResult::CannotOpenFile: return Fmt(kCannotOpenFile, lang, failedPath_);
        case LogResult::LockTimeout:
        case LogResult::Written: break;
    }
    return {};
}

}  // namespace qx
