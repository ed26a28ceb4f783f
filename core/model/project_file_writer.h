#pragma once
// Writing a project file (XML, iso-8859-1, extension qpf).
#include <string>

#include "model/bluetooth_crypt.h"
#include "model/language.h"
#include "model/log_sink.h"
#include "model/project_state.h"

namespace qx {

// What the writer stamps into the file besides the records.
struct ProjectWriterInfo {
    std::string appPath;      // root attribute app: full path of the running program
    std::string version;      // root attribute Version
    std::string versionDate;  // root attribute Version_Date
    std::string today;        // ChangeDate, in the short date form
    std::string blueUserKey = std::string(kDefaultBlueUserKey);
    LogSink log;              // ERR7051 lines of the credential encryption
};

// This program's path, version and build date, and today's date as dd.mm.yyyy.
ProjectWriterInfo CurrentWriterInfo();

// A message text as the file holds it: fault and disablement texts equal to their default are empty
// (an empty text means the default).
TFatDataType TextAsStored(TFatDataType text);

// The file's bytes. Fault and disablement texts equal to their default are written empty (an empty
// text means the default); `state` stays as it is.
std::string ProjectFileBytes(const ProjectState& state, const ProjectWriterInfo& info);

// Writes the project to `path` through a temporary file: on failure the previous file stays as it
// was, false is returned and `error` holds the reason.
bool SaveProjectFile(const ProjectState& state, const std::string& path, const ProjectWriterInfo& info,
                     std::string* error = nullptr);

// ERR1062 with the path and the reason.
std::string SaveErrorMessage(const std::string& path, const std::string& reason, Lang lang);

// A rule name as the file holds it: without the "R001 " code in front.
std::string_view RuleNameForFile(std::string_view name);

}  // namespace qx
