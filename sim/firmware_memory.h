#pragma once
// The simulated device's flash memory: the program area below 4 GB, the data area at 00100000 hex,
// erase blocks over both, and the rule that only erased bytes can be programmed.
#include <cstdint>
#include <optional>
#include <utility>

#include "link/serial_port.h"
#include "link/transfers/boot_protocol.h"
#include "model/firmware_file.h"

namespace qx::sim {

class FirmwareMemory {
public:
    explicit FirmwareMemory(boot::Cpu cpu = boot::Cpu::RX63N);

    boot::Cpu cpu() const { return cpu_; }
    // Start and length of an erase block; nothing for a block the processor does not have.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> BlockRange(int block) const;
    bool EraseBlock(int block);
    // False when the range leaves the memory or holds a byte that is not erased.
    bool Program(std::uint32_t address, const std::uint8_t* data, std::size_t n);
    std::uint8_t At(std::uint32_t address) const;
    Bytes Read(std::uint32_t address, std::size_t n) const;

    // What the running firmware stores after an update: the image from the program area's start and
    // the vector table (erased first, whatever was there).
    void StoreUpdate(const Bytes& image, const VectorTable& vectors);
    // A device that writes an update into its program memory as it comes: erased at the start, then
    // each block at its image offset.
    void EraseUpdateArea(std::size_t imageSize);
    void StoreUpdateBlock(std::size_t offset, const std::uint8_t* data, std::size_t n);
    // The firmware the device left the factory with.
    void LoadFirmware(const FirmwareImage& fw);
    // The ID code the programmed vector table carries; nothing when it is erased.
    std::optional<IdCode> idCode() const;
    // The memory in the layout of a firmware file: image, vector table, standard parameters.
    Bytes Dump(std::size_t imageSize) const;

    static constexpr std::uint32_t kDataBase = 0x00100000;
    static constexpr std::uint32_t kDataSize = 0x8000;
    static constexpr std::uint32_t kVectorBase = 0xFFFFFF80;
    std::uint32_t programBase() const;
    // Address of image offset 0 (the update and a flash with area 0 agree on it).
    static constexpr std::uint32_t kImageBase = 0xFFF00000;

private:
    std::uint8_t* Locate(std::uint32_t address, std::size_t n);
    const std::uint8_t* Locate(std::uint32_t address, std::size_t n) const;
    void Fill(std::uint32_t address, std::size_t n, std::uint8_t v);

    boot::Cpu cpu_;
    Bytes program_;
    Bytes data_;
};

}  // namespace qx::sim
