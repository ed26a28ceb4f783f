#pragma once
// Shared pieces of the project file tests: a fully populated project and a scratch folder.
#include <filesystem>
#include <string>
#include <vector>

#include "model/log_sink.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "model/project_state.h"

namespace qx::test {

// Two devices that use every section: the first with ShortH BOSC, display areas, Bluetooth slots
// 0 and 3, ESPA (cExtDevice 1); the second with only slot 3 in use, no LZ and no areas.
ProjectState FullProject();

ProjectWriterInfo FixedWriterInfo();

// FullProject without Bluetooth users (their IV is random) and with what the file must escape or
// leave out: line breaks in texts and attributes, a text that starts with a zero byte, an empty
// text list, a rule without targets, no groups, an LZ section without entries.
ProjectState EdgeBytesProject();

// Every byte value 1..255 once, cut into 40-character pieces.
std::vector<std::string> AllBytePieces();

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// A reader context that collects the log lines.
struct Collecting {
    std::vector<std::string> lines;
    ProjectReadContext ctx;
    Collecting();
    bool Has(const std::string& prefix) const;
};

}  // namespace qx::test
