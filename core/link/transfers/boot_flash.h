#pragma once
// The boot-mode flash, step by step: baud adjustment at 9600, the processor's selection and bit rate
// (57600), ID code, erasure, then the program, vector and data areas line by line.
#include <optional>
#include <string>

#include "link/transfers/boot_protocol.h"
#include "link/transfers/transfer_steps.h"
#include "model/firmware_file.h"

namespace qx {

struct BootFlashInput {
    std::string fileName;
    FirmwareImage fw;
    std::optional<IdCode> idCode;
    std::string idCodeError;     // shown when the processor asks for its ID code and there is none
    FirmwareBytes headerParams;  // standard parameters for a file that carries none
    bool eraseConfigBlock = true;
    std::string processor = "RX63N";
};

class BootFlash {
public:
    explicit BootFlash(TransferEnv env) : s_(env) {}

    // True when the whole sequence went through; otherwise ErrorText() says which step failed.
    bool Run(const BootFlashInput& in, Progress* pgb);
    const std::string& ErrorText() const { return errorText_; }
    // From the first erase command on the device holds no working firmware until the run succeeds.
    bool MemoryErased() const { return memoryErased_; }
    bool ConfigErased() const { return configErased_; }
    // Steps of a run that went through whose answer the sequence does not wait for: the standard
    // parameters and the end of programming. Unconfirmed, the device's state after them is not known.
    bool ParamsUnconfirmed() const { return paramsUnconfirmed_; }
    bool EndUnconfirmed() const { return endUnconfirmed_; }
    int WriteLineSize() const { return writeLineSize_; }
    boot::Cpu cpu() const { return cpu_; }

    // Sends the lines of `buf` (its size a multiple of the line size or not) to `area`; lines of
    // 0xFF only are skipped.
    bool ProgramLines(boot::Area area, const FirmwareBytes& buf, Progress* pgb);

private:
    bool Fail(const std::string& text);
    bool Send(const Bytes& cmd, const std::string& label, int ackTimeoutMs);
    // A byte within the time; false at the deadline.
    bool ByteWithin(std::uint8_t& b, int timeoutMs);
    bool Initialise(Progress* pgb);
    bool ReadLineSize();
    bool SelectAndSetUp();
    bool StartProgramming(const BootFlashInput& in);
    bool Erase(bool configBlock, Progress* pgb);
    bool Program(const BootFlashInput& in, Progress* pgb);

    TransferSteps s_;
    std::string errorText_;
    bool memoryErased_ = false, configErased_ = false;
    bool paramsUnconfirmed_ = false, endUnconfirmed_ = false;
    int writeLineSize_ = 256;
    boot::Cpu cpu_ = boot::Cpu::RX63N;
};

}  // namespace qx
