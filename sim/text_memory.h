#pragma once
// The device side of the message texts: the text memory that a text write fills ('e', then raw 'G'
// blocks without an address, then the end frame) and that a text read walks entry by entry ('E').
#include <map>
#include <memory>
#include <string>

#include "sim_bus.h"

namespace qx::sim {

struct TextMemoryStore {
    std::map<int, Bytes> memory;          // by address: the blocks of the last write the device took
    std::map<int, std::string> refused;   // by address: why the last write was not taken
    // The device erases its text memory on 'e' and stores each block as it takes it (else it takes
    // a write as a whole at its end frame): a cut-off write leaves a part.
    bool commitEachBlock = false;
};

void InstallTextHandlers(SimBus& bus, std::shared_ptr<TextMemoryStore> store = std::make_shared<TextMemoryStore>());

// What a device holds: its last write, else its FatTexte as a write would have stored them.
Bytes TextMemoryOf(const TextMemoryStore& store, const SimDevice& dev);
// Empty when `m` is a text memory as a whole write leaves it: the header, its entries, 0xFF 0x00,
// then 0xFF up to the end of the last block; else what is wrong with it.
std::string CheckTextMemory(const Bytes& m);
// Each written memory to `prefix` + address + ".bin".
bool DumpTextMemory(const TextMemoryStore& store, const std::string& prefix, std::string* error);

}  // namespace qx::sim
