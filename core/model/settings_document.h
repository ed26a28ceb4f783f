#pragma once
// The settings document "system/quelixPro.xml": window geometry and the recent-projects list.
#include <functional>
#include <string>
#include <string_view>

#include "model/language.h"
#include "model/recent_projects.h"
#include "model/window_geometry.h"

namespace qx {

enum class SettingsDocStatus {
    Ok,
    NotFound,   // ERR1051
    NotXml,     // ERR1052: no document element
    Corrupted,  // ERR1053: not well-formed or a geometry value that is no integer
};

struct SettingsDocHeader {
    std::string app;          // full path of the running program
    std::string version;      // file version text
    std::string versionDate;  // "dd.mm.yyyy"
};

using FileExistsFn = std::function<bool(const std::string& path)>;

// data folder + "system/quelixPro.xml", the folder spelled as it exists.
std::string SettingsDocumentPath(const std::string& dataFolder);

// Reads the document into `geometry` and `recent`. On a failure the values read before it stay;
// entries whose file no longer exists are dropped.
SettingsDocStatus ReadSettingsDocument(const std::string& path, WindowGeometry& geometry, RecentProjects& recent);
SettingsDocStatus ParseSettingsDocument(std::string_view bytes, WindowGeometry& geometry, RecentProjects& recent,
                                        const FileExistsFn& fileExists);
// The error line for a failed read (empty for Ok).
std::string SettingsDocumentMessage(SettingsDocStatus status, const std::string& path, Lang lang);

std::string SettingsDocumentXml(const SettingsDocHeader& header, const WindowGeometry& geometry,
                                const RecentProjects& recent);
// Written atomically; on failure `error` gets "ERR1050 ..." in `lang` and the system's reason.
bool WriteSettingsDocument(const std::string& path, const SettingsDocHeader& header, const WindowGeometry& geometry,
                           const RecentProjects& recent, Lang lang, std::string* error = nullptr);

}  // namespace qx
