// Write device and write project: the data checks, the comparison with the bus as last read, only
// the changed blocks, the snapshot following each successful block, and the restarts at the end.
#include <fmt/format.h>

#include "commands/change_wording.h"
#include "commands/command_messages.h"
#include "commands/device_blocks.h"
#include "commands/device_commands.h"
#include "commands/write_summary.h"
#include "commands/transfer_address.h"
#include "model/bus_configuration.h"
#include "model/codepage.h"
#include "model/device_data_findings.h"
#include "model/message_code.h"

namespace qx {

using namespace cmdtext;

namespace {

// Copies a written block into the snapshot record. The configuration block leaves the idle texts and
// Bluetooth users alone: they are blocks of their own and may have failed.
void TakeBlock(DeviceBlock block, const TDeviceData& p, TDeviceData& s) {
    // Only the field of the block that was written changes in the snapshot. Example: the
    // configuration is written but the idle texts fail. The snapshot keeps the old idle texts, so
    // the next plan still sees them differ and sends them again.
    switch (block) {
        case DeviceBlock::Config: {
            const TRuheTextRec idle = s.cfg.deviceConf.recRuheText;
            const TBlueUsrArray users = s.cfg.deviceInfo.BlueUserArr;
            s.cfg = p.cfg;
            s.cfg.deviceConf.recRuheText = idle;
            s.cfg.deviceInfo.BlueUserArr = users;
            break;
        }
        case DeviceBlock::RuheText: s.cfg.deviceConf.recRuheText = p.cfg.deviceConf.recRuheText; break;
        case DeviceBlock::BlueUser: s.cfg.deviceInfo.BlueUserArr = p.cfg.deviceInfo.BlueUserArr; break;
        case DeviceBlock::Lz: s.LzArr = p.LzArr; break;
        case DeviceBlock::Bereiche: s.BereichArr = p.BereichArr; break;
        case DeviceBlock::ZelvarQ: s.cfgZelvarQ = p.cfgZelvarQ; break;
        case DeviceBlock::Espa: s.cfgEspa = p.cfgEspa; break;
    }
}

// Only the four optional blocks have a "changed" log line; every other block gives null.
// PlanProjectWrite dereferences the result only for those four blocks.
const Text* ChangedLine(DeviceBlock block) {
    switch (block) {
        case DeviceBlock::Lz: return &kDbg2018;
        case DeviceBlock::Bereiche: return &kDbg2019;
        case DeviceBlock::ZelvarQ: return &kDbg2020;
        case DeviceBlock::Espa: return &kDbg2021;
        default: return nullptr;
    }
}

// The name field is converted from Windows-1252 to UTF-8 and its trailing spaces are cut. A name
// made only of spaces becomes empty, and DeviceHeading then leaves it out.
std::string GivenName(const TDeviceData& d) {
    std::string name = Cp1252ToUtf8(d.cfg.deviceConf.szDeviceName.view());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

}  // namespace

// Nothing is compared here. The configuration and the idle texts are always listed, and every
// other block only where the device's features ask for it. configChanged is set, so the
// description announces the restart. With no active device the plan is empty.
ProjectWritePlan DeviceCommands::PlanDeviceWrite() const {
    ProjectWritePlan plan;
    if (ActiveIndex() < 0) return plan;
    const TDeviceData& dev = doc_.device(ActiveIndex());
    DeviceWritePlan d{AddressOf(&dev), dev.cfg.deviceInfo.DeviceName.str(), GivenName(dev), true, {}};
    const std::pair<bool, DeviceBlock> blocks[] = {
        {true, DeviceBlock::Config},          {true, DeviceBlock::RuheText},
        {BluetoothInUse(dev), DeviceBlock::BlueUser}, {HasLz(dev), DeviceBlock::Lz},
        {HasAreas(dev), DeviceBlock::Bereiche}, {HasZelvarQ(dev), DeviceBlock::ZelvarQ},
        {HasEspa(dev), DeviceBlock::Espa},
    };
    for (const auto& [wanted, block] : blocks)
        if (wanted) d.blocks.push_back({block, {}});
    plan.devices.push_back(std::move(d));
    return plan;
}

bool DeviceCommands::WriteDevice(const WriteOptions& options) {
    cancelled_ = false;
    const int index = ActiveIndex();
    if (index < 0) {
        Line(kWrn2015.in(lang()));
        return false;
    }
    const TDeviceData& dev = doc_.device(index);
    const int target = AddressOf(&dev);
    s_.link.TargetDevAdr = target;
    Line(Fmt(kDbg2025, lang(), s_.link.ConnectedDevAdr.load(), target));
    // The device's own address must lie within the device count of the last bus read, unless
    // address 0 is in use.
    if (target > s_.link.DevicesOnBus && !s_.link.UseAddress0) {
        s_.dialogs.Error(kErr2047.in(lang()));
        return false;
    }
    // All data problems of the device are named in one error before anything is asked or sent.
    if (const auto findings = FindDataProblems(dev, index, lang()); !findings.empty()) {
        s_.dialogs.Error(Fmt(kErr9501, lang(), DescribeFindings(findings, lang())));
        return false;
    }
    if (!ConfirmTarget(dev, target)) return false;
    if (!ConfirmPlan(PlanDeviceWrite(), options)) return false;
    const std::pair<bool, std::pair<const Text*, DeviceBlock>> steps[] = {
        {true, {&kDbg2026, DeviceBlock::Config}},     {true, {nullptr, DeviceBlock::BlueUser}},
        {HasLz(dev), {&kDbg2027, DeviceBlock::Lz}},   {HasAreas(dev), {&kDbg2028, DeviceBlock::Bereiche}},
        {HasZelvarQ(dev), {&kDbg2029, DeviceBlock::ZelvarQ}}, {HasEspa(dev), {&kDbg2030, DeviceBlock::Espa}},
    };
    bool ok = true;
    int planned = 0, written = 0;
    // `planned` counts every wanted block, even those skipped after a failure or a Cancel, so
    // `written < planned` measures what was left out. Example: with four blocks wanted and the Lz
    // write failing third, written is 2 and planned is 4. After the first failure, every later
    // block is skipped.
    for (const auto& [wanted, step] : steps) {
        if (!wanted) continue;
        ++planned;
        // Cancel is taken between blocks, never inside one.
        if (!ok || Cancelled()) continue;
        if (step.first) Line(Fmt(*step.first, lang(), target));
        // The configuration goes with its idle texts through WriteConfigWithIdle. Every other
        // block is written on its own.
        ok = step.second == DeviceBlock::Config ? WriteConfigWithIdle(dev, target, true)
                                                 : WriteBlockFrom(step.second, dev, target, true);
        if (ok) ++written;
    }
    // Texts follow only a complete, uncancelled block write. They are sent only to the connected
    // device or through address 0.
    if (ok && !Cancelled() && KeepsTexts(dev)) {
        if (target == s_.link.ConnectedDevAdr || s_.link.UseAddress0) {
            if (s_.dialogs.Show(DialogKind::YesNo, kInf2037.in(lang())) == DialogAnswer::Yes)
                ok = WriteTextsOf(dev, target);
        } else {
            s_.dialogs.Info(kInf2038.in(lang()));
        }
    }
    if (!ok) s_.dialogs.Error(kErr8032.in(lang()));
    const std::string name = dev.cfg.deviceInfo.DeviceName.str();
    // When Cancel left blocks unwritten, the device is not restarted. It is listed as not
    // restarted only if at least one block reached it.
    if (Cancelled() && written < planned) {
        // The user wants the device left alone; it keeps running on what it had until its next restart.
        Summarize(written, planned, written > 0 ? std::vector<std::string>{name} : std::vector<std::string>{});
        return false;
    }
    if (written < planned) Summarize(written, planned, {});
    // In every other case the device is restarted, even after a failed block.
    Restart(name, target, kInf2043, false);
    return ok;
}

// Project device i is compared with bus record i. Project devices beyond the bus are only counted
// as missing, and extra bus devices are ignored. Blocks are queued in this order: idle texts,
// Bluetooth users, the configuration (information, configuration and message configuration as one
// block), then Lz, areas, ZelvarQ and Espa. Lz and Espa are compared as a whole and carry no
// change list. With postTrace false, no log lines are written.
ProjectWritePlan DeviceCommands::PlanProjectWrite(bool postTrace) {
    ProjectWritePlan plan;
    const TraceFn trace = [this, postTrace](const std::string& line) {
        if (postTrace) s_.post.PostLogLine(line);
    };
    const auto note = [this, postTrace](const Text& t, int address) {
        if (postTrace) Line(Fmt(t, lang(), address));
    };
    // The project information is planned only when the project's file field differs from what the
    // devices last reported or were last given.
    plan.projectInfo = doc_.state().project.Prj_File != devicesInfo_.Prj_File;
    const DeviceList& bus = doc_.bus();
    const int count = doc_.deviceCount();
    // Example: 5 project devices and 3 on the bus give missingOnBus 2, and only addresses 1 to 3
    // are compared.
    plan.missingOnBus = std::max(0, count - static_cast<int>(bus.size()));
    for (int i = 0; i < count && i < static_cast<int>(bus.size()); ++i) {
        const TDeviceData& p = doc_.device(i);
        const TDeviceData& s = *bus[static_cast<std::size_t>(i)];
        DeviceWritePlan d{i + 1, p.cfg.deviceInfo.DeviceName.str(), GivenName(p), false, {}};
        PlannedBlock config{DeviceBlock::Config, {}};
        const std::pair<bool, const Text*> parts[] = {
            {!CompareDevInfo(p.cfg.deviceInfo, s.cfg.deviceInfo, trace, &config.changes), &kDbg2014},
            {!CompareDevConfig(p.cfg.deviceConf, s.cfg.deviceConf, trace, &config.changes), &kDbg2015},
            {!CompareMsgConfig(p.cfg.msgConf, s.cfg.msgConf, trace, &config.changes), &kDbg2017},
        };
        for (const auto& [differs, line] : parts)
            if (differs) {
                note(*line, i + 1);
                d.configChanged = true;
            }
        PlannedBlock idle{DeviceBlock::RuheText, {}};
        if (!CompareRuheText(p.cfg.deviceConf.recRuheText, s.cfg.deviceConf.recRuheText, trace, &idle.changes))
            d.blocks.push_back(std::move(idle));
        PlannedBlock users{DeviceBlock::BlueUser, {}};
        // The Bluetooth users are sent only when they differ and the project device uses
        // Bluetooth.
        if (!CompareBlueUser(p.cfg.deviceInfo.BlueUserArr, s.cfg.deviceInfo.BlueUserArr, trace, &users.changes) &&
            BluetoothInUse(p))
            d.blocks.push_back(std::move(users));
        if (d.configChanged) d.blocks.push_back(std::move(config));
        PlannedBlock areas{DeviceBlock::Bereiche, {}};
        PlannedBlock zelvarq{DeviceBlock::ZelvarQ, {}};
        const std::pair<bool, PlannedBlock*> optional[] = {
            {HasLz(p) && !SameLz(p.LzArr, s.LzArr), nullptr},
            {HasAreas(p) && !CompareBereiche(p.BereichArr, s.BereichArr, trace, &areas.changes), &areas},
            {HasZelvarQ(p) && !CompareZelvarQ(p.cfgZelvarQ, s.cfgZelvarQ, trace, &zelvarq.changes), &zelvarq},
            {HasEspa(p) && !SameEspa(p.cfgEspa, s.cfgEspa), nullptr},
        };
        const DeviceBlock order[] = {DeviceBlock::Lz, DeviceBlock::Bereiche, DeviceBlock::ZelvarQ, DeviceBlock::Espa};
        // `optional` and `order` are indexed together. An entry without a PlannedBlock gets a
        // fresh one with no changes, the form used for blocks compared byte-wise.
        for (std::size_t k = 0; k < 4; ++k) {
            if (!optional[k].first) continue;
            note(*ChangedLine(order[k]), i + 1);
            d.blocks.push_back(optional[k].second ? std::move(*optional[k].second) : PlannedBlock{order[k], {}});
        }
        // A device with nothing to write is left out, so the addresses in the plan can skip
        // numbers.
        if (!d.blocks.empty()) plan.devices.push_back(std::move(d));
    }
    return plan;
}

// A failed block does not stop the device. It is not counted, and the snapshot keeps its old
// value, so the next plan sends it again. Cancel ends the loop before the next block.
int DeviceCommands::WritePlannedDevice(const DeviceWritePlan& plan, const TDeviceData& p, TDeviceData& s) {
    int written = 0;
    for (const PlannedBlock& b : plan.blocks) {
        // Cancel is taken between blocks, never inside one.
        if (Cancelled()) break;
        if (b.block == DeviceBlock::Config) Line(Fmt(kDbg2016, lang(), plan.address));
        if (!WriteBlockFrom(b.block, p, plan.address, true)) continue;
        TakeBlock(b.block, p, s);
        ++written;
    }
    return written;
}

// Devices are restarted from the highest planned address down. mustReboot is indexed by address −
// 1. Once Cancel is seen, each remaining device is listed as not restarted without being tried.
// Inserting at the front keeps the list in ascending address order.
std::vector<std::string> DeviceCommands::RestartPass(const ProjectWritePlan& plan, const std::vector<bool>& mustReboot) {
    std::vector<std::string> skipped;
    for (auto d = plan.devices.rbegin(); d != plan.devices.rend(); ++d) {
        if (!mustReboot[static_cast<std::size_t>(d->address - 1)]) continue;
        // A device that did not restart runs on its old configuration: that is no success.
        if (Cancelled() || !Restart(d->name, d->address, kInf2028, true))
            skipped.insert(skipped.begin(), d->name.empty() ? Fmt(kDeviceNumber, lang(), d->address)
                                                            : Fmt(kDeviceAt, lang(), d->address, d->name));
    }
    return skipped;
}

bool DeviceCommands::ConfirmPlan(const ProjectWritePlan& plan, const WriteOptions& options) {
    if (!options.confirm) return true;
    // The question carries the readable plan, and its details carry the field-name list.
    const std::string question = Fmt(kInf2050, lang(), DescribePlan(plan, lang()));
    return s_.dialogs.Show(DialogKind::YesNo, WithDetails(question, DescribePlanFields(plan, lang()))) == DialogAnswer::Yes;
}

bool DeviceCommands::WriteProject(const WriteOptions& options, ProjectWritePlan* planOut) {
    cancelled_ = false;
    const TDeviceData* active = ActiveIndex() >= 0 ? &doc_.device(ActiveIndex()) : nullptr;
    // An active device whose short type is "REDB" takes the single-device write instead, except in
    // a dry run.
    if (active && active->cfg.deviceInfo.ShortBMZ == "REDB" && !options.dryRun) return WriteDevice(options);
    if (doc_.deviceCount() == 0) {
        s_.dialogs.Info(kErr2034.in(lang()));
        return false;
    }
    if (!CheckBusConfiguration(doc_.state().devices, s_.post, s_.dialogs, lang())) {
        s_.dialogs.Error(kErr2057.in(lang()));
        return false;
    }
    // Every device is checked before anything is sent or connected, and every problem is named at once.
    if (const auto findings = FindDataProblems(doc_.state().devices, lang()); !findings.empty()) {
        s_.dialogs.Error(Fmt(kErr9501, lang(), DescribeFindings(findings, lang())));
        return false;
    }
    if (s_.ops.MakeConnection() != CmdAck) {
        Line(kErr2018.in(lang()));
        s_.dialogs.Error(kErr2019.in(lang()));
        return false;
    }
    // The bus is read only when no snapshot exists. Otherwise the plan compares with the snapshot,
    // which earlier writes updated block by block.
    if (doc_.bus().empty() && !ReadBus()) return false;
    const ProjectWritePlan plan = PlanProjectWrite(!options.dryRun);
    if (planOut) *planOut = plan;
    if (options.dryRun) return true;
    // An empty plan counts as success without a question, a backup or any sending.
    const bool ok = plan.Empty() || SendPlan(plan, options);
    if (ok) s_.post.PostLogLine(WrittenLine(plan, lang()));
    if (plan.missingOnBus > 0)
        s_.dialogs.Info(Fmt(kErr2036, lang(), doc_.deviceCount(), static_cast<int>(doc_.bus().size())));
    Line(kDbg2022.in(lang()));
    s_.link.TargetDevAdr = s_.link.ConnectedDevAdr.load();
    // Devices missing on the bus make the result false even when everything planned was sent.
    return ok && plan.missingOnBus == 0;
}

bool DeviceCommands::SendPlan(const ProjectWritePlan& plan, const WriteOptions& options) {
    if (!ConfirmPlan(plan, options)) return false;
    // The backup runs once, before the first write, with the bus as it stands. After backedUp_ is
    // set, later writes skip it. A backup error stops the write before anything is sent.
    if (!backedUp_ && backup_) {
        TProjectRec info = devicesInfo_;
        if (info.Prj_Name.empty()) info.Prj_Name = doc_.state().project.Prj_Name;
        const std::string error = backup_(doc_.bus(), info);
        if (!error.empty()) {
            s_.dialogs.Error(Fmt(kErr2058, lang(), error));
            return false;
        }
        backedUp_ = true;
    }
    bool ok = true;
    if (plan.projectInfo) {
        Line(kDbg2013.in(lang()));
        // The project information goes to address 0. Only when that write succeeds does
        // devicesInfo_ take the project's file and name, so the next plan no longer sees a
        // difference.
        if (s_.ops.WritePrjInfo(doc_.state().project, 0)) {
            devicesInfo_.Prj_File = doc_.state().project.Prj_File;
            devicesInfo_.Prj_Name = doc_.state().project.Prj_Name;
        } else {
            ok = false;
        }
    }
    std::vector<bool> mustReboot(static_cast<std::size_t>(doc_.deviceCount()), false);
    int planned = 0, written = 0;
    try {
        for (const DeviceWritePlan& d : plan.devices) {
            const std::size_t i = static_cast<std::size_t>(d.address - 1);
            const int blocks = static_cast<int>(d.blocks.size());
            planned += blocks;
            const int done = WritePlannedDevice(d, doc_.device(d.address - 1), *doc_.busSnapshot()[i]);
            written += done;
            // A device the user cancelled before any of its blocks keeps its configuration untouched.
            mustReboot[i] = d.configChanged && (done > 0 || !Cancelled());
            ok = ok && done == blocks;
        }
    } catch (const std::exception& e) {
        Line(std::string("E ") + e.what());
        ok = false;
    }
    const std::vector<std::string> notRestarted = RestartPass(plan, mustReboot);
    if (written < planned || !notRestarted.empty()) Summarize(written, planned, notRestarted);
    return ok && notRestarted.empty() && !Cancelled();
}

namespace {

// Three values are filled in: the address, the name text from DeviceHeading, and the address
// again.
constexpr Text kPlanDevice{"Gerät %d%s an Adresse %d:", "Device %d%s at address %d:"};

// ' "Halle Nord" (type)': the name the user gave and the device type, each where known.
std::string DeviceHeading(const DeviceWritePlan& d, Lang lang) {
    std::string names;
    if (!d.given.empty()) names += " \"" + d.given + "\"";
    if (!d.name.empty()) names += " (" + d.name + ")";
    // Example: address 2, no given name and type name "X" give "Device 2 (X) at address 2:".
    return Fmt(kPlanDevice, lang, d.address, names, d.address);
}

}  // namespace

// The lines end with CRLF. Each block is indented two spaces and each of its worded changes four.
// A restart line follows each device with a changed configuration, and the count of missing
// devices comes last.
std::string DescribePlan(const ProjectWritePlan& plan, Lang lang) {
    const Text info{"Projekt Informationen an das angeschlossene Gerät", "Project information to the connected device"};
    const Text restart{"  danach Neustart", "  then restart"};
    const Text missing{"%d Gerät(e) des Projekts fehlen am Bus", "%d device(s) of the project missing on the bus"};
    std::string out;
    if (plan.projectInfo) out += std::string(info.in(lang)) + "\r\n";
    for (const DeviceWritePlan& d : plan.devices) {
        out += DeviceHeading(d, lang) + "\r\n";
        for (const PlannedBlock& b : d.blocks) {
            out += fmt::format("  {}\r\n", BlockName(b.block, lang));
            for (const FieldChange& c : b.changes)
                for (const std::string& line : WordChange(c, lang)) out += "    " + line + "\r\n";
        }
        if (d.configChanged) out += std::string(restart.in(lang)) + "\r\n";
    }
    if (plan.missingOnBus > 0) out += Fmt(missing, lang, plan.missingOnBus) + "\r\n";
    return out;
}

// Only devices whose blocks carry field changes appear, so blocks compared byte-wise add nothing.
// The lines here end with a bare LF.
std::string DescribePlanFields(const ProjectWritePlan& plan, Lang lang) {
    std::string out;
    for (const DeviceWritePlan& d : plan.devices) {
        std::string fields;
        for (const PlannedBlock& b : d.blocks) fields += FormatChanges(b.changes, lang);
        if (!fields.empty()) out += DeviceHeading(d, lang) + "\n" + fields;
    }
    return out;
}

}  // namespace qx
