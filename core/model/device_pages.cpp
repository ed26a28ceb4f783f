/*
 * Decides for each page kind whether a device has it, either from its record fields or from a
 * value the editing page reports. PagesOf runs that test over a fixed list of kinds in tree order.
 */
#include "model/device_pages.h"

namespace qx {

namespace {

constexpr int kFromRecord = -1;
// Bit 1 of msgConf.cAppSys2 switches the display-areas page on.
constexpr std::uint8_t kAreasBit = 0x02;
constexpr int kExtEspaPaging = 1, kExtEspaModem = 2, kExtZelvarQ = 4;

bool IsEspa(int ext) { return ext == kExtEspaPaging || ext == kExtEspaModem; }

}  // namespace

bool HasPage(const TDeviceData& d, TreeDataType kind, int value) {
    const bool fromRecord = value == kFromRecord;
    // ESPA and zelvarQ take any negative value as "ask the record".
    const int ext = value < 0 ? d.cfg.deviceConf.cExtDevice : value;
    switch (kind) {
        case tDevData:
        case tDevConfig:
        case tMsgConfig: return true;
        // The message-text page exists from mode 2 upward.
        case tFatTexte: return (fromRecord ? d.cfg.msgConf.cAppPlugPlay : value) >= 2;
        case tLzCode: return d.cfg.deviceInfo.ShortH == "BOSC";
        case tBereiche: return fromRecord ? (d.cfg.msgConf.cAppSys2 & kAreasBit) != 0 : value == 1;
        case tZelvarqCfg: return ext == kExtZelvarQ;
        case tEspaCfg: return IsEspa(ext);
        default: return false;
    }
}

std::vector<TreeDataType> PagesOf(const TDeviceData& d) {
    static constexpr TreeDataType kPageKinds[] = {tDevData, tDevConfig, tMsgConfig, tFatTexte,
                                                  tLzCode,  tBereiche,  tZelvarqCfg, tEspaCfg};
    std::vector<TreeDataType> pages;
    for (TreeDataType k : kPageKinds)
        if (HasPage(d, k)) pages.push_back(k);
    return pages;
}

}  // namespace qx
