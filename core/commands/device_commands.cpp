/*
 * Runs the single device commands against the project document. Each command clears the sticky
 * cancel flag, finds the active device, asks the user where needed and hands the block work to the
 * OperationRunner through the BlockSpec table. Reads fill a copy of the active device, which
 * reaches the document through StoreActive only after success. Log lines pass the recorder before
 * they are posted, so their errors and warnings join the command's outcome.
 */
#include "commands/device_commands.h"

#include <chrono>
#include <thread>

#include "commands/command_messages.h"
#include "commands/device_blocks.h"
#include "commands/espa_references.h"
#include "commands/transfer_address.h"
#include "model/espa_config.h"
#include "model/message_code.h"
#include "model/program_messages.h"

namespace qx {

using namespace cmdtext;

// What the single-block commands do with each block of a device record.
struct DeviceCommands::BlockSpec {
    // Null only in the Config row; ReadBlock hands Config to ReadDeviceConfig before this text
    // would be used.
    const Text* readNoRecord;
    const Text* writeNoRecord;
    const Text* writeFailed;
    std::function<bool(OperationRunner&, TDeviceData&, int)> read;
    std::function<bool(OperationRunner&, const TDeviceData&, int)> write;
};

namespace {

// Reads into a fresh (default) record and stores it only when the read succeeded.
template <class Rec, class Read>
bool ReadFresh(Rec& field, Read read) {
    // A failed read leaves the stored field as it was, because the default record is filled first
    // and moved in only on success.
    auto fresh = std::make_unique<Rec>();
    if (!read(*fresh)) return false;
    field = std::move(*fresh);
    return true;
}


}  // namespace

const DeviceCommands::BlockSpec& DeviceCommands::Spec(DeviceBlock block) {
    // The rows follow the order of DeviceBlock, which indexes them; BlockName's table follows the
    // same order.
    static const BlockSpec kSpecs[] = {
        {nullptr, &kWrn2015, &kErr2014,
         [](OperationRunner& r, TDeviceData& d, int a) { return r.ReadConfig(d.cfg, a); },
         [](OperationRunner& r, const TDeviceData& d, int a) { return r.WriteConfig(d.cfg, a); }},
        {&kWrn2018, &kWrn2028, &kErr2026,
         [](OperationRunner& r, TDeviceData& d, int a) {
             return ReadFresh(d.cfg.deviceConf.recRuheText, [&](TRuheTextRec& t) { return r.ReadRuheText(t, a); });
         },
         [](OperationRunner& r, const TDeviceData& d, int a) { return r.WriteRuheText(d.cfg.deviceConf.recRuheText, a); }},
        {&kWrn2023, &kWrn2033, &kErr2028,
         [](OperationRunner& r, TDeviceData& d, int a) { return r.ReadLZ(d.LzArr, a); },
         [](OperationRunner& r, const TDeviceData& d, int a) { return r.WriteLZ(d.LzArr, a); }},
        {&kWrn2024, &kWrn2034, &kErr2029,
         [](OperationRunner& r, TDeviceData& d, int a) {
             // With Bluetooth switched off in the device record, both directions succeed without
             // touching the link.
             return !BluetoothInUse(d) || r.ReadBlueUser(d.cfg.deviceInfo.BlueUserArr, a);
         },
         [](OperationRunner& r, const TDeviceData& d, int a) {
             return !BluetoothInUse(d) || r.WriteBlueUser(d.cfg.deviceInfo.BlueUserArr, a);
         }},
        {&kWrn2025, &kWrn2035, &kErr2030,
         [](OperationRunner& r, TDeviceData& d, int a) {
             return ReadFresh(d.BereichArr, [&](TBereichArr& b) { return r.ReadBereiche(b, a); });
         },
         [](OperationRunner& r, const TDeviceData& d, int a) { return r.WriteBereiche(d.BereichArr, a); }},
        {&kWrn2026, &kWrn2036, &kErr2031,
         [](OperationRunner& r, TDeviceData& d, int a) { return r.ReadZelvarQ(d.cfgZelvarQ, a); },
         [](OperationRunner& r, const TDeviceData& d, int a) { return r.WriteZelvarQ(d.cfgZelvarQ, a); }},
        {&kWrn2027, &kWrn2037, &kErr2032,
         [](OperationRunner& r, TDeviceData& d, int a) {
             return ReadFresh(d.cfgEspa, [&](TCfgEspa& e) {
                 // The record is cleared before the read and its references expanded after it, so
                 // only a complete, expanded record replaces cfgEspa.
                 ClearEspa(e, true);
                 if (!r.ReadEspa(e, a)) return false;
                 ExpandEspaReferences(e);
                 return true;
             });
         },
         [](OperationRunner& r, const TDeviceData& d, int a) { return r.WriteEspa(d.cfgEspa, a); }},
    };
    return kSpecs[static_cast<int>(block)];
}

const char* BlockName(DeviceBlock block, Lang lang) {
    static const Text kNames[] = {{"Konfiguration", "Configuration"}, {"Ruhetexte", "Idle texts"}, {"LZ", "LZ"},
                                  {"Bluetooth Benutzer", "Bluetooth users"}, {"Bereiche", "Zones"},
                                  {"zelvarQ", "zelvarQ"}, {"ESPA", "ESPA"}};
    return kNames[static_cast<int>(block)].in(lang);
}

DeviceCommands::DeviceCommands(ProjectDocument& doc, Seams seams) : doc_(doc), s_(std::move(seams)) {
    if (!s_.pause) s_.pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

void DeviceCommands::Line(const std::string& text) {
    // The recorder is optional; with one, errors and warnings in the line become part of the
    // outcome.
    if (s_.recorder) s_.recorder->NoteLine(text);
    s_.post.PostLogLine(LogLine(text));
}

bool DeviceCommands::ConfirmTarget(const TDeviceData& dev, int target) {
    // Address 0 reaches whatever device sits at the cable.
    const int reached = target == 0 ? s_.link.ConnectedDevAdr.load() : target;
    const int own = dev.cfg.deviceConf.cVexoAdr;
    // Proceeds without asking when no address is known or the device reached is the record's own.
    // E.g. target 0 with device 7 at the cable and own address 5 asks, and only Yes goes on.
    if (reached <= 0 || reached == own) return true;
    const std::string name = dev.cfg.deviceInfo.DeviceName.str();
    return s_.dialogs.Show(DialogKind::YesNo, Fmt(kWrn2072, lang(), name, own, reached, name)) == DialogAnswer::Yes;
}

void DeviceCommands::Summarize(int written, int planned, const std::vector<std::string>& notRestarted) {
    summary_ = Fmt(kWrn2070, lang(), written, planned);
    if (notRestarted.empty()) return;
    std::string names;
    // Names are joined with ", ", so {"A", "B"} becomes "A, B" behind the written-of-planned text.
    for (const std::string& n : notRestarted) names += (names.empty() ? "" : ", ") + n;
    summary_ += Fmt(kWrn2071, lang(), names);
}

void DeviceCommands::LineAndError(const std::string& text) {
    Line(text);
    s_.dialogs.Error(text);
}

bool DeviceCommands::Cancelled() {
    // Every operation starts with Cancel cleared; what the user pressed during the last one counts here.
    cancelled_ = cancelled_ || s_.link.UserCancel();
    return cancelled_;
}

int DeviceCommands::AddressOf(const TDeviceData* dev) const { return TransferAddress(dev, s_.link.UseAddress0); }

void DeviceCommands::EmptyBusSnapshot() {
    doc_.SetBusSnapshot({});
    backedUp_ = false;
}

void DeviceCommands::StoreActive(const TDeviceData& dev) {
    if (ActiveIndex() >= 0) doc_.StoreIfChanged(ActiveIndex(), dev);
}

bool DeviceCommands::ReadBlockInto(DeviceBlock block, TDeviceData& dev, int address) {
    const bool ok = Spec(block).read(s_.ops, dev, address);
    Cancelled();
    return ok;
}

bool DeviceCommands::WriteBlockFrom(DeviceBlock block, const TDeviceData& dev, int address, bool showError) {
    const bool ok = Spec(block).write(s_.ops, dev, address);
    Cancelled();
    if (!ok && showError) s_.dialogs.Error(Spec(block).writeFailed->in(lang()));
    return ok;
}

bool DeviceCommands::ReadBlock(DeviceBlock block) {
    cancelled_ = false;
    if (block == DeviceBlock::Config) return ReadDeviceConfig();
    const TDeviceData* active = ActiveIndex() >= 0 ? &doc_.device(ActiveIndex()) : nullptr;
    if (!active) {
        Line(Spec(block).readNoRecord->in(lang()));
        return false;
    }
    // The read works on a copy, so a failed read leaves the document's device untouched.
    auto dev = std::make_unique<TDeviceData>(*active);
    if (!ReadBlockInto(block, *dev, AddressOf(active))) return false;
    StoreActive(*dev);
    return true;
}

bool DeviceCommands::WriteConfigWithIdle(const TDeviceData& dev, int address, bool withIdle) {
    if (!WriteBlockFrom(DeviceBlock::Config, dev, address, true)) return false;
    return !withIdle || WriteBlockFrom(DeviceBlock::RuheText, dev, address, true);
}

bool DeviceCommands::WriteBlock(DeviceBlock block) {
    cancelled_ = false;
    const TDeviceData* active = ActiveIndex() >= 0 ? &doc_.device(ActiveIndex()) : nullptr;
    if (!active) {
        Line(Spec(block).writeNoRecord->in(lang()));
        // A missing record fails every block except the Bluetooth users, which only log the line.
        return block == DeviceBlock::BlueUser;
    }
    // The user confirms any target other than the record's own address before anything is written.
    if (!ConfirmTarget(*active, AddressOf(active))) return false;
    if (block == DeviceBlock::Config) return WriteConfigWithIdle(*active, AddressOf(active), true);
    const bool ok = WriteBlockFrom(block, *active, AddressOf(active), true);
    // A failed idle-text write shows the block's error and then kErr2045.
    if (!ok && block == DeviceBlock::RuheText) s_.dialogs.Error(kErr2045.in(lang()));
    return ok;
}

bool DeviceCommands::ReadPrjInfo() {
    cancelled_ = false;
    auto info = std::make_unique<TProjectRec>();
    if (!s_.ops.ReadPrjInfo(*info, 0)) return false;
    TProjectRec project = doc_.state().project;
    // An empty file or name is logged and stored as the localised unknown text.
    if (info->Prj_File.view().empty()) {
        Line(kWrn2016.in(lang()));
        info->Prj_File = kUnknown.in(lang());
    }
    if (info->Prj_Name.view().empty()) {
        Line(kWrn2017.in(lang()));
        info->Prj_Name = kUnknown.in(lang());
    }
    project.Prj_File = info->Prj_File;
    project.Prj_Name = info->Prj_Name;
    doc_.StoreIfChanged(project);
    return true;
}

bool DeviceCommands::WritePrjInfo() {
    cancelled_ = false;
    if (s_.ops.WritePrjInfo(doc_.state().project, 0)) return true;
    s_.dialogs.Error(kErr2046.in(lang()));
    return false;
}

bool DeviceCommands::WriteConfigAndRestart() {
    cancelled_ = false;
    const TDeviceData* active = ActiveIndex() >= 0 ? &doc_.device(ActiveIndex()) : nullptr;
    if (!active) {
        Line(kWrn2015.in(lang()));
        return false;
    }
    // Any answer but Ok stops before the target check, so nothing is written.
    if (s_.dialogs.Show(DialogKind::OkCancel, kWriteConfigAsk.in(lang())) != DialogAnswer::Ok) return false;
    // The selected device's own address, never one left over from an earlier command.
    const int target = AddressOf(active);
    if (!ConfirmTarget(*active, target)) return false;
    // A config or idle-text failure shows kErr2044 after the block's own error, and no restart
    // follows.
    if (!WriteConfigWithIdle(*active, target, true)) {
        s_.dialogs.Error(kErr2044.in(lang()));
        return false;
    }
    // The reboot goes to the same target the write went to, without a retry.
    return Restart(active->cfg.deviceInfo.DeviceName.str(), target, kInf2030, false);
}

bool DeviceCommands::Restart(const std::string& name, int address, const Text& line, bool retry) {
    bool ok = s_.ops.WriteRebootDevice(address);
    // With retry, a second reboot follows after a one-second pause; the log line is posted whether
    // or not the reboot worked.
    if (!ok && retry) {
        s_.pause(1000);
        ok = s_.ops.WriteRebootDevice(address);
    }
    Line(Fmt(line, lang(), name, address));
    return ok;
}

bool DeviceCommands::RestartDevice() {
    cancelled_ = false;
    const TDeviceData* active = ActiveIndex() >= 0 ? &doc_.device(ActiveIndex()) : nullptr;
    if (!active) {
        Line(kWrn2038.in(lang()));
        return false;
    }
    const std::string name = active->cfg.deviceInfo.DeviceName.str();
    // The question shows the record's own address, while the reboot goes to the transfer address
    // from AddressOf.
    if (s_.dialogs.Show(DialogKind::YesNo, Fmt(kInf2031, lang(), name, int{active->cfg.deviceConf.cVexoAdr})) !=
        DialogAnswer::Yes)
        return false;
    return Restart(name, AddressOf(active), kInf2029, false);
}

}  // namespace qx
