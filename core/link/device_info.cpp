/*
 * Decodes the device's connect answer and its information answer from the bytes ReadAnswer keeps:
 * LEN, CMD and ADR first, then data, then two trailing bytes that no field may reach. The devinfo
 * positions count from the first data byte, so each is shifted by the three header bytes.
 * DecodeDeviceInfoAnswer fills, in turn, the firmware fields, the build stamp, the checksum text,
 * the device id and the minimum program version. Fields read through DataField keep their earlier
 * values when the answer is too short, while the device id and minimum version are always
 * rewritten. Only the six identification fields decide its return value.
 */
#include "link/device_info.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace qx {

// The address is the byte after LEN and CMD, and the device count follows it. The extra bus byte
// is read only from answers longer than 6 bytes, so a 5- or 6-byte answer sets it to 0.
bool DecodeConnectAnswer(const Bytes& answer, ConnectAnswer& out) {
    if (answer.size() < 4) return false;
    out.adr = answer[2];
    out.devicesOnBus = answer[3];
    out.busInfoExtra = answer.size() > 6 ? answer[4] : 0;
    return true;
}

namespace {

constexpr std::size_t kHeader = 3;  // LEN CMD ADR before data byte 0

// Data bytes [pos, pos+len) when the answer carries them all before ETX.
bool DataField(const Bytes& a, int pos, int len, std::string& out) {
    // Worked example: pos 4, len 4 takes indexes 7..10, so the answer needs at least 13 bytes,
    // because `to` must not pass size-2. The size < 2 test keeps size-2 from wrapping around.
    const std::size_t from = kHeader + static_cast<std::size_t>(pos);
    const std::size_t to = from + static_cast<std::size_t>(len);
    if (a.size() < 2 || to > a.size() - 2) return false;
    out.assign(a.begin() + static_cast<std::ptrdiff_t>(from), a.begin() + static_cast<std::ptrdiff_t>(to));
    return true;
}

// The whole string must parse as an int, so "07" gives 7, while "7a", "" and an out-of-range value
// all give 0.
int NumberOr0(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return (ec == std::errc() && p == s.data() + s.size() && !s.empty()) ? v : 0;
}

std::size_t Find(const Bytes& a, std::string_view what, std::size_t from = 0) {
    if (from >= a.size()) return std::string::npos;
    auto it = std::search(a.begin() + static_cast<std::ptrdiff_t>(from), a.end(), what.begin(), what.end());
    return it == a.end() ? std::string::npos : static_cast<std::size_t>(it - a.begin());
}

// For answers of at least kMinLenForId bytes, an "ID=" anywhere in the answer selects the tagged
// offset. Worked example with kIdTagged 75: from is 78, and an 88-byte answer ends the id at 86,
// giving 8 characters instead of 12.
void DecodeDeviceId(const Bytes& a, TDevInfoRec& info) {
    using namespace devinfo;
    if (a.size() < kMinLenForId) {
        info.DeviceId.clear();
        return;
    }
    const int pos = Find(a, "ID=") != std::string::npos ? kIdTagged : kIdPlain;
    // An answer too short for the tagged position keeps what it has of the 12 characters.
    const std::size_t from = kHeader + pos;
    const std::size_t end = std::min(from + kIdLen, a.size() - 2);
    info.DeviceId = from < end ? std::string(a.begin() + static_cast<std::ptrdiff_t>(from),
                                             a.begin() + static_cast<std::ptrdiff_t>(end))
                               : std::string();
}

// The search starts at kVerSearchFrom, and the value runs to size-2 with trailing NULs stripped.
// The release is the part after the last dot, so "VER=3.1.15" gives minQuelixVer "3.1.15" and
// minQuelixRel 15; an answer without the tag leaves both cleared.
void DecodeMinVersion(const Bytes& a, TDevInfoRec& info) {
    info.minQuelixVer.clear();
    info.minQuelixRel = 0;
    const std::size_t at = Find(a, "VER=", devinfo::kVerSearchFrom);
    if (at == std::string::npos || a.size() < 2) return;
    const std::size_t from = at + 4;
    const std::size_t end = a.size() - 2;  // the byte before ETX is the last one
    std::string ver = from < end ? std::string(a.begin() + static_cast<std::ptrdiff_t>(from),
                                              a.begin() + static_cast<std::ptrdiff_t>(end))
                                 : std::string();
    while (!ver.empty() && ver.back() == '\0') ver.pop_back();
    info.minQuelixVer = ver;
    const auto dot = ver.rfind('.');
    info.minQuelixRel = NumberOr0(dot == std::string::npos ? ver : ver.substr(dot + 1));
}

}  // namespace

// The month is the first month name found anywhere in the text, or "00" when none is. The day
// comes from indexes 4-5 with a leading blank turned into '0', and the year, hour and minute come
// from 9-10, 12-13 and 15-16. Worked example: "Feb  3 2022 14:07:55" gives "220203.1407".
std::string BuildStampOfText(const std::string& t) {
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (t.size() < 17) return {};
    std::string month = "00";
    for (std::size_t i = 0; i < months.size(); ++i)
        if (t.find(months[i]) != std::string::npos) {
            month = (i < 9 ? "0" : "") + std::to_string(i + 1);
            break;
        }
    std::string day = t.substr(4, 2);
    if (day[0] == ' ') day[0] = '0';
    return t.substr(9, 2) + month + day + "." + t.substr(12, 2) + t.substr(15, 2);
}

// The firmware text is only built when all six identification fields fit in the answer. For
// example, h "AB12", bmz "CD34", dev "EF56", rel "07", ver "3" and opt "01" give
// "AB12_CD34_EF56_073 01" without the blank.
bool DecodeDeviceInfoAnswer(const Bytes& a, TDevInfoRec& info) {
    using namespace devinfo;
    std::string h, bmz, ver, dev, rel, opt, build, cs;
    const bool carried = DataField(a, kShortH, 4, h) && DataField(a, kShortBmz, 4, bmz) &&
                         DataField(a, kVersion, 1, ver) && DataField(a, kShortDevice, 4, dev) &&
                         DataField(a, kRelease, 2, rel) && DataField(a, kOptions, 2, opt);
    if (carried) {
        info.szFirmware = h + "_" + bmz + "_" + dev + "_" + rel + ver + opt;
        info.ShortH = h;
        info.ShortBMZ = bmz;
        info.ShortDevice = dev;
        info.szDevRel = rel;
        info.devRelease = NumberOr0(rel);
        info.devVer = ver;
        info.devOpt = opt;
    }
    if (DataField(a, kBuild, kBuildLen, build)) info.Build = BuildStampOfText(build);
    if (DataField(a, kChecksum, 4, cs)) info.Checksum = cs;
    DecodeDeviceId(a, info);
    DecodeMinVersion(a, info);
    const std::string identity = h + bmz + dev;
    // The view is given its length 2 so that it holds both a blank and a NUL, and the identity
    // passes only if some other character appears. A field that did not fit stays empty here,
    // which also makes the result false.
    return carried && identity.find_first_not_of(std::string_view(" \0", 2)) != std::string::npos;
}

}  // namespace qx
