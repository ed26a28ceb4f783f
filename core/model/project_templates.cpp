/*
 * Builds the three template projects in code. Each device is added through AddNewDevice for its
 * defaults, then given its name, interfaces, bus address, device count and idle text. The zelvarQ
 * template also turns its second device into a web connector.
 */
#include "model/project_templates.h"

namespace qx {

namespace {

// These are bit flags: a device on both panel and bus interfaces gets 0x01 | 0x02 = 0x03.
constexpr std::uint8_t kPanelInterface = 0x01;
constexpr std::uint8_t kBusInterface = 0x02;
constexpr std::uint8_t kWebConnector = 4;

constexpr ProjectTemplateInfo kTemplates[] = {
    {ProjectTemplate::Single, "single", "Template_SingleFat.qpf"},
    {ProjectTemplate::QpfFat, "qpffat", "Template_qpffat.qpf"},
    {ProjectTemplate::ZelvarQ, "zelvarq", "Template_qpfzelvarQ.qpf"},
};

TDeviceData& AddDevice(ProjectState& s, const char* name, int address, int count, std::uint8_t interfaces) {
    // The device is appended with defaults and made active; back() is that new device, and the
    // fields below overwrite its defaults.
    AddNewDevice(s);
    TDeviceData& d = *s.devices.back();
    auto& c = d.cfg.deviceConf;
    c.szDeviceName = name;
    c.cDevIf = interfaces;
    c.cVexoAdr = static_cast<std::uint8_t>(address);
    c.cVexoAnz = static_cast<std::uint8_t>(count);
    c.recRuheText.Zeile1 = "Feuerwehr";
    c.recRuheText.Zeile2 = "Anzeigetableau";
    d.cfg.msgConf.cAppPlugPlay = 1;
    d.cfg.msgConf.cTxtformat = 1;
    // The defaults computed MaxMsg for the default format, so it is recomputed for format 1.
    d.cfg.msgConf.MaxMsg = MaxMsgOfFormat(1);
    return d;
}

void MakeWebConnector(TDeviceData& web) {
    web.cfg.deviceConf.cExtDevice = kWebConnector;
    auto& z = web.cfgZelvarQ;
    z.zelvarQVer = "zelvarQ02";
    z.tConnection = tmLAN;
    z.IpUseDhcp = tmDHCP;
    z.IpAdr = "0.0.0.0";
    z.IpSubnetMask = "255.255.255.0";
    z.IpGateWay = "0.0.0.0";
    z.IpOptionA = 1;
    z.IpOptionB = 1;
}

}  // namespace

std::span<const ProjectTemplateInfo> ProjectTemplates() { return kTemplates; }

ProjectState BuildTemplate(ProjectTemplate kind, const NewDeviceNames& names) {
    ProjectState s;
    s.newDeviceNames = names;
    switch (kind) {
        case ProjectTemplate::Single:
            s.project.Prj_Name = "Einzelnes FAT an einer BMZ";
            AddDevice(s, "FAT", 1, 1, kPanelInterface);
            break;
        case ProjectTemplate::QpfFat:
            s.project.Prj_Name = "FAT redundant an einer BMZ";
            AddDevice(s, "QPF", 1, 2, kPanelInterface | kBusInterface);
            AddDevice(s, "FAT", 2, 2, kBusInterface);
            break;
        case ProjectTemplate::ZelvarQ:
            s.project.Prj_Name = "zelvarQ WEB Connector";
            AddDevice(s, "QPF", 1, 2, kPanelInterface | kBusInterface);
            // AddDevice returns the new device, so the same call can mark it as the web connector.
            MakeWebConnector(AddDevice(s, "zelvarQ", 2, 2, kBusInterface));
            break;
    }
    // Each AddDevice call left the last device active, so the first is selected again. textFormat
    // and textCapacity keep the values ProjectState starts with.
    s.activeDevice = 0;
    return s;
}

}  // namespace qx
