#pragma once
// The firmware side of a simulated device: the update through the running firmware (stores the
// image it is sent, follows skip frames, reboots) and the processor's boot loader, both over one
// flash memory.
#include <memory>

#include "firmware_memory.h"
#include "sim_bus.h"

namespace qx::sim {

struct FirmwareStore {
    explicit FirmwareStore(boot::Cpu cpu = boot::Cpu::RX63N) : memory(cpu) {}
    FirmwareMemory memory;

    // The update in progress.
    bool downloading = false;
    Bytes image;              // what arrived so far, 0xFF where nothing did
    std::size_t block = 0;    // where the next block goes
    std::size_t lastStep = 0;  // blocks the last acknowledged frame moved on (taken back when rejected)
    int updates = 0;          // completed updates
    int skipFrames = 0;
    int dataFrames = 0;
    // Each block goes into the program memory as it is taken (erased at 'l'), not the whole image
    // at the vector table: a cut-off update leaves the device without a whole firmware.
    bool commitEachBlock = false;

    // The boot loader.
    bool bootStartActive = false;  // the device sits in boot mode from the start (--boot-loader)
    int bootSessions = 0;          // times the boot loader was entered
    int linesProgrammed = 0;
    bool idCodeAsked = false;
    bool programmingEnded = false;  // the end command arrived
};

// The 'l' command, the 'G' and 'v' frames of the update, and its end by 'J'.
void InstallFirmwareDownload(SimBus& bus, std::shared_ptr<FirmwareStore> store);
// The boot loader: entered on a 0x00 between frames (the user pressed BOOT and RESET) or from the
// start; it answers the boot protocol byte by byte until the programming ended and a frame arrives.
void InstallBootLoader(SimBus& bus, std::shared_ptr<FirmwareStore> store);

}  // namespace qx::sim
