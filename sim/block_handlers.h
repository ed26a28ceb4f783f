#pragma once
// The device side of the configuration blocks: reads answer from the device's data in the wire
// layouts, writes are stored there and confirmed frame by frame.
#include <map>
#include <memory>

#include "sim_bus.h"

namespace qx::sim {

// What the devices keep beside their TDeviceData.
struct BlockStore {
    std::map<int, TProjectRec> projects;  // by address
    std::map<int, std::vector<Bytes>> espaAnswers;  // the ESPA block as last written, as read answers
    bool zelvarQActive = true;            // false: the 'N' read is answered with 'X'
    bool espaActive = true;               // false: the 'O' read is answered with 'E'
};

void InstallBlockHandlers(SimBus& bus, std::shared_ptr<BlockStore> store = std::make_shared<BlockStore>());

}  // namespace qx::sim
