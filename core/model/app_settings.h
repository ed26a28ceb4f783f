#pragma once
// The configuration program's own keys of its settings file, with their defaults and fallbacks.
#include <optional>
#include <string>
#include <string_view>

#include "model/bluetooth_crypt.h"

#include "model/language.h"
#include "model/settings_file.h"
#include "model/settings_keys.h"

namespace qx {

inline constexpr const char* kSettingsFileName = "QuelixPro.ini";

// data folder + "QuelixPro.ini" (an existing file of other letter case is used).
std::string SettingsFilePath(const std::string& dataFolder);

// The web service client's settings ([WebService]). None has a built-in host; the secrets are used as
// typed and never logged.
inline constexpr std::string_view kDefaultWebAccessToken =
    "B1A0C3E5D7F9A2C4E6B8D0F1A3C5E7B9D2F4A6C8E0B3D5F7A9C1E4B6D8F0A2C5";
inline constexpr int kDefaultWebTimeoutSeconds = 30;
struct WebClientSettings {
    std::string host;    // host[:port][/path]; empty: the catalogue's InfoDomain
    std::string caFile;  // trusted beside the system store
    std::string accessToken = std::string(kDefaultWebAccessToken);
    int timeoutSeconds = kDefaultWebTimeoutSeconds;  // without any byte for so long, a request ends
    std::string proxyServer, proxyPort, proxyUser, proxyPassword;  // no proxy while proxyServer is empty
};
WebClientSettings ReadWebClientSettings(const SettingsFile& file);

struct AppSettings {
    int languageId = kLangIdGerman;
    int logLevel = 0;
    std::string comPort = ini::kComPortDefault;  // read only: the link writes it
    std::string pathFirmware;
    std::string pathProjects;
    std::string pathImport;
    std::string pathDocuments;
    bool menueOptionSpecial = false;
    bool menueOptionDeviceId = false;
    // Key of the Bluetooth credentials in project files; empty when the setting is unusable
    // (report ERR1067 and keep credentials away from any other key).
    std::string blueUserKey = std::string(kDefaultBlueUserKey);
    WebClientSettings web;
};

// Folders that do not exist fall back to the data folder's own; the documents folder is created
// with its parents when missing.
AppSettings ReadAppSettings(const SettingsFile& file, const std::string& dataFolder);
// The keys written at shut-down (language, log level, three folders, the emptied web keys).
void WriteAppSettings(SettingsFile& file, const AppSettings& settings);
// Removes the old text window's section.
void EraseOldWindowSection(SettingsFile& file);

int ReadLanguageId(const SettingsFile& file);

// The credential key setting; the built-in key when there is none, nothing when the value is not
// 32 printable ASCII characters.
std::optional<std::string> ReadBlueUserKey(const SettingsFile& file);

// The settings file a program without a main window reads: the program folder's when that folder is
// writable (portable use), otherwise the per-user one's, then the program folder's. Empty when none
// exists.
// A folder the program may write to (its "LOG" folder where there is one); nothing is created.
bool IsWritableFolder(const std::string& folder);
std::string SettingsFileInUse(const std::string& programFolder, const std::string& userFolder);
std::string SettingsFileInUse();

// The credential key of the settings file in use; on an invalid key nothing, and `error` holds
// ERR1067 naming that file (never the key).
std::optional<std::string> BlueUserKeyInUse(Lang lang, std::string& error);

// The language at start: from the settings file in the program's folder when that folder is
// writable (portable use), otherwise from the one in the per-user data folder; German without one.
Lang DefaultLanguage(const std::string& programFolder, const std::string& userFolder);
Lang DefaultLanguage();

}  // namespace qx
