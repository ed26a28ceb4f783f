#pragma once
// Reading a project file into the project state.
#include <functional>
#include <string>
#include <string_view>

#include "model/bluetooth_crypt.h"
#include "model/language.h"
#include "model/log_sink.h"
#include "model/project_state.h"
#include "seams/user_dialogs.h"

namespace qx {

enum class LoadStatus { Ok, NotFound, NoXmlNode, Failed };

struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    std::string message;  // what was shown to the user; empty when nothing was
    // Bluetooth logins the key in use could not decrypt (kept encrypted, ERR1070); the load is Ok.
    int sealedCredentials = 0;
};

struct ProjectReadContext {
    Lang lang = Lang::De;
    UserDialogs* dialogs = nullptr;  // errors are shown here when set
    LogSink log;                     // "E ...", "W ...", "D ..." lines
    std::string blueUserKey = std::string(kDefaultBlueUserKey);
    // Fills the identity from a firmware string (manufacturer, panel, device type...); without it
    // only szFirmware is set.
    std::function<void(TDevInfoRec&, std::string_view firmware)> decodeFirmware;
    // Device type of a device name from the device type table; without it DeviceType stays.
    std::function<TGeraet(std::string_view deviceName)> deviceTypeOfName;
};

// Appends the stored devices to state.devices and fills the project information. A missing file
// does nothing (NotFound, no message); a document without elements gives NoXmlNode. A document with
// another root element or with more than kMaxProjectDevices devices fails before anything is read.
// On an error the devices read so far stay in the list.
LoadResult LoadProjectFile(ProjectState& state, const std::string& path, const ProjectReadContext& ctx);
// The same from bytes in memory; `path` names the file in messages and gives Prj_File.
LoadResult LoadProjectBytes(ProjectState& state, std::string bytes, const std::string& path,
                            const ProjectReadContext& ctx);

// ERR1051 with the path, for callers that report a missing file.
std::string FileNotFoundMessage(const std::string& path, Lang lang);

}  // namespace qx
