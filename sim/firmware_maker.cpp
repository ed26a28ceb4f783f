/*
 * Builds a synthetic firmware file and writes it. MakeFirmwareFile fills an erased buffer with
 * seeded random code bytes and clears the empty blocks. It then writes the header block and a
 * vector table with or without the ID code, and optionally appends standard parameters.
 * MakeFirmwareCommand loads the ID code, then writes the bytes under FirmwareFileNameFor's name.
 */
#include "firmware_maker.h"

#include "model/app_services.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>

namespace qx::sim {

namespace {
constexpr std::size_t kTailGap = 0x2000;

// The header block: its first byte stays erased, "PRO " follows, the release at characters 26-27 and
// the version at 51-52 and 54-55 (counted from 1).
void PutHeader(FirmwareBytes& f, std::size_t at, const FirmwareRecipe& r) {
    std::string block(kHeaderLen, ' ');
    block[0] = '\xFF';
    block.replace(1, 4, "PRO ");
    block.replace(5, std::min<std::size_t>(r.identity.size(), 20), r.identity.substr(0, 20));
    // Characters at 0-based 15-16: the default BOSC_B400_QDSP_12b01 gives "12", while an identity
    // under 17 characters gives "00".
    const std::string release = r.identity.size() >= 17 ? r.identity.substr(15, 2) : "00";
    block.replace(25, 2, release);
    block.replace(40, 8, " VERSION");
    std::string v = r.version;
    // Padded or cut to four digits: "0102" becomes "01.02", "7" becomes "70.00".
    v.resize(4, '0');
    block.replace(50, 5, v.substr(0, 2) + "." + v.substr(2, 2));
    std::copy(block.begin(), block.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
}
}  // namespace

FirmwareBytes MakeFirmwareFile(const FirmwareRecipe& r) {
    const std::size_t size = r.image256K ? kImage256K : kImage192K;
    FirmwareBytes f(size + kVectorTableLen + (r.stdParams ? kStdParamLen : 0), 0xFF);
    // One seed gives the same file every time; draws go code, vector table, parameters, so
    // reordering them changes the output.
    std::mt19937 rng(r.seed);
    std::uniform_int_distribution<int> byte(0, 0xFE);  // code bytes are never a whole erased line by chance
    const std::size_t codeEnd = std::min(r.codeEnd ? r.codeEnd : size - kTailGap, size);
    for (std::size_t i = 0; i < codeEnd; ++i) f[i] = static_cast<std::uint8_t>(byte(rng));
    // A block reaching past the image end stops that range.
    for (const auto& [first, last] : r.emptyBlocks)
        for (int b = first; b <= last && static_cast<std::size_t>(b + 1) * kFirmwareBlockLen <= size; ++b)
            std::fill_n(f.begin() + b * static_cast<std::ptrdiff_t>(kFirmwareBlockLen), kFirmwareBlockLen, 0xFF);
    PutHeader(f, size == kImage256K ? kHeaderSplit : 0x2FF00, r);
    for (std::size_t i = 0; i < kVectorTableLen; ++i) f[size + i] = static_cast<std::uint8_t>(byte(rng));
    // Without an ID code the slot stays 0xFF, which FirmwareMemory::idCode() reads as none.
    if (r.idCode) std::copy(r.idCode->begin(), r.idCode->end(), f.begin() + size + kIdCodeInVectors);
    else std::fill_n(f.begin() + size + kIdCodeInVectors, kIdCodeLen, 0xFF);
    for (std::size_t i = 0; r.stdParams && i < kStdParamLen; ++i)
        f[size + kVectorTableLen + i] = static_cast<std::uint8_t>(byte(rng));
    return f;
}

std::string FirmwareFileNameFor(const FirmwareRecipe& r) { return r.identity + "_" + r.build + ".cde"; }

namespace {
bool WriteBytes(const std::string& path, const FirmwareBytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}
}  // namespace

int MakeFirmwareCommand(FirmwareRecipe r, bool withIdCode, const std::string& folder) {
    if (withIdCode) {
        const IdCodeLoad id = LoadIdCode(AppServices::ForThisProgram().DataFile(kIdCodeFile), Lang::En);
        if (!id.code) {
            std::cerr << "quelix-sim: " << id.error << '\n';
            return 2;
        }
        r.idCode = id.code;
    }
    // Adds a slash unless the folder is empty or ends in one; an empty folder writes into the
    // current directory.
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + FirmwareFileNameFor(r);
    if (!WriteBytes(path, MakeFirmwareFile(r))) {
        std::cerr << "quelix-sim: cannot write " << path << '\n';
        return 2;
    }
    std::cout << path << std::endl;
    return 0;
}

bool WriteFirmwareDump(const FirmwareMemory& memory, const std::string& path) {
    return WriteBytes(path, memory.Dump(kImage256K));
}

}  // namespace qx::sim
