#pragma once
// What the devices of a bus held before the first write of a session, kept as project files in the
// data folder's "backups" folder, the newest kBackupsKept per project. A backup is an ordinary project
// file, so writing it back to the bus restores it.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/bluetooth_crypt.h"
#include "model/language.h"
#include "model/project_state.h"

namespace qx {

inline constexpr std::string_view kBackupsFolder = "backups";
inline constexpr int kBackupsKept = 10;

struct BackupEntry {
    std::string path;
    std::string project;
    std::string stamp;  // "YYYY-MM-DD HH:MM:SS", local time
};

// The project name as one safe part of a file name: UTF-8 (a name that is no valid UTF-8 is taken as
// Windows-1252, as device records hold it), without '/', '\\' and control characters, no leading
// '.', no spaces at either end, at most 60 bytes; "Unbekannt" when nothing is left.
std::string BackupProjectName(std::string_view projectName);

// Writes <dataFolder>/backups/<project>_<YYYYMMDD-HHMMSS>.qpf (a "-2", "-3"... suffix when that
// second is taken) through a temporary file, then removes the oldest of that project beyond
// kBackupsKept. Returns the path; on failure nothing, and `error` holds ERR9176.
std::optional<std::string> SaveBusBackup(const std::string& dataFolder, const std::string& projectName,
                                         const TProjectRec& devicesInfo, const DeviceList& bus,
                                         std::chrono::system_clock::time_point now, Lang lang, std::string* error,
                                         std::string_view blueUserKey = kDefaultBlueUserKey);

// The backups in the data folder, of one project when `project` is given, newest first. Files whose
// names this program would not have written are left out.
std::vector<BackupEntry> ListBackups(const std::string& dataFolder, const std::string& project = {});

}  // namespace qx
