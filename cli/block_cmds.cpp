// quelix read-block / write-block: one configuration block of one device.
#include <functional>
#include <iostream>
#include <memory>

#include "device_session.h"
#include "help_language.h"
#include "json_output.h"
#include "model/codepage.h"
#include "model/record_json.h"
#include "project_cli.h"

namespace qx::cli {

namespace {

// Implements `read-block` and `write-block`, which move one configuration block between a device
// on the bus and the screen or a project file. Each block is a row of kBlocks with a reader, a
// JSON converter and a writer, all working on one BlockData that holds a device record and a
// project record. The commands look the row up by name and call it through the OperationRunner of
// a DeviceSession. Reading targets the address, reads, drains the session and prints JSON or flat
// text. Writing loads the project, copies the chosen device, checks the address, asks for
// confirmation and only then opens the session and writes.
constexpr Text kErrOtherAddress{
    "ERR9156 Gerät %d des Projekts hat die Busadresse %d, nicht %d: nichts geschrieben. --address %d oder 0 (das Gerät "
    "am Kabel) angeben, oder --force, um trotzdem an %d zu schreiben.",
    "ERR9156 Device %d of the project has bus address %d, not %d: nothing was written. Give --address %d or 0 (the "
    "device on the cable), or --force to write to %d anyway."};

// A read fills only the member its row touches; a write takes both members from the loaded
// project.
struct BlockData {
    TDeviceData dev;
    TProjectRec prj;
};

struct BlockCommand {
    const char* name;
    const char* what;  // for messages
    // The bool reports damage found while reading; only the zelvarq row passes it on, and the
    // other readers ignore it.
    std::function<bool(OperationRunner&, BlockData&, int adr, bool& damaged)> read;
    std::function<nlohmann::json(const BlockData&)> json;
    std::function<bool(OperationRunner&, const BlockData&, int adr)> write;
    // Only the prjinfo row sets this to false, so AddressFits lets that block go to any address.
    bool deviceRecord = true;  // written from the device's record, so only to that device's address
};

// These names are the only ones the parser accepts, because BlockNames feeds its IsMember check;
// `what` names the operation when a read fails.
const BlockCommand kBlocks[] = {
    {"config", "ReadConfig",
     [](OperationRunner& r, BlockData& d, int a, bool&) { return r.ReadConfig(d.dev.cfg, a); },
     [](const BlockData& d) { return ToJson(d.dev.cfg); },
     [](OperationRunner& r, const BlockData& d, int a) { return r.WriteConfig(d.dev.cfg, a); }},
    {"prjinfo", "ReadPrjInfo", [](OperationRunner& r, BlockData& d, int a, bool&) { return r.ReadPrjInfo(d.prj, a); },
     [](const BlockData& d) { return ToJson(d.prj); },
     [](OperationRunner& r, const BlockData& d, int a) { return r.WritePrjInfo(d.prj, a); }, false},
    {"idle", "ReadRuheText",
     [](OperationRunner& r, BlockData& d, int a, bool&) { return r.ReadRuheText(d.dev.cfg.deviceConf.recRuheText, a); },
     [](const BlockData& d) { return ToJson(d.dev.cfg.deviceConf.recRuheText); },
     [](OperationRunner& r, const BlockData& d, int a) { return r.WriteRuheText(d.dev.cfg.deviceConf.recRuheText, a); }},
    {"lz", "ReadLZ", [](OperationRunner& r, BlockData& d, int a, bool&) { return r.ReadLZ(d.dev.LzArr, a); },
     [](const BlockData& d) { return LzToJson(d.dev.LzArr); },
     [](OperationRunner& r, const BlockData& d, int a) { return r.WriteLZ(d.dev.LzArr, a); }},
    {"bluetooth", "ReadBlueUser",
     [](OperationRunner& r, BlockData& d, int a, bool&) { return r.ReadBlueUser(d.dev.cfg.deviceInfo.BlueUserArr, a); },
     [](const BlockData& d) {
         // Bluetooth users and areas are arrays, so each element is converted on its own into a
         // JSON array, in order.
         nlohmann::json j = nlohmann::json::array();
         for (const auto& u : d.dev.cfg.deviceInfo.BlueUserArr) j.push_back(ToJson(u));
         return j;
     },
     [](OperationRunner& r, const BlockData& d, int a) { return r.WriteBlueUser(d.dev.cfg.deviceInfo.BlueUserArr, a); }},
    {"areas", "ReadBereiche", [](OperationRunner& r, BlockData& d, int a, bool&) { return r.ReadBereiche(d.dev.BereichArr, a); },
     [](const BlockData& d) {
         nlohmann::json j = nlohmann::json::array();
         for (const auto& b : d.dev.BereichArr) j.push_back(ToJson(b));
         return j;
     },
     [](OperationRunner& r, const BlockData& d, int a) { return r.WriteBereiche(d.dev.BereichArr, a); }},
    {"zelvarq", "ReadZelvarQ",
     [](OperationRunner& r, BlockData& d, int a, bool& damaged) { return r.ReadZelvarQ(d.dev.cfgZelvarQ, a, &damaged); },
     [](const BlockData& d) { return ToJson(d.dev.cfgZelvarQ); },
     [](OperationRunner& r, const BlockData& d, int a) { return r.WriteZelvarQ(d.dev.cfgZelvarQ, a); }},
    {"espa", "ReadESPA", [](OperationRunner& r, BlockData& d, int a, bool&) { return r.ReadEspa(d.dev.cfgEspa, a); },
     [](const BlockData& d) { return ToJson(d.dev.cfgEspa); },
     [](OperationRunner& r, const BlockData& d, int a) { return r.WriteEspa(d.dev.cfgEspa, a); }},
};

// Exact, case-sensitive match; nullptr for an unknown name, which both callers treat as nothing to
// do.
const BlockCommand* FindBlock(const std::string& name) {
    for (const auto& b : kBlocks)
        if (name == b.name) return &b;
    return nullptr;
}

void RunRead(CliContext& ctx, const std::string& block, int address, bool json) {
    const BlockCommand* b = FindBlock(block);
    // The port is checked before any session is built, so an unknown block or a missing port never
    // opens it.
    if (!b || !DeviceSession::NeedPort(ctx)) return;
    DeviceSession s(ctx);
    if (!s.Target(address)) return;
    auto data = std::make_unique<BlockData>();
    bool damaged = false;
    // A failed read prints no record; FailedOperation reports it under the row's `what` text.
    if (!b->read(s.runner(), *data, address, damaged)) {
        FailedOperation(ctx, s, b->what);
        return;
    }
    s.Drain();
    const nlohmann::json j = b->json(*data);
    if (json)
        PrintJson(j);
    else
        PrintFlat(j, ctx.lang());
    // The record is still printed; exit code 3 only lets a script tell that the read reported
    // damage.
    if (damaged) ctx.exitCode = 3;  // data handed over with the damage warning
}

struct WriteTarget {
    int device;   // from 1, as `project show` counts
    int address;  // kRecordAddress: the record's own
    bool force;
};
// -1 lies outside the 0..64 range that --address accepts, so it can only mean the option was left
// out.
constexpr int kRecordAddress = -1;

// The address a device's record may be written to: its own, or 0 for the device on the cable.
// Anything else would give a second device that address.
bool AddressFits(CliContext& ctx, const BlockCommand& b, const TDeviceData& dev, WriteTarget& t) {
    const int own = dev.cfg.deviceConf.cVexoAdr;
    // t is changed in place, so RunWrite writes to the resolved address.
    if (t.address == kRecordAddress) t.address = own;
    if (!b.deviceRecord || t.force || t.address == 0 || t.address == own) return true;
    Fail(ctx, Fmt(kErrOtherAddress, ctx.lang(), t.device, own, t.address, own, t.address), 2);
    return false;
}

void RunWrite(CliContext& ctx, const std::string& block, const std::string& project, WriteTarget t) {
    const BlockCommand* b = FindBlock(block);
    if (!b || !DeviceSession::NeedPort(ctx)) return;
    ProjectState state;
    // The project and device are loaded before the address check and the question, so a bad file
    // or device number fails without asking anything.
    if (!LoadProjectForCli(ctx, project, state)) return;
    const TDeviceData* dev = DeviceOfProject(ctx, state, t.device);
    if (!dev) return;
    auto data = std::make_unique<BlockData>();
    data->dev = *dev;
    data->prj = state.project;
    if (!AddressFits(ctx, *b, data->dev, t)) return;
    const int address = t.address;
    // Confirmation comes before the session is opened, so a declined question never touches the
    // port.
    if (!ConfirmDeviceAct(ctx, DeviceAct::Write, block, address)) return;
    DeviceSession s(ctx);
    if (!s.Target(address)) return;
    // A failed write is reported under the block name, not under the row's `what`.
    if (!b->write(s.runner(), *data, address)) return FailedOperation(ctx, s, block.c_str());
    if (ctx.json)
        PrintJson({{"written", block}, {"project", project}, {"device", t.device}, {"address", address}});
    else
        ReportDeviceAct(ctx, DeviceAct::Write, block, address);
}

std::vector<std::string> BlockNames() {
    std::vector<std::string> n;
    for (const auto& b : kBlocks) n.push_back(b.name);
    return n;
}

CommandRegistration reg(220, [](CLI::App& app, CliContext& ctx) {
    struct Options {
        std::string block, project;
        // Reading and writing keep separate address fields, so read-block's default of 1 never
        // becomes write-block's address.
        int address = 1, device = 1, writeAddress = kRecordAddress;
        bool force = false;
    };
    auto o = std::make_shared<Options>();
    auto* read = app.add_subcommand("read-block", Help(ctx, {"Einen Konfigurationsblock eines Geräts lesen und ausgeben", "Read one configuration block of a device and print it"}));
    read->add_option("BLOCK", o->block, Help(ctx, {"config, prjinfo, idle, lz, bluetooth, areas, zelvarq oder espa", "config, prjinfo, idle, lz, bluetooth, areas, zelvarq or espa"}))
        ->required()
        ->check(CLI::IsMember(BlockNames()));
    read->add_option("--address", o->address, Help(ctx, kHelpBusAddressDefault1))->check(CLI::Range(0, 64));
    read->add_flag("--json", ctx.json, Help(ctx, {"Den Datensatz als JSON ausgeben (Passwörter verdeckt)", "Print the record as JSON (passwords masked)"}));
    // ctx.json here is whatever --json of read-block set.
    read->callback([&ctx, o] { RunRead(ctx, o->block, o->address, ctx.json); });

    auto* write = app.add_subcommand("write-block", Help(ctx, {"Einen Konfigurationsblock eines Geräts aus einem Projekt schreiben", "Write one configuration block of a project's device"}));
    write->add_option("BLOCK", o->block, Help(ctx, {"config, prjinfo, idle, lz, bluetooth, areas, zelvarq oder espa", "config, prjinfo, idle, lz, bluetooth, areas, zelvarq or espa"}))
        ->required()
        ->check(CLI::IsMember(BlockNames()));
    write->add_option("--project", o->project, Help(ctx, kHelpProjectFile))->required();
    write->add_option("--device", o->device, Help(ctx, kHelpDeviceInProject))
        ->required();
    write->add_option("--address", o->writeAddress,
                      Help(ctx, {"Busadresse: die eigene des Geräts (Vorgabe) oder 0 für das Gerät am Kabel", "Bus address: the device's own (the default) or 0 for the device on the cable"}))
        ->check(CLI::Range(0, 64));
    write->add_flag("--force", o->force, Help(ctx, {"Auch an eine Adresse schreiben, die nicht die eigene des Geräts ist", "Write even to an address that is not the device's own"}));
    AddJsonFlag(write, ctx);
    write->callback([&ctx, o] { RunWrite(ctx, o->block, o->project, {o->device, o->writeAddress, o->force}); });
});

}  // namespace

}  // namespace qx::cli
