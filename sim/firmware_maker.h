#pragma once
// Synthetic firmware files for tests and demonstrations: the right sizes, a header block, a vector
// table with the ID code, code-like bytes and empty (0xFF) regions. No real firmware is needed.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "firmware_memory.h"
#include "model/firmware_file.h"

namespace qx::sim {

struct FirmwareRecipe {
    bool image256K = true;
    bool stdParams = false;
    std::string identity = "BOSC_B400_QDSP_12b01";  // firmware string of the header and the file name
    std::string build = "240115";                  // yyMMdd of the file name
    std::string version = "0102";                  // four digits of the header
    std::optional<IdCode> idCode;                  // into the vector table; none leaves it erased
    // Blocks [first, last] of 128 bytes that stay 0xFF; the code region ends below the header.
    std::vector<std::pair<int, int>> emptyBlocks{{10, 19}};
    std::size_t codeEnd = 0;  // bytes of code from offset 0; 0: the image size less 8 KB
    unsigned seed = 1;
};

FirmwareBytes MakeFirmwareFile(const FirmwareRecipe& r);
// "<identity>_<build>.cde"
std::string FirmwareFileNameFor(const FirmwareRecipe& r);

// quelix-sim make-firmware: writes the file into `folder`, prints its path; the exit code.
int MakeFirmwareCommand(FirmwareRecipe r, bool withIdCode, const std::string& folder);
// The memory as a 256 KB firmware file with standard parameters.
bool WriteFirmwareDump(const FirmwareMemory& memory, const std::string& path);

}  // namespace qx::sim
