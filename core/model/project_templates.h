#pragma once
// The three project templates a new project starts from, built from code; the installed template
// files are these projects saved.
#include <span>

#include "model/project_state.h"

namespace qx {

enum class ProjectTemplate { Single, QpfFat, ZelvarQ };

struct ProjectTemplateInfo {
    ProjectTemplate kind;
    const char* name;      // as the command line spells it
    const char* fileName;  // the installed file in the data folder's "System" folder
};

// In the order of the file menu; the first is the one a new device in an empty tree starts.
std::span<const ProjectTemplateInfo> ProjectTemplates();

ProjectState BuildTemplate(ProjectTemplate kind, const NewDeviceNames& names);

}  // namespace qx
