#pragma once
// The open project: information, device list, active device and text capacity.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/records.h"

namespace qx {

// What a new device is called before it is identified; depends on language and catalogue.
struct NewDeviceNames {
    std::string unknownShort = "UNBE";   // ShortH, ShortBMZ, ShortDevice
    std::string hersteller = "Unbekannt";
    std::string zentrale = "Unbekannt";
    std::string deviceName = "Unbekannt";
};

using DeviceList = std::vector<std::unique_ptr<TDeviceData>>;

inline constexpr int kTextCapacityBeforeSelection = 15500;
// The devices of one bus, which is what a project describes.
inline constexpr int kMaxProjectDevices = 32;

// A Bluetooth login as the file held it, with what it decrypted to.
struct StoredLogin {
    std::string text;
    str40 user, password;
};

struct ProjectState {
    TProjectRec project;
    DeviceList devices;
    int activeDevice = -1;
    std::string createVersion;  // up to 40 characters; empty for a new project
    bool loaded = false;
    TFatInputMask textFormat = FatInputMask(0);
    int textCapacity = kTextCapacityBeforeSelection;
    NewDeviceNames newDeviceNames;
    // Logins of the loaded file by slot; a save writes a login's text back while the slot still
    // holds what it decrypted to. A key that only seems to fit (a random pad and TAB now and then)
    // can then never turn a login into garbage, and a resave keeps the file's texts.
    std::unordered_map<const TBlueUser*, StoredLogin> storedLogins;

    TDeviceData* active() {
        return activeDevice >= 0 && activeDevice < static_cast<int>(devices.size()) ? devices[activeDevice].get()
                                                                                   : nullptr;
    }
};

void ApplyNewDeviceDefaults(TDeviceData& d, const NewDeviceNames& names);
// Appends a device with the new-device defaults, makes it active and returns its index.
int AddNewDevice(ProjectState& state);
std::unique_ptr<TDeviceData> NewDeviceBuffer();
void ClearProjectInfo(TProjectRec& p);
void ClearZelvarQ(TCfgZelvarQ& z);
// Selects a device: the text format and capacity follow its message configuration.
void SetActiveDevice(ProjectState& state, int index);

}  // namespace qx
