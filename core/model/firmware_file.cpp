/*
 * Reads raw firmware bytes: ParseFirmwareFile splits a file into a memory image padded with 0xFF,
 * the vector table right behind it and, for two exact sizes, the standard parameters.
 * JudgeFirmwareFile builds on that parse, ReadFirmwareHeader and JudgeFirmwareHeader compare the
 * "PRO " block's release with the device's, and PlanFirmwareUpdate turns image size and device
 * release into an ordered list of notices. The rest splits file names and reads the ID code and
 * standard parameter files into results that carry a formatted error.
 */
#include "model/firmware_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "model/firmware_string.h"

namespace qx {

namespace {
// Value of erased flash; every byte the file lacks is filled with it.
constexpr std::uint8_t kErased = 0xFF;
constexpr std::size_t kHeaderLow = 0x2FF00;
// Both ends are included, so 129 bytes are checked; the last one is at kHeaderLow.
constexpr std::size_t kSmallCheckFrom = 0x2FE80, kSmallCheckTo = 0x2FF00;  // inclusive
// Cap on the last block for release 1 and 2 devices; block 1536 starts at 1536 * 128 = 0x30000.
constexpr int kSmallLastBlock = 1536;

// `len` bytes of `file` from `at` into `out`; what the file lacks stays as it was.
void CopyFrom(const FirmwareBytes& file, std::size_t at, std::uint8_t* out, std::size_t len) {
    // When `at` is past the end nothing is copied and `out` keeps its 0xFF fill; otherwise the
    // length is clamped to what the file holds.
    if (at >= file.size()) return;
    const std::size_t n = std::min(len, file.size() - at);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), n, out);
}

std::string_view BaseName(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

FirmwareImage ParseFirmwareFile(const FirmwareBytes& file) {
    FirmwareImage fw;
    fw.fileSize = file.size();
    // A 196736-byte file yields a 192 KB image and a 262272-byte file a 256 KB one.
    fw.image256K = file.size() >= kImage256KFrom;
    fw.hasStdParams = file.size() == kFileWithParams192 || file.size() == kFileWithParams256;
    const std::size_t size = fw.image256K ? kImage256K : kImage192K;
    fw.image.assign(size, kErased);
    // A 100000-byte file gives transferLen 100000 and lastBlock 99999 / 128 = 781.
    fw.transferLen = std::min(size, file.size());
    CopyFrom(file, 0, fw.image.data(), size);
    fw.vectors.fill(kErased);
    CopyFrom(file, size, fw.vectors.data(), kVectorTableLen);
    if (fw.hasStdParams) {
        fw.stdParams.assign(kStdParamLen, kErased);
        CopyFrom(file, size + kVectorTableLen, fw.stdParams.data(), kStdParamLen);
    }
    return fw;
}

FirmwareFileVerdict JudgeFirmwareFile(const FirmwareBytes& file) {
    const FirmwareImage fw = ParseFirmwareFile(file);
    // Checked before the size, so a file that ends before its vector table is reported as
    // NoVectorTable, not UnusualSize.
    if (std::all_of(fw.vectors.begin(), fw.vectors.end(), [](std::uint8_t b) { return b == kErased; }))
        return FirmwareFileVerdict::NoVectorTable;
    const bool complete = std::find(std::begin(kCompleteFirmwareSizes), std::end(kCompleteFirmwareSizes),
                                    file.size()) != std::end(kCompleteFirmwareSizes);
    return complete ? FirmwareFileVerdict::Complete : FirmwareFileVerdict::UnusualSize;
}

std::string FirmwareSizeQuestion(std::string_view path, std::size_t size, Lang lang) {
    return Fmt(fwtext::kWrn9311, lang, path, size);
}

std::string FirmwareFileRefusal(FirmwareFileVerdict verdict, std::string_view path, std::size_t size, Lang lang) {
    // NoVectorTable picks ERR9312; any other verdict picks ERR9310.
    return Fmt(verdict == FirmwareFileVerdict::NoVectorTable ? fwtext::kErr9312 : fwtext::kErr9310, lang, path, size);
}

int FirmwareHeader::releaseNumber() const { return ReleaseNumber(release); }

FirmwareHeader ReadFirmwareHeader(const FirmwareBytes& file) {
    FirmwareHeader h;
    // Files longer than 0x3FF00 bytes are searched at 0x3FF00, all others at 0x2FF00.
    h.offset = file.size() > kHeaderSplit ? kHeaderSplit : kHeaderLow;
    // Pre-filled with NUL, so a file ending inside the block leaves NULs and the substr calls
    // below stay within the 100 bytes.
    std::string block(kHeaderLen, '\0');
    CopyFrom(file, h.offset, reinterpret_cast<std::uint8_t*>(block.data()), kHeaderLen);
    // "PRO " may sit anywhere in the block; without it the header keeps found false and version
    // "0000".
    if (block.find("PRO ") == std::string::npos) return h;
    h.found = true;
    // Characters counted from 1: release 26-27, version 51-52 and 54-55.
    h.release = block.substr(25, 2);
    h.version = block.substr(50, 2) + block.substr(53, 2);
    return h;
}

HeaderVerdict JudgeFirmwareHeader(const FirmwareHeader& h, std::optional<int> deviceRelease) {
    // A missing header is reported before a missing device; a release equal to or newer than the
    // device's is accepted.
    if (!h.found) return HeaderVerdict::NoHeader;
    if (!deviceRelease) return HeaderVerdict::NoActiveDevice;
    return h.releaseNumber() < *deviceRelease ? HeaderVerdict::AskOlder : HeaderVerdict::Accept;
}

FirmwareFileName SplitFirmwareFileName(std::string_view path) {
    std::string_view stem = BaseName(path);
    constexpr std::size_t kExtLen = 4, kBuildLen = 6;
    // Drops a 4-character extension, then takes the last 6 characters as the build and everything
    // before the character preceding them as the firmware. "HHHH_BBBB_DDDD_RRVOO_yyMMdd.cde" gives
    // "HHHH_BBBB_DDDD_RRVOO" and "yyMMdd"; names that are too short give empty parts instead of
    // failing.
    stem = stem.substr(0, stem.size() >= kExtLen ? stem.size() - kExtLen : 0);
    FirmwareFileName n;
    n.build = std::string(stem.substr(stem.size() >= kBuildLen ? stem.size() - kBuildLen : 0));
    n.firmware = std::string(stem.substr(0, stem.size() >= kBuildLen + 1 ? stem.size() - kBuildLen - 1 : 0));
    return n;
}

TDevInfoRec IdentityOfFirmwareFile(std::string_view path, const SystemCatalogue& cat, Lang lang) {
    TDevInfoRec identity;
    DecodeIdentification(identity, BaseName(path), cat, lang);
    return identity;
}

std::string BuildAfterFirmware(const FirmwareFileName& name, const FirmwareHeader& h) {
    // Build "yyMMdd" with header version "0123" gives "yyMMdd.0123".
    return name.build + "." + h.version;
}

bool FitsSmallMemory(const FirmwareImage& fw) {
    // An image that does not reach 0x2FF00 passes without a check.
    if (fw.image.size() <= kSmallCheckTo) return true;
    return std::all_of(fw.image.begin() + kSmallCheckFrom, fw.image.begin() + kSmallCheckTo + 1,
                       [](std::uint8_t b) { return b == kErased; });
}

SizePlan PlanFirmwareUpdate(const FirmwareImage& fw, int devRelease) {
    using namespace fwtext;
    SizePlan plan;
    plan.lastBlock = fw.lastBlock();
    // Releases 1 and 2 get the small-memory check. A failure returns at once with only the Refuse
    // notice and the uncapped lastBlock.
    if (devRelease == 1 || devRelease == 2) {
        if (!FitsSmallMemory(fw)) {
            plan.notices.push_back({SizeStep::Refuse, &kWrn9070});
            return plan;
        }
        plan.lastBlock = std::min(plan.lastBlock, kSmallLastBlock);
        // A 256 KB image for these releases adds one question, then two notices.
        if (fw.image256K)
            plan.notices.insert(plan.notices.end(),
                                {{SizeStep::Ask, &kWrn9071}, {SizeStep::Show, &kWrn9072}, {SizeStep::Show, &kWrn9073}});
    }
    // A 192 KB image for a release above 2 adds a question and a notice; release 0 or below gets
    // no notices.
    if (!fw.image256K && devRelease > 2)
        plan.notices.insert(plan.notices.end(), {{SizeStep::Ask, &kWrn9074}, {SizeStep::Show, &kWrn9075}});
    return plan;
}

std::optional<IdCode> ParseIdCodeText(std::string_view text) {
    std::string digits;
    bool comment = false;
    for (char c : text) {
        // The comment ends at the line end; the newline itself is then skipped like any blank.
        if (c == '\n') comment = false;
        if (comment || c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '#') {
            comment = true;
            continue;
        }
        // Any character other than blanks, comments or hex digits rejects the whole text.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        digits += c;
    }
    // Exactly 32 digits are needed, two per byte.
    if (digits.size() != 2 * kIdCodeLen) return std::nullopt;
    IdCode code{};
    for (std::size_t i = 0; i < kIdCodeLen; ++i)
        code[i] = static_cast<std::uint8_t>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
    return code;
}

std::optional<FirmwareBytes> ParseStdParams(const FirmwareBytes& file) {
    // Only the length is checked; the content is taken as it stands.
    if (file.size() != kStdParamLen) return std::nullopt;
    return file;
}

bool ReadFileBytes(const std::string& path, FirmwareBytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail, so only bad() counts as a read error.
    return !in.bad();
}

IdCodeLoad LoadIdCode(const std::string& path, Lang lang) {
    IdCodeLoad r;
    FirmwareBytes bytes;
    // A read failure gives ERR9170 and leaves `code` empty; bad content gives ERR9171 with the
    // expected form.
    if (!ReadFileBytes(path, bytes)) {
        r.error = Fmt(fwtext::kErr9170, lang, path);
        return r;
    }
    r.code = ParseIdCodeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!r.code) r.error = Fmt(fwtext::kErr9171, lang, path, fwtext::kIdCodeForm.in(lang));
    return r;
}

StdParamLoad LoadStdParams(const std::string& path, Lang lang) {
    StdParamLoad r;
    FirmwareBytes bytes;
    // Same pattern as LoadIdCode; on either error `params` stays empty.
    if (!ReadFileBytes(path, bytes)) {
        r.error = Fmt(fwtext::kErr9170, lang, path);
        return r;
    }
    if (auto p = ParseStdParams(bytes)) r.params = std::move(*p);
    else r.error = Fmt(fwtext::kErr9171, lang, path, fwtext::kStdParamForm.in(lang));
    return r;
}

}  // namespace qx
