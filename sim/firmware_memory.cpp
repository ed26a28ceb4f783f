/*
 * Models the flash as two erased byte arrays: the program area ending at FFFFFFFF and the data
 * area. Locate maps a range onto one of them, and every read, fill and program goes through it.
 * Reads outside give 0xFF; writes outside do nothing or fail. Erasing follows BlockRange's layout,
 * and programming needs erased bytes. The update, factory load, ID code and dump functions are
 * built on these.
 */
#include "firmware_memory.h"

#include <algorithm>
#include <cstring>

namespace qx::sim {

namespace {
constexpr std::uint64_t kTop = 0x100000000ULL;  // the program area ends at FFFFFFFF
constexpr std::uint32_t kSmall = 0x1000, kMid = 0x4000, kLarge = 0x8000, kDataBlock = 0x800;
constexpr int kSmallBlocks = 8, kMidBlocks = 30;
constexpr std::uint8_t kErased = 0xFF;
}  // namespace

FirmwareMemory::FirmwareMemory(boot::Cpu cpu) : cpu_(cpu) {
    program_.assign(static_cast<std::size_t>(kTop - programBase()), kErased);
    data_.assign(kDataSize, kErased);
}

std::uint32_t FirmwareMemory::programBase() const {
    // 8 blocks of 4 KB, 30 of 16 KB, the rest 32 KB each, from the top down.
    const int large = boot::ProgramBlocks(cpu_) - kSmallBlocks - kMidBlocks;
    return static_cast<std::uint32_t>(kTop - kSmallBlocks * kSmall - kMidBlocks * kMid -
                                      static_cast<std::uint64_t>(large) * kLarge);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> FirmwareMemory::BlockRange(int block) const {
    const int program = boot::ProgramBlocks(cpu_);
    if (block < 0) return std::nullopt;
    // Block 0 is FFFFF000 to the top; block 7 starts at FFFF8000, and block 8, the first 16 KB
    // one, at FFFF4000.
    if (block < kSmallBlocks) return std::pair{static_cast<std::uint32_t>(kTop - (block + 1) * kSmall), kSmall};
    if (block < kSmallBlocks + kMidBlocks) {
        const std::uint64_t top = kTop - kSmallBlocks * kSmall;
        return std::pair{static_cast<std::uint32_t>(top - (block - kSmallBlocks + 1) * kMid), kMid};
    }
    if (block < program) {
        const std::uint64_t top = kTop - kSmallBlocks * kSmall - kMidBlocks * kMid;
        return std::pair{static_cast<std::uint32_t>(top - (block - kSmallBlocks - kMidBlocks + 1) * kLarge), kLarge};
    }
    // The data area: the configuration block holds its first 2 KB, the blocks below it the rest.
    const int fromConfig = boot::ConfigBlock(cpu_) - block;
    if (fromConfig < 0 || fromConfig >= static_cast<int>(kDataSize / kDataBlock)) return std::nullopt;
    return std::pair{kDataBase + static_cast<std::uint32_t>(fromConfig) * kDataBlock, kDataBlock};
}

std::uint8_t* FirmwareMemory::Locate(std::uint32_t address, std::size_t n) {
    return const_cast<std::uint8_t*>(std::as_const(*this).Locate(address, n));
}

const std::uint8_t* FirmwareMemory::Locate(std::uint32_t address, std::size_t n) const {
    // 64-bit sums, so a range ending at the top of the address space does not wrap; the whole
    // range must lie in one area.
    const std::uint64_t a = address, end = a + n;
    if (a >= programBase() && end <= kTop) return program_.data() + (a - programBase());
    if (a >= kDataBase && end <= kDataBase + kDataSize) return data_.data() + (a - kDataBase);
    return nullptr;
}

void FirmwareMemory::Fill(std::uint32_t address, std::size_t n, std::uint8_t v) {
    if (std::uint8_t* p = Locate(address, n)) std::memset(p, v, n);
}

bool FirmwareMemory::EraseBlock(int block) {
    const auto r = BlockRange(block);
    if (!r) return false;
    Fill(r->first, r->second, kErased);
    return true;
}

bool FirmwareMemory::Program(std::uint32_t address, const std::uint8_t* bytes, std::size_t n) {
    std::uint8_t* p = Locate(address, n);
    // All bytes are checked before any is written, so a failed call leaves memory unchanged.
    if (!p || !std::all_of(p, p + n, [](std::uint8_t b) { return b == kErased; })) return false;
    std::memcpy(p, bytes, n);
    return true;
}

std::uint8_t FirmwareMemory::At(std::uint32_t address) const {
    const std::uint8_t* p = Locate(address, 1);
    return p ? *p : kErased;
}

Bytes FirmwareMemory::Read(std::uint32_t address, std::size_t n) const {
    Bytes out(n, kErased);
    // Byte by byte, so a range crossing an area edge still reads, with 0xFF outside.
    for (std::size_t i = 0; i < n; ++i) out[i] = At(static_cast<std::uint32_t>(address + i));
    return out;
}

void FirmwareMemory::StoreUpdate(const Bytes& image, const VectorTable& vectors) {
    // Erasing first lets the programming succeed whatever the areas held.
    Fill(kImageBase, image.size(), kErased);
    Fill(kVectorBase, kVectorTableLen, kErased);
    Program(kImageBase, image.data(), image.size());
    Program(kVectorBase, vectors.data(), vectors.size());
}

void FirmwareMemory::EraseUpdateArea(std::size_t imageSize) {
    Fill(kImageBase, imageSize, kErased);
    Fill(kVectorBase, kVectorTableLen, kErased);
}

void FirmwareMemory::StoreUpdateBlock(std::size_t offset, const std::uint8_t* data, std::size_t n) {
    Program(kImageBase + static_cast<std::uint32_t>(offset), data, n);
}

void FirmwareMemory::LoadFirmware(const FirmwareImage& fw) {
    StoreUpdate(fw.image, fw.vectors);
    if (fw.hasStdParams) {
        Fill(kDataBase, kStdParamLen, kErased);
        Program(kDataBase, fw.stdParams.data(), fw.stdParams.size());
    }
}

std::optional<IdCode> FirmwareMemory::idCode() const {
    IdCode code{};
    for (std::size_t i = 0; i < kIdCodeLen; ++i) code[i] = At(kVectorBase + kIdCodeInVectors + i);
    if (std::all_of(code.begin(), code.end(), [](std::uint8_t b) { return b == kErased; })) return std::nullopt;
    return code;
}

Bytes FirmwareMemory::Dump(std::size_t imageSize) const {
    Bytes out = Read(kImageBase, imageSize);
    const Bytes vectors = Read(kVectorBase, kVectorTableLen);
    // Parameters are always appended, giving the file layout with standard parameters.
    const Bytes params = Read(kDataBase, kStdParamLen);
    out.insert(out.end(), vectors.begin(), vectors.end());
    out.insert(out.end(), params.begin(), params.end());
    return out;
}

}  // namespace qx::sim
