/*
 * Builds the single log line that reports a finished project write from the write plan. An empty
 * plan gives INF2092. Otherwise the project part and one part per device are joined into INF2091.
 */
#include "commands/write_summary.h"

#include "model/message_code.h"

namespace qx {

namespace {
constexpr Text kInf2091{"INF2091 Projekt geschrieben: %s", "INF2091 Project written: %s"};
constexpr Text kInf2092{"INF2092 Projekt geschrieben: die Geräte hatten bereits diese Konfiguration, nichts gesendet",
                        "INF2092 Project written: the devices already held this configuration, nothing was sent"};
constexpr Text kInfoPart{"Projekt Informationen", "project information"};
constexpr Text kDevicePart{"Gerät %d (%s): %s", "device %d (%s): %s"};
constexpr Text kRestarted{", neu gestartet", ", restarted"};
}  // namespace

std::string WrittenLine(const ProjectWritePlan& plan, Lang lang) {
    if (plan.Empty()) return LogLine(kInf2092.in(lang));
    std::string parts;
    // Parts are separated by "; " and the blocks within a device by ", ". Project info plus device
    // 3 with two blocks and a config change gives "project information; device 3 (name): A, B,
    // restarted".
    const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : "; ") + part; };
    if (plan.projectInfo) add(kInfoPart.in(lang));
    for (const DeviceWritePlan& d : plan.devices) {
        std::string blocks;
        for (const PlannedBlock& b : d.blocks) blocks += (blocks.empty() ? "" : ", ") + std::string(BlockName(b.block, lang));
        if (d.configChanged) blocks += kRestarted.in(lang);
        add(Fmt(kDevicePart, lang, d.address, d.name, blocks));
    }
    return LogLine(Fmt(kInf2091, lang, parts));
}

}  // namespace qx
