/*
 * Reads and writes the program's own settings keys, and chooses the settings file in use and the
 * folder that counts as writable. Reading falls back key by key. A missing folder falls back to a
 * subfolder of the data folder, a timeout out of range to the default, and an unusable credential
 * key to nothing. The functions without arguments find the program and per-user folders themselves
 * and then call their two-folder forms.
 */
#include "model/app_settings.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "model/data_folder.h"
#include "model/program_messages.h"
#include "model/settings_keys.h"

namespace fs = std::filesystem;

namespace qx {

namespace {

// The configured folder is used only when it exists as a directory right now; an error from the
// check counts as not existing, so the fallback is returned.
std::string ExistingFolderOr(const SettingsFile& file, const char* key, const std::string& fallback) {
    std::string value = file.GetString(ini::kDirectory, key, fallback);
    std::error_code ec;
    return fs::is_directory(value, ec) ? value : fallback;
}

}  // namespace

bool IsWritableFolder(const std::string& folder) {
    std::error_code ec;
    const std::string log = WithSlash(folder) + FindNameNoCase(folder, "LOG");
    // When a LOG subfolder exists (in any letter case), its write access alone decides; otherwise
    // the folder's own access does.
    if (fs::is_directory(log, ec)) return ::access(log.c_str(), W_OK) == 0;
    return ::access(folder.c_str(), W_OK) == 0;
}

std::string SettingsFilePath(const std::string& dataFolder) {
    return WithSlash(dataFolder) + FindNameNoCase(dataFolder, kSettingsFileName);
}

int ReadLanguageId(const SettingsFile& file) {
    return static_cast<int>(file.GetInt(ini::kApplication, ini::kLanguage, kLangIdGerman));
}

std::optional<std::string> ReadBlueUserKey(const SettingsFile& file) {
    std::string key = file.GetString(ini::kSecurity, ini::kBlueUserKey, kDefaultBlueUserKey);
    // Every character must lie strictly between space and DEL, so a key of the right length that
    // contains a space or a byte above 0x7E gives nothing.
    const bool printable = std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 0x7F; });
    if (key.size() != kDefaultBlueUserKey.size() || !printable) return std::nullopt;
    return key;
}

WebClientSettings ReadWebClientSettings(const SettingsFile& file) {
    WebClientSettings w;
    auto get = [&](const char* key, const std::string& def) { return file.GetString(ini::kWebService, key, def); };
    w.host = get(ini::kWebHost, "");
    w.caFile = get(ini::kWebCaFile, "");
    w.accessToken = get(ini::kWebAccessToken, w.accessToken);
    const long timeout = file.GetInt(ini::kWebService, ini::kWebTimeoutSeconds, kDefaultWebTimeoutSeconds);
    // Timeouts outside 1 to 3600 seconds fall back to the default: both 0 and 7200 give 30.
    w.timeoutSeconds = timeout > 0 && timeout <= 3600 ? static_cast<int>(timeout) : kDefaultWebTimeoutSeconds;
    w.proxyServer = get(ini::kWebProxyServer, "");
    w.proxyPort = get(ini::kWebProxyPort, "");
    w.proxyUser = get(ini::kWebProxyUser, "");
    w.proxyPassword = get(ini::kWebProxyPassword, "");
    return w;
}

AppSettings ReadAppSettings(const SettingsFile& file, const std::string& dataFolder) {
    const std::string base = WithSlash(dataFolder);
    AppSettings s;
    s.languageId = ReadLanguageId(file);
    s.logLevel = static_cast<int>(file.GetInt(ini::kApplication, ini::kLogLevel, 0));
    s.comPort = file.GetString(ini::kInterface, ini::kComPort, ini::kComPortDefault);
    // An empty COM port value gets the default, just as a missing key does.
    if (s.comPort.empty()) s.comPort = ini::kComPortDefault;
    s.pathFirmware = ExistingFolderOr(file, ini::kFirmware, base + FindNameNoCase(base, "Firmware"));
    s.pathProjects = ExistingFolderOr(file, ini::kProjects, base + FindNameNoCase(base, "Projekte"));
    s.pathImport = ExistingFolderOr(file, ini::kImport, base + FindNameNoCase(base, "Import"));
    // The documents folder is not checked for existence like the three above; when missing it is
    // created with its parents, and the path is kept even if creation fails.
    s.pathDocuments = file.GetString(ini::kDirectory, ini::kDocuments, base + FindNameNoCase(base, "Dokumente"));
    std::error_code ec;
    if (!s.pathDocuments.empty() && !fs::is_directory(s.pathDocuments, ec))
        fs::create_directories(s.pathDocuments, ec);
    s.menueOptionSpecial = file.GetBool(ini::kOption, ini::kMenueOptionSpecial, false);
    s.menueOptionDeviceId = file.GetBool(ini::kOption, ini::kMenueOptionDeviceId, false);
    // An unusable key becomes an empty string here, not the struct's default of the built-in key.
    s.blueUserKey = ReadBlueUserKey(file).value_or(std::string());
    s.web = ReadWebClientSettings(file);
    return s;
}

void WriteAppSettings(SettingsFile& file, const AppSettings& s) {
    file.SetInt(ini::kApplication, ini::kLanguage, s.languageId);
    file.SetInt(ini::kApplication, ini::kLogLevel, s.logLevel);
    file.SetString(ini::kDirectory, ini::kFirmware, s.pathFirmware);
    file.SetString(ini::kDirectory, ini::kProjects, s.pathProjects);
    file.SetString(ini::kDirectory, ini::kImport, s.pathImport);
    // The web keys are written as empty strings rather than taken from s.web.
    for (const char* key : ini::kWebKeys) file.SetString(ini::kWeb, key, "");
}

void EraseOldWindowSection(SettingsFile& file) {
    for (const char* key : ini::kOldTextWindowKeys) file.DeleteKey(ini::kOldTextWindow, key);
    file.DeleteSection(ini::kOldTextWindow);
}

std::string SettingsFileInUse(const std::string& programFolder, const std::string& userFolder) {
    std::vector<std::string> candidates;
    // A writable program folder is the only candidate; otherwise the per-user folder is tried
    // first and the program folder second.
    if (IsWritableFolder(programFolder)) {
        candidates = {programFolder};
    } else {
        candidates = {userFolder, programFolder};
    }
    for (const std::string& folder : candidates) {
        const std::string path = SettingsFilePath(folder);
        std::error_code ec;
        // The first candidate that is a readable regular file wins; with none, the result is
        // empty.
        if (fs::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0) return path;
    }
    return {};
}

std::string SettingsFileInUse() { return SettingsFileInUse(ProgramFolder(), UserDataFolder()); }

std::optional<std::string> BlueUserKeyInUse(Lang lang, std::string& error) {
    const std::string path = SettingsFileInUse();
    SettingsFile settings;
    // Without a settings file the key is read from an empty SettingsFile, so it takes
    // ReadBlueUserKey's built-in default.
    if (!path.empty()) settings.Load(path);
    std::optional<std::string> key = ReadBlueUserKey(settings);
    if (!key) error = Fmt(kErr1067BlueUserKey, lang, path);
    return key;
}

Lang DefaultLanguage(const std::string& programFolder, const std::string& userFolder) {
    const std::string path = SettingsFileInUse(programFolder, userFolder);
    SettingsFile file;
    // A file that fails to load also gives German.
    if (!path.empty() && file.Load(path)) return LangOfId(ReadLanguageId(file));
    return Lang::De;
}

Lang DefaultLanguage() { return DefaultLanguage(ProgramFolder(), UserDataFolder()); }

}  // namespace qx
