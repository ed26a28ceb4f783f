#pragma once
// What a simulated device sends while it mirrors one of its interfaces (trace) or writes its
// debug output: deterministic traffic, cut into bounded chunks at message boundaries.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/serial_port.h"

namespace qx::sim {

// What the traced line carries. Auto follows the interface option of the trace command.
enum class TraceKind { Auto, Default, Espa, Gsm, Esser, Flex, Redbus };

// "auto", "default", "espa", "gsm", "esser", "flex", "redbus".
std::optional<TraceKind> TraceKindOfName(std::string_view name);

// Interface option of the trace command: 1 panel, 2 VEXO bus, 3 ESPA, 4 zelvarQ, 5 front end.
// A kind other than Auto wins; Auto gives the bus frames for 2, ESPA for 3 and panel frames otherwise.
TraceKind TraceKindFor(std::uint8_t option, TraceKind configured);

class TraceStream {
public:
    static constexpr std::size_t kChunkMax = 512;

    void Start(TraceKind kind);
    TraceKind kind() const { return kind_; }
    // Whole messages, at least one, at most kChunkMax bytes unless a single message is longer.
    Bytes Next();

private:
    std::string NextMessage();

    TraceKind kind_ = TraceKind::Default;
    std::uint32_t seq_ = 0;
};

// The option areas of the debug-start command, in its byte order.
struct DebugAreas {
    std::uint8_t msg = 0, bmz = 0, ext = 0, vexo = 0, sensor = 0, intern = 0;
};
// The 8 option bytes of the debug-start command; empty areas when there are fewer bytes.
DebugAreas DebugAreasOf(const Bytes& options);
// The single option byte of the older debug-start command.
DebugAreas DebugAreasOfOld(std::uint8_t debugPara);

class DebugOutput {
public:
    static constexpr std::uint8_t kVexoData = 0x08;  // the communication window: bus reports

    void Start(const DebugAreas& areas);
    bool Silent() const;
    // The next few lines (CR LF each, a time mark where the stamp belongs); empty when nothing is enabled.
    Bytes Next();

private:
    DebugAreas areas_;
    std::uint32_t seq_ = 0;
};

// What a device prints on its line while it starts (with its "-ID:" line).
std::string PowerUpText(std::string_view firmware, std::string_view build, std::string_view deviceId);

}  // namespace qx::sim
