#pragma once
// The data folder: the program's own folder when it is writable (a development tree or a portable
// copy), otherwise the per-user folder under the XDG data home. Folder strings end with "/".
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"

namespace qx {

inline constexpr Text kErr2056NoDataFolder{
    "ERR2056 ACHTUNG kein gültiges Datenverzeichnis gefunden \r\n%s\r\n%s\r\nKeine Schreibberechtigungen "
    "vorhanden\r\n\r\n Progamm wird beendet",
    "ERR2056 WARNING No valid data directory found\r\n%s\r\n%s\r\nNo write permissions available\r\n\r\n"
    "Program will be closed"};

inline constexpr std::array<const char*, 6> kDataSubfolders{"System", "LOG", "Firmware", "Projekte", "Debug",
                                                            "Trace"};

// Folder of the running program file.
std::string ProgramFolder();
// $XDG_DATA_HOME (or ~/.local/share) + "Dornfeld/Orbentis/".
std::string UserDataFolder();

// Creates the folder and its "LOG" folder where missing, then writes and deletes "LOG/fileTest.txt".
bool CanWriteDataFolder(const std::string& folder);

struct DataFolderChoice {
    std::string folder;
    bool portable = false;  // the program's own folder
};
// The program folder when it passes the write test, else the user folder; nothing when neither does
// (show DataFolderError and end).
std::optional<DataFolderChoice> SettleDataFolder(const std::string& programFolder, const std::string& userFolder);
std::string DataFolderError(Lang lang, const std::string& programFolder, const std::string& userFolder);

// Creates the missing sub-folders (an existing one in other letter case counts); returns the paths
// that could not be created.
std::vector<std::string> CreateDataSubfolders(const std::string& dataFolder);

// The entry of `folder` named `name` regardless of letter case (an exact match first); `name` itself
// when there is none.
std::string FindNameNoCase(const std::string& folder, std::string_view name);
// `relative` ("system/quelixPro.xml") under `base`, each part spelled as it exists on disk.
std::string PathNoCase(const std::string& base, std::string_view relative);

// Read-only data shipped with the program: a copy in the data folder wins, then the source tree's
// (a development build), then the installed one. Empty when none exists.
std::string FindDataFile(const std::string& dataFolder, std::string_view relative);
// The first folder, in order, that holds `relative`.
std::string FindDataFileIn(const std::vector<std::string>& folders, std::string_view relative);

// Ensures a trailing "/".
std::string WithSlash(std::string folder);

}  // namespace qx
