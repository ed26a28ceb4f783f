/*
 * Opens a Linux tty as a raw, non-blocking serial line and drives it through termios2 ioctls. Open
 * takes an exclusive flock plus TIOCEXCL, applies the stored rate and framing through
 * ApplyLineSettings, drops DTR and RTS, asks for low latency and flushes stale input. Each failure
 * on that path closes the descriptor and comes back as a PortOpenResult carrying the system text.
 * A rate or framing change made while closed is only stored and takes effect at the next Open;
 * while open it is applied at once and rolled back on failure. Write and Read wait with poll
 * because the descriptor never blocks.
 */
#include "link/posix_serial_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// termios2 for rates outside the Bxxx constants; <termios.h> and <asm/termbits.h> clash, so the
// ioctl side gets only what it needs.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <linux/serial.h>

namespace qx {

namespace {

struct RateBits {
    int rate;
    speed_t bits;
};
constexpr RateBits kStandardRates[] = {{9600, B9600},   {19200, B19200},   {38400, B38400},
                                       {57600, B57600}, {115200, B115200}, {230400, B230400}};

// Returns the Bxxx constant for a rate in the table, or 0 for any other rate. ApplyLineSettings
// reads 0 as "use BOTHER with the exact number": 115200 gets B115200, while 250000 takes the
// custom-rate path.
speed_t StandardBits(int rate) {
    for (const auto& r : kStandardRates)
        if (r.rate == rate) return r.bits;
    return 0;
}

// Accepts only the combinations FramingBits can express. SetFraming checks this before touching
// the port, so 9 data bits or parity 'M' return false and the old framing stays.
bool ValidFraming(const LineFraming& f) {
    return (f.dataBits == 7 || f.dataBits == 8) && (f.parity == 'N' || f.parity == 'E' || f.parity == 'O') &&
           (f.stopBits == 1 || f.stopBits == 2);
}

// Builds the size, parity and stop-bit part of c_cflag. 'E' sets PARENB alone and 'O' adds PARODD,
// so 7E2 gives CS7|PARENB|CSTOPB.
tcflag_t FramingBits(const LineFraming& f) {
    tcflag_t bits = f.dataBits == 7 ? CS7 : CS8;
    if (f.parity != 'N') bits |= PARENB;
    if (f.parity == 'O') bits |= PARODD;
    if (f.stopBits == 2) bits |= CSTOPB;
    return bits;
}

// Sorts the errno of open, flock or the line ioctls into the categories the user text is built
// from; any unlisted errno becomes Other, for example the EINVAL that ApplyLineSettings sets for a
// refused rate.
PortOpenError ErrorOfErrno(int e) {
    switch (e) {
        case EACCES: case EPERM: return PortOpenError::PermissionDenied;
        case EBUSY: case EWOULDBLOCK: return PortOpenError::Busy;
        case ENOENT: case ENXIO: return PortOpenError::NotFound;
        case ENODEV: case EIO: return PortOpenError::Vanished;
        default: return PortOpenError::Other;
    }
}

}  // namespace

// A failed stat gives the empty string. A gid without a group entry is returned as its number in
// text, so a successful stat always yields something to show.
std::string OwningGroup(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    if (const group* g = ::getgrgid(st.st_gid)) return g->gr_name;
    return std::to_string(st.st_gid);
}

PosixSerialPort::PosixSerialPort(std::string path) : path_(std::move(path)) {}

PosixSerialPort::~PosixSerialPort() { Close(); }

PortOpenResult PosixSerialPort::Open() {
    // Opening an already open port succeeds without doing anything, and the notes of the earlier
    // open are kept.
    if (fd_ >= 0) return {};
    notes_.clear();
    // O_NONBLOCK keeps open from waiting for carrier, and Read and Write then do their own waiting
    // with poll. O_NOCTTY stops the tty from becoming the process's controlling terminal.
    const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        PortOpenResult r{ErrorOfErrno(e), std::strerror(e), ""};
        // The owning group is looked up only for permission errors, where it tells the user which
        // group grants access.
        if (r.error == PortOpenError::PermissionDenied) r.group = OwningGroup(path_);
        return r;
    }
    // Two cooperating programs see each other through the lock; TIOCEXCL also keeps out the rest.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        // errno is saved before close, which may overwrite it. A lock already held elsewhere
        // reports EWOULDBLOCK and so comes back as Busy.
        const int e = errno;
        ::close(fd);
        return {e == EWOULDBLOCK ? PortOpenError::Busy : ErrorOfErrno(e), std::strerror(e), ""};
    }
    // fd_ must be set before ApplyLineSettings, which works on fd_. On failure Close then drops
    // the lock and the exclusive mode as well.
    fd_ = fd;
    if (!ApplyLineSettings(rate_)) {
        const int e = errno;
        Close();
        return {ErrorOfErrno(e), std::strerror(e), ""};
    }
    // Both lines go inactive as the SerialPort contract promises. Their results are ignored,
    // because a pseudo-terminal answers NotSupported.
    SetDtr(false);
    SetRts(false);
    RequestLowLatency();
    // Discards bytes the driver received before this open.
    PurgeInput();
    return {};
}

void PosixSerialPort::Close() {
    if (fd_ < 0) return;
    // Exclusive mode outlives the descriptor when someone else keeps the tty open (a pseudo-terminal's
    // owner); clear it so the next open of ours succeeds.
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    // -1 marks the port closed; every I/O method checks it, and a second Close, such as the one in
    // the destructor, does nothing.
    fd_ = -1;
}

// Takes the rate as a parameter instead of rate_, so SetBaudRate can try a new rate before
// committing it. The current settings are read first, so fields not set below keep their values.
bool PosixSerialPort::ApplyLineSettings(int rate) {
    struct termios2 tio {};
    if (::ioctl(fd_, TCGETS2, &tio) != 0) return false;
    tio.c_iflag = IGNBRK;  // no parity check, no translation, no software flow control
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    tio.c_cflag = FramingBits(framing_) | CREAD | CLOCAL;  // no hardware flow control
    // With VMIN and VTIME both 0, read returns at once with whatever is buffered; the waiting
    // happens in Read's poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t bits = StandardBits(rate);
    if (bits) {
        tio.c_cflag |= bits;
    } else {
        tio.c_cflag |= BOTHER;
        tio.c_ispeed = static_cast<speed_t>(rate);
        tio.c_ospeed = static_cast<speed_t>(rate);
    }
    tio.c_cflag &= ~(CBAUD << IBSHIFT);  // input speed follows the output speed
    if (::ioctl(fd_, TCSETS2, &tio) != 0) return false;
    // A driver that cannot do the rate may quietly choose another one.
    struct termios2 back {};
    if (::ioctl(fd_, TCGETS2, &back) != 0) return false;
    // Only custom rates are checked, and they must come back within 3 percent. For 250000 the
    // accepted range is 242500 to 257500 (integer arithmetic). A reported 0 is let through. EINVAL
    // makes Open report Other.
    if (!bits && back.c_ospeed != 0 && (back.c_ospeed < rate * 97u / 100 || back.c_ospeed > rate * 103u / 100)) {
        errno = EINVAL;
        return false;
    }
    return true;
}

bool PosixSerialPort::SetFraming(const LineFraming& f) {
    if (!ValidFraming(f)) return false;
    const LineFraming old = framing_;
    framing_ = f;
    // While closed the framing is only stored. While open, a failed apply puts the old framing
    // back and reapplies it, so the line keeps working settings; the result of that reapply is not
    // checked.
    if (fd_ < 0 || ApplyLineSettings(rate_)) return true;
    framing_ = old;
    ApplyLineSettings(rate_);
    return false;
}

// A non-positive rate is refused. While closed any positive rate is stored unchecked, so a bad
// rate only shows up as a failed Open. While open, rate_ changes only after the new rate took.
bool PosixSerialPort::SetBaudRate(int rate) {
    if (rate <= 0) return false;
    if (fd_ < 0) {
        rate_ = rate;
        return true;
    }
    if (!ApplyLineSettings(rate)) {
        ApplyLineSettings(rate_);
        return false;
    }
    rate_ = rate;
    return true;
}

void PosixSerialPort::PurgeInput() {
    if (fd_ >= 0) ::ioctl(fd_, TCFLSH, TCIFLUSH);
}

// Loops until every byte is written and advances past partial writes. When the driver's buffer is
// full it waits up to 1000 ms for room, so a line that makes no progress for a second fails. A
// size of 0 returns true without a system call; a write that returns 0 fails.
bool PosixSerialPort::Write(const std::uint8_t* data, std::size_t size) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0) return false;  // the driver's write timeout
            continue;
        }
        return false;
    }
    return true;
}

// A negative timeout polls once without waiting, instead of poll's wait forever. A retry after
// EINTR starts the full timeout again. One read at most, so at most capacity bytes come back per
// call.
int PosixSerialPort::Read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) {
    if (fd_ < 0) return -1;
    pollfd p{fd_, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return -1;
    if (r == 0) return 0;
    // An error or invalid-descriptor condition reports the line gone without attempting the read.
    if (p.revents & (POLLERR | POLLNVAL)) return -1;
    const ssize_t n = ::read(fd_, buffer, capacity);
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return -1;  // hang-up or read error: the adapter is gone
}

// The mask is passed by address, as TIOCMBIS and TIOCMBIC expect. ENOTTY and EINVAL count as
// NotSupported, which is how a pseudo-terminal answers.
ModemLineResult PosixSerialPort::SetModemBit(int bit, bool on) {
    if (fd_ < 0) return ModemLineResult::Failed;
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0) return ModemLineResult::Ok;
    return (errno == ENOTTY || errno == EINVAL) ? ModemLineResult::NotSupported : ModemLineResult::Failed;
}

ModemLineResult PosixSerialPort::SetDtr(bool on) { return SetModemBit(TIOCM_DTR, on); }
ModemLineResult PosixSerialPort::SetRts(bool on) { return SetModemBit(TIOCM_RTS, on); }

ModemLineResult PosixSerialPort::GetCts(bool& on) {
    int bits = 0;
    if (fd_ < 0) return ModemLineResult::Failed;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0)
        return (errno == ENOTTY || errno == EINVAL) ? ModemLineResult::NotSupported : ModemLineResult::Failed;
    on = (bits & TIOCM_CTS) != 0;
    return ModemLineResult::Ok;
}

// The flag is read back after setting, because the set can succeed while the driver drops the
// flag. The outcome goes into notes_ for OpenNotes and never fails Open.
void PosixSerialPort::RequestLowLatency() {
    serial_struct ss {};
    if (::ioctl(fd_, TIOCGSERIAL, &ss) != 0) {
        notes_.push_back("COM1020 low latency not supported by " + path_);
        return;
    }
    ss.flags |= ASYNC_LOW_LATENCY;
    const bool set = ::ioctl(fd_, TIOCSSERIAL, &ss) == 0;
    serial_struct back {};
    const bool on = set && ::ioctl(fd_, TIOCGSERIAL, &back) == 0 && (back.flags & ASYNC_LOW_LATENCY);
    notes_.push_back(std::string("COM1020 low latency ") + (on ? "on" : "not accepted by the driver") + " " + path_);
}

}  // namespace qx
