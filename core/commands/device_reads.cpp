// Reading devices, the bus and the project from the devices into the project.
#include "commands/command_messages.h"
#include "commands/device_blocks.h"
#include "commands/device_commands.h"
#include "commands/transfer_address.h"
#include "model/message_code.h"
#include "model/program_messages.h"

namespace qx {

using namespace cmdtext;


// The two values are checked in this order. A device count below the device's own address is
// raised to that address with an error, and it is not counted as a correction. A count of 0 or one
// above kMaxBusAddress becomes 1. An address of 0 or one above kMaxBusAddress becomes 1. Example:
// count 0 and address 0 both become 1 and trigger the question. Only those last two cases ask the
// user; No ends the read with false.
bool DeviceCommands::CorrectAddress(TDevCfg& cfg, int& count, int& address) {
    // The address is kept as read, because `address` may be rewritten below and both dialogs name
    // the value the device reported.
    const int readAddress = address;
    if (count < address) {
        LineAndError(Fmt(kErr2016, lang(), count, address));
        count = address;
    }
    bool corrected = false;
    if (count == 0 || count > kMaxBusAddress) {
        Line(Fmt(kWrn2021, lang(), count));
        count = 1;
        corrected = true;
    }
    if (address == 0 || address > kMaxBusAddress) {
        Line(Fmt(kWrn2022, lang(), address));
        address = 1;
        corrected = true;
    }
    // The corrected values go into `cfg` in every case, so the caller goes on with them even when
    // nothing is written back.
    cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(address);
    cfg.deviceConf.cVexoAnz = static_cast<std::uint8_t>(count);
    if (!corrected) return true;
    if (s_.dialogs.Show(DialogKind::YesNo, Fmt(kErr2017, lang(), readAddress)) != DialogAnswer::Yes) {
        s_.dialogs.Error(Fmt(kErr2013, lang(), readAddress));
        return false;
    }
    // The corrected configuration is written to address 0, the address used for the device on the
    // cable. If that write fails, ConnectedDevAdr stays as it was and the function still returns
    // true.
    if (s_.ops.WriteConfig(cfg, 0)) {
        Line(kInf2026.in(lang()));
        s_.link.ConnectedDevAdr = address;
    }
    return true;
}

// The configuration is read into a scratch record that carries the new-device defaults, and only
// its `cfg` is copied over at the end. With `slot` below 0 there is no held record, so address 0
// is read. That device tells the bus size, and the list is extended by one default record per
// address 1..count. Example: an empty list, count 3 and own address 2 give records for addresses
// 1, 2 and 3, and the read lands in the second. A failed read leaves `list` unchanged.
bool DeviceCommands::ReadConfigIntoSlot(DeviceList& list, int slot, bool quiet, bool* portLost) {
    TDeviceData* held = slot >= 0 ? list[static_cast<std::size_t>(slot)].get() : nullptr;
    auto scratch = std::make_unique<TDeviceData>();
    ApplyNewDeviceDefaults(*scratch, doc_.state().newDeviceNames);
    const int address = held ? AddressOf(held) : 0;
    TPortState port = tPrtUnknown;
    const bool read = s_.ops.ReadConfig(scratch->cfg, address, quiet ? ErrorReport::Suppress : ErrorReport::Show, &port);
    Cancelled();
    // Any port state other than connected counts as lost, whether or not the read itself
    // succeeded.
    if (portLost) *portLost = port != tPrtConnected;
    if (!read) {
        // A device of the bus that does not answer gets the bus read's own message instead.
        if (quiet) Line(kErr2015.in(lang()));
        else LineAndError(kErr2015.in(lang()));
        return false;
    }
    int count = scratch->cfg.deviceConf.cVexoAnz;
    int own = scratch->cfg.deviceConf.cVexoAdr;
    if (!CorrectAddress(scratch->cfg, count, own)) return false;
    // The idle texts and the Bluetooth users live inside `cfg`, so reading them here lets them
    // travel with the copy below. Their failures do not fail this read, and Cancel skips both.
    if (!Cancelled()) {
        ReadBlockInto(DeviceBlock::RuheText, *scratch, address);
        ReadBlockInto(DeviceBlock::BlueUser, *scratch, address);
    }
    if (!held) {
        const std::size_t first = list.size();
        for (int k = 1; k <= count; ++k) {
            auto dev = std::make_unique<TDeviceData>();
            ApplyNewDeviceDefaults(*dev, doc_.state().newDeviceNames);
            dev->cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(k);
            dev->cfg.deviceConf.cVexoAnz = static_cast<std::uint8_t>(count);
            list.push_back(std::move(dev));
        }
        held = list[first + static_cast<std::size_t>(own - 1)].get();
    }
    // Only the configuration is replaced. The held record's other blocks, such as areas and texts,
    // keep what they had.
    held->cfg = scratch->cfg;
    return true;
}

// Which blocks are read depends on the device's configuration, so that configuration must be read
// first. Cancel is checked before each block. A failed block read is ignored and leaves the old
// data in the record.
void DeviceCommands::ReadOptionalBlocks(TDeviceData& dev, int address) {
    const std::pair<bool, DeviceBlock> optional[] = {
        {HasAreas(dev), DeviceBlock::Bereiche},
        {HasLz(dev), DeviceBlock::Lz},
        {HasEspa(dev), DeviceBlock::Espa},
        {HasZelvarQ(dev), DeviceBlock::ZelvarQ},
    };
    for (const auto& [wanted, block] : optional)
        if (wanted && !Cancelled()) ReadBlockInto(block, dev, address);
}

// The read goes into a copy of the device list, which replaces the project's list only on success.
// A failed read therefore leaves the project untouched. With no active device, the device on the
// cable is read, the bus's records are appended, and index 0 becomes active.
bool DeviceCommands::ReadDeviceConfig() {
    cancelled_ = false;
    DeviceList list = CopyDevices(doc_.state().devices);
    const int active = ActiveIndex();
    if (!ReadConfigIntoSlot(list, active, false)) return false;
    doc_.SetDevices(std::move(list), active >= 0 ? active : 0);
    return true;
}

bool DeviceCommands::ReadBus() {
    if (ReadWholeBus()) return true;
    // Half a bus is no snapshot: the next write project reads it again instead of comparing with it.
    EmptyBusSnapshot();
    return false;
}

bool DeviceCommands::ReadWholeBus() {
    if (s_.ops.MakeConnection() != CmdAck) {
        Line(kErr2018.in(lang()));
        s_.dialogs.Error(kErr2019.in(lang()));
        return false;
    }
    // A bus read turns off the use of address 0 and logs that it did so.
    if (s_.link.UseAddress0) {
        s_.link.UseAddress0 = false;
        Line(kInf2027.in(lang()));
    }
    EmptyBusSnapshot();
    DeviceList& bus = doc_.busSnapshot();
    // One bar for the whole bus: the device on the cable (which tells how many there are) fills the
    // first half, the devices of the bus share the second; it is full only after the last device.
    s_.ops.SetProgressShare(0, 2);
    if (!ReadConfigIntoSlot(bus, -1, false)) return false;
    auto info = std::make_unique<TProjectRec>();
    // If the project information cannot be read, devicesInfo_ keeps its previous contents.
    if (s_.ops.ReadPrjInfo(*info, 0)) devicesInfo_ = *info;
    const int connected = s_.link.ConnectedDevAdr;
    const int count = static_cast<int>(bus.size());
    s_.link.DevicesOnBus = count;
    for (int k = 1; k <= count; ++k) {
        s_.link.TargetDevAdr = k;
        // Example with 4 devices: the shares run from (4, 8) for address 1 to (7, 8) for address
        // 4, and (0, 1) at the end resets the bar.
        s_.ops.SetProgressShare(count + k - 1, 2 * count);
        TDeviceData& dev = *bus[static_cast<std::size_t>(k - 1)];
        bool portLost = false;
        // The connected device is skipped here because the read above already filled its record. A
        // device that does not answer is reported and the loop goes on, leaving that record at its
        // defaults without optional blocks. Only a lost port aborts the whole bus read.
        if (k != connected && !ReadConfigIntoSlot(bus, k - 1, true, &portLost)) {
            if (portLost) {
                Line(kErr2020.in(lang()));
                s_.dialogs.Error(kErr2021.in(lang()));
                return false;
            }
            Line(Fmt(kErr2022, lang(), k));
            s_.dialogs.Error(Fmt(kErr2023, lang(), k));
        } else if (!Cancelled()) {
            ReadOptionalBlocks(dev, AddressOf(&dev));
        }
        // cancelled_ is reset before giving up, so that the next command starts with a clear flag.
        if (Cancelled()) {
            cancelled_ = false;
            Line(kErr2024.in(lang()));
            s_.dialogs.Error(kErr2025.in(lang()));
            return false;
        }
    }
    s_.ops.SetProgressShare(0, 1);
    return true;
}

// The project record is rebuilt from the devices' file and name only. It and a copy of the bus
// replace the project's data only when the whole bus was read. The target is set back to the
// connected device in either case.
bool DeviceCommands::ReadProject() {
    cancelled_ = false;
    const bool ok = ReadBus();
    TProjectRec project{};
    project.Prj_File = devicesInfo_.Prj_File;
    project.Prj_Name = devicesInfo_.Prj_Name;
    if (ok) {
        doc_.StoreIfChanged(project);
        doc_.SetDevices(CopyDevices(doc_.bus()), 0);
    }
    s_.link.TargetDevAdr = s_.link.ConnectedDevAdr.load();
    return ok;
}

bool DeviceCommands::ReadDevice() {
    cancelled_ = false;
    const int active = ActiveIndex();
    const TDeviceData* dev = active >= 0 ? &doc_.device(active) : nullptr;
    // While address 0 is in use, only a device whose own address matches the connected address is
    // read; any other device is refused with both addresses named.
    if (dev && s_.link.UseAddress0 && dev->cfg.deviceConf.cVexoAdr != s_.link.ConnectedDevAdr) {
        s_.dialogs.Error(Fmt(kInf2034, lang(), s_.link.ConnectedDevAdr.load(), int{dev->cfg.deviceConf.cVexoAdr}));
        return false;
    }
    DeviceList list = CopyDevices(doc_.state().devices);
    if (!ReadConfigIntoSlot(list, active, false)) return false;
    const int index = active >= 0 ? active : 0;
    TDeviceData& read = *list[static_cast<std::size_t>(index)];
    ReadOptionalBlocks(read, AddressOf(&read));
    const bool texts = KeepsTexts(read);
    doc_.SetDevices(std::move(list), index);
    // Texts are offered only for a device that keeps them. They are read only from the connected
    // device or through address 0; otherwise the user is just told.
    if (!texts) return true;
    if (s_.link.TargetDevAdr == s_.link.ConnectedDevAdr || s_.link.UseAddress0) {
        if (s_.dialogs.Show(DialogKind::YesNo, kInf2035.in(lang())) == DialogAnswer::Yes)
            return ReadTextsOf(index, s_.link.TargetDevAdr);
    } else {
        s_.dialogs.Info(kInf2036.in(lang()));
    }
    return true;
}

// The texts are read into a copy whose FatTexte list has been cleared. When the count falls short,
// the expected number comes from the header if one was seen, and otherwise from the read count.
// Example: a header announcing 40 texts with 35 read gives 35 of 40. summary_ is set before the
// question, even if the user accepts.
bool DeviceCommands::ReadTextsOf(int index, int address) {
    auto read = std::make_unique<TDeviceData>(doc_.device(index));
    read->FatTexte.clear();
    TextReadReport report;
    if (!s_.ops.ReadTexte(*read, address, &report)) return false;
    if (!report.complete()) {
        const int expected = report.headerSeen ? report.announced : report.read;
        summary_ = Fmt(kWrn2080, lang(), report.read, expected);
        // Written back later, a partial list would delete the missing texts from the device.
        if (s_.dialogs.Show(DialogKind::YesNo, Fmt(kWrn2079, lang(), report.read, expected)) != DialogAnswer::Yes)
            return false;
    }
    // A text read takes the texts only: configuration edits not yet written stay in the project.
    auto kept = std::make_unique<TDeviceData>(doc_.device(index));
    // Only the two text lists are taken from the read copy; the rest of the record comes from the
    // project as it stands now.
    kept->FatTexte = std::move(read->FatTexte);
    kept->SysTexte = std::move(read->SysTexte);
    doc_.StoreIfChanged(index, *kept);
    return true;
}

bool DeviceCommands::ReadTexts() {
    cancelled_ = false;
    // Unlike WriteTexts, a text read makes no exception for address 0: the target must be the
    // connected device.
    if (s_.link.TargetDevAdr != s_.link.ConnectedDevAdr) {
        Line(kWrn2039.in(lang()));
        s_.dialogs.Error(Fmt(kWrn2040, lang(), s_.link.ConnectedDevAdr.load()));
        return false;
    }
    if (ActiveIndex() < 0) {
        Line(kErr2049.in(lang()));
        s_.dialogs.Error(kErr8033.in(lang()));
        return false;
    }
    return ReadTextsOf(ActiveIndex(), s_.link.TargetDevAdr);
}

bool DeviceCommands::ReadTextsOfConnected() {
    const int connected = s_.link.ConnectedDevAdr;
    // Connected address k selects device index k − 1. An unknown or zero address selects index 0.
    doc_.SetActiveDevice(connected > 0 ? connected - 1 : 0);
    return ReadTexts();
}

bool DeviceCommands::WriteTextsOf(const TDeviceData& dev, int address) {
    if (s_.ops.WriteTexte(dev, address)) return true;
    s_.dialogs.Error(kErr2033.in(lang()));
    return false;
}

bool DeviceCommands::WriteTexts() {
    cancelled_ = false;
    // A target of 0 means that none is set, so the connected address is used whenever it is known.
    if (s_.link.TargetDevAdr == 0 && s_.link.ConnectedDevAdr > 0) s_.link.TargetDevAdr = s_.link.ConnectedDevAdr.load();
    if (s_.link.TargetDevAdr != s_.link.ConnectedDevAdr && !s_.link.UseAddress0) {
        Line(kErr2051.in(lang()));
        s_.dialogs.Error(Fmt(kErr2052, lang(), s_.link.ConnectedDevAdr.load()));
        return false;
    }
    if (ActiveIndex() < 0) {
        Line(kErr2053.in(lang()));
        s_.dialogs.Error(kErr2054.in(lang()));
        return false;
    }
    // Nothing is sent unless the user answers OK.
    if (s_.dialogs.Show(DialogKind::OkCancel, kInf2039.in(lang())) != DialogAnswer::Ok) return false;
    return WriteTextsOf(doc_.device(ActiveIndex()), s_.link.TargetDevAdr);
}

}  // namespace qx
