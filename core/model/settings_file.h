#pragma once
// The sectioned key-value settings file. Keys this program does not know (other modules' sections,
// keys of later versions, comments) survive a load/save round trip.
#include <memory>
#include <string>
#include <string_view>

namespace qx {

class SettingsFile {
public:
    SettingsFile();
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Reads the file; false when it is missing or unreadable, and then every key gives its default.
    bool Load(const std::string& path);
    // Same from text (UTF-8); false when the text cannot be parsed (the file is then empty).
    bool LoadFromString(std::string_view text);
    std::string ToString() const;
    // Writes a temporary file and renames it over `path`; `error` gets the system's reason.
    bool Save(const std::string& path, std::string* error = nullptr) const;

    // Section and key names ignore letter case.
    bool HasKey(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal (or "$" hexadecimal) integer; anything else gives `def`.
    long GetInt(std::string_view section, std::string_view key, long def) const;
    // Integer form: 0 false, any other integer true, anything else `def`.
    bool GetBool(std::string_view section, std::string_view key, bool def) const;

    void SetString(std::string_view section, std::string_view key, std::string_view value);
    void SetInt(std::string_view section, std::string_view key, long value);
    void SetBool(std::string_view section, std::string_view key, bool value);

    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx
