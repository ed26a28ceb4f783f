/*
 * Finds the folder the program writes its data to and resolves paths whose letter case may differ
 * on disk. SettleDataFolder tries the program folder, then the per-user folder, each through a
 * write test inside its LOG sub-folder. CreateDataSubfolders then adds the fixed sub-folders.
 * Case-insensitive name lookup underlies all of these. FindDataFile searches the data folder, then
 * the source tree, then the install folder.
 */
#include "model/data_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "build_info.h"
#include "model/text_table.h"

namespace fs = std::filesystem;

namespace qx {

namespace {

constexpr Text kDataFolderMessages[] = {kErr2056NoDataFolder};

// Lengths must match first. Bytes go through std::tolower as unsigned char, so bytes above 127 are
// never passed as negative values.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lx = static_cast<unsigned char>(x), ly = static_cast<unsigned char>(y);
               return std::tolower(lx) == std::tolower(ly);
           });
}

}  // namespace

std::vector<TextTable> DataFolderTextTables() { return {{"data folder", kDataFolderMessages, true}}; }

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string ProgramFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the working directory is used. If that fails too, the
    // empty path becomes "/".
    if (ec) return WithSlash(fs::current_path(ec).string());
    return WithSlash(exe.parent_path().string());
}

std::string UserDataFolder() {
    std::string base;
    // XDG_DATA_HOME counts only when it is an absolute path. An unset or empty HOME falls through
    // to /tmp.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = std::string(home) + "/.local/share";
    } else {
        base = "/tmp";
    }
    return WithSlash(base) + "Dornfeld/Orbentis/";
}

bool CanWriteDataFolder(const std::string& folder) {
    std::error_code ec;
    // An existing LOG folder in other letter case is reused. create_directories also creates the
    // data folder itself.
    const fs::path log = fs::path(folder) / FindNameNoCase(folder, "LOG");
    fs::create_directories(log, ec);
    if (!fs::is_directory(log, ec)) return false;
    const fs::path probe = log / "fileTest.txt";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << "Hello World\r\n";
        out.flush();
        // Write errors may only show after the flush. The probe is then removed so no partial file
        // is left behind.
        if (!out) {
            fs::remove(probe, ec);
            return false;
        }
    }
    // A probe that cannot be deleted also fails the test.
    return fs::remove(probe, ec) && !ec;
}

std::optional<DataFolderChoice> SettleDataFolder(const std::string& programFolder, const std::string& userFolder) {
    if (CanWriteDataFolder(programFolder)) return DataFolderChoice{WithSlash(programFolder), true};
    if (CanWriteDataFolder(userFolder)) return DataFolderChoice{WithSlash(userFolder), false};
    return std::nullopt;
}

std::string DataFolderError(Lang lang, const std::string& programFolder, const std::string& userFolder) {
    return Fmt(kErr2056NoDataFolder, lang, programFolder, userFolder);
}

std::vector<std::string> CreateDataSubfolders(const std::string& dataFolder) {
    std::vector<std::string> failed;
    for (const char* name : kDataSubfolders) {
        const fs::path sub = fs::path(dataFolder) / FindNameNoCase(dataFolder, name);
        std::error_code ec;
        // An existing folder is not an error here. The is_directory check decides, so a plain file
        // with that name counts as a failure.
        fs::create_directory(sub, ec);
        if (!fs::is_directory(sub, ec)) failed.push_back(sub.string());
    }
    return failed;
}

std::string FindNameNoCase(const std::string& folder, std::string_view name) {
    std::error_code ec;
    // An exact match skips reading the directory.
    if (fs::exists(fs::path(folder) / name, ec)) return std::string(name);
    std::vector<std::string> matches;
    // Iteration stops at the first error, so an unreadable folder yields no matches and the name
    // itself is returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (EqualNoCase(entry, name)) matches.push_back(entry);
    }
    if (matches.empty()) return std::string(name);
    // Among names differing only in case, the byte-wise smallest is taken, so the result does not
    // depend on directory order. For example, "LOG" beats "Log".
    return *std::min_element(matches.begin(), matches.end());
}

std::string PathNoCase(const std::string& base, std::string_view relative) {
    std::string path = WithSlash(base);
    // Example: base "/d" with "system/x.xml" resolves "system" in "/d/" (perhaps to "System"),
    // appends "/", then resolves "x.xml" in "/d/System/". Empty parts from doubled slashes add
    // nothing.
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view part = relative.substr(0, slash);
        if (!part.empty()) path += FindNameNoCase(path, part);
        if (slash == std::string_view::npos) break;
        if (!part.empty()) path += '/';
        relative.remove_prefix(slash + 1);
    }
    return path;
}

std::string FindDataFileIn(const std::vector<std::string>& folders, std::string_view relative) {
    for (const std::string& folder : folders) {
        // An empty entry would otherwise become "/" through WithSlash and search the root.
        if (folder.empty()) continue;
        const std::string candidate = PathNoCase(folder, relative);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::string FindDataFile(const std::string& dataFolder, std::string_view relative) {
    // A development build finds the source tree's data; an installed program its share folder.
    return FindDataFileIn({dataFolder, QX_SOURCE_DATA_DIR, QX_INSTALL_DATA_DIR}, relative);
}

}  // namespace qx
