/*
 * Creates devices and resets records with their defaults, and keeps track of the active device.
 * New devices are appended and made active, and selecting a device brings the text format and
 * capacity in line with its message configuration.
 */
#include "model/project_state.h"

#include "model/espa_config.h"

namespace qx {

namespace {

void DefaultDevInfo(TDevInfoRec& i, const NewDeviceNames& n) {
    i.ShortH = n.unknownShort;
    i.ShortBMZ = n.unknownShort;
    i.ShortDevice = n.unknownShort;
    i.szDevRel = "00";
    i.devRelease = 0;
    i.devVer = "a";
    i.devOpt = "00";
    i.DeviceType = grUnbekannt;
    i.DeviceName = n.deviceName;
    i.Hersteller = n.hersteller;
    i.Zentrale = n.zentrale;
}

void DefaultBereiche(TBereichArr& arr) {
    for (auto& b : arr) {
        b.AdrStart = "0";
        b.AdrEnd = "0";
        b.Attrib1 = 0;
        b.Attrib2 = 0;
    }
}

void DefaultLz(TLzArray& lz) {
    lz.fill(tLzNo);
    // Only these codes get a kind; every other code stays tLzNo.
    for (int c : {14, 16, 78, 79, 80}) lz[c] = tLzAlarm;
    for (int c : {5, 64, 65, 66, 67}) lz[c] = tLzRuhe;
    for (int c : {3, 31}) lz[c] = tLzAb;
    lz[12] = tLzStoer;
    lz[27] = tLzSysSt;
    lz[29] = tLzSysAb;
    lz[24] = tLzSysRuhe;
}

void DefaultDevConf(TDevConfData& c) {
    c.cDevIf = 3;
    c.cBmzAdr = 1;
    c.cVexoAdr = 1;
    c.cVexoAnz = 1;
    c.cViewCursor = 1;
    c.recRuheText = TRuheTextRec{};
    c.recRuheText.Zeile4 = ">>";
}

void DefaultMsgConf(TMsgConfData& m) {
    m.cAppMsg1 = 7;
    m.szTxtOffset = "0";
    // MaxMsg follows whatever text format the record already holds; that format is not changed
    // here.
    m.MaxMsg = MaxMsgOfFormat(m.cTxtformat);
}

// The defaults over a device whose ESPA tables and texts are already empty.
void SetDefaultsOfEmpty(TDeviceData& d, const NewDeviceNames& names) {
    DefaultDevInfo(d.cfg.deviceInfo, names);
    DefaultBereiche(d.BereichArr);
    DefaultLz(d.LzArr);
    DefaultDevConf(d.cfg.deviceConf);
    DefaultMsgConf(d.cfg.msgConf);
    SetEspaDefaults(d.cfgEspa);
}

}  // namespace

void ApplyNewDeviceDefaults(TDeviceData& d, const NewDeviceNames& names) {
    // SetDefaultsOfEmpty expects the ESPA tables and texts to be empty already, so they are
    // emptied first.
    ClearEspa(d.cfgEspa, false);
    d.FatTexte.clear();
    SetDefaultsOfEmpty(d, names);
}

int AddNewDevice(ProjectState& state) {
    // Default-initialised, not value-initialised: every member has its own initialiser, and the
    // record (most of it unused ESPA tables) is then written once instead of zeroed first.
    std::unique_ptr<TDeviceData> dev(new TDeviceData);
    SetDefaultsOfEmpty(*dev, state.newDeviceNames);
    state.devices.push_back(std::move(dev));
    // The new device is the last one, and its index becomes the active one.
    state.activeDevice = static_cast<int>(state.devices.size()) - 1;
    return state.activeDevice;
}

// Unlike AddNewDevice, make_unique value-initialises the record and sets no defaults.
std::unique_ptr<TDeviceData> NewDeviceBuffer() { return std::make_unique<TDeviceData>(); }

void ClearProjectInfo(TProjectRec& p) { p = TProjectRec{}; }

void ClearZelvarQ(TCfgZelvarQ& z) { z = TCfgZelvarQ{}; }

void SetActiveDevice(ProjectState& state, int index) {
    state.activeDevice = index;
    // An index outside the list is still stored as active, but the format and capacity keep their
    // previous values.
    if (const TDeviceData* d = state.active()) {
        state.textFormat = FatInputMask(d->cfg.msgConf.cTxtformat);
        state.textCapacity = MaxMsgOfFormat(d->cfg.msgConf.cTxtformat);
    }
}

}  // namespace qx
