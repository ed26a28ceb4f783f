/*
 * Wraps a SimpleIni document behind SettingsFile. Load or LoadFromString fills it, and the typed
 * getters read values, giving the default for anything missing or unparseable. The setters change
 * the document in memory, and ToString or Save write it back. Each getter and setter copies its
 * string_view arguments into temporary std::strings because the library takes NUL-terminated
 * names.
 */
#include "model/settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

// Values are kept as the UTF-8 bytes they are; no wide-character conversion is needed. The
// packaged header compiles its template bodies only where asked to.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "model/atomic_file.h"

namespace qx {

struct SettingsFile::Impl {
    CSimpleIniA ini{/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false};
    // Without spaces each pair is written as key=value, not key = value.
    Impl() { ini.SetSpaces(false); }
};

namespace {
// Accepts an optional sign, then an optional "$" for hexadecimal, then digits that must fill the
// rest of the trimmed text and fit a long. For example, " -$1F " gives -31, while "12x", "--5" and
// "$" give nullopt.
std::optional<long> ParseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    int base = 10;
    bool negative = false;
    std::string digits(text);
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    if (!digits.empty() && digits[0] == '$') {
        base = 16;
        digits.erase(0, 1);
    }
    // strtol would itself skip a leading space and take a second sign, so those are refused here.
    if (digits.empty() || digits[0] == '-' || digits[0] == '+' || digits[0] == ' ') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, base);
    // Overflow (ERANGE) and trailing characters both count as no integer.
    if (errno != 0 || end != digits.c_str() + digits.size()) return std::nullopt;
    return negative ? -value : value;
}
}  // namespace

SettingsFile::SettingsFile() : impl_(std::make_unique<Impl>()) {}
SettingsFile::~SettingsFile() = default;

bool SettingsFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Clearing here leaves no keys from an earlier load, so every getter falls back to its
        // default.
        impl_->ini.Reset();
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return LoadFromString(text);
}

bool SettingsFile::LoadFromString(std::string_view text) {
    // Resetting first makes the new text replace the old keys instead of merging into them; after
    // a parse error the partial result is dropped as well.
    impl_->ini.Reset();
    if (impl_->ini.LoadData(text.data(), text.size()) < 0) {
        impl_->ini.Reset();
        return false;
    }
    return true;
}

std::string SettingsFile::ToString() const {
    std::string out;
    impl_->ini.Save(out);
    return out;
}

bool SettingsFile::Save(const std::string& path, std::string* error) const {
    return WriteFileAtomically(path, ToString(), error);
}

bool SettingsFile::HasKey(std::string_view section, std::string_view key) const {
    return impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str()) != nullptr;
}

std::string SettingsFile::GetString(std::string_view section, std::string_view key, std::string_view def) const {
    const char* v = impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str());
    return v != nullptr ? std::string(v) : std::string(def);
}

long SettingsFile::GetInt(std::string_view section, std::string_view key, long def) const {
    const char* v = impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str());
    if (v == nullptr) return def;
    return ParseInt(v).value_or(def);
}

bool SettingsFile::GetBool(std::string_view section, std::string_view key, bool def) const {
    // The default goes in as 1 or 0, so an unparseable value returns it unchanged; "2" or "-1"
    // read as true.
    return GetInt(section, key, def ? 1 : 0) != 0;
}

void SettingsFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    impl_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), std::string(value).c_str());
}

void SettingsFile::SetInt(std::string_view section, std::string_view key, long value) {
    SetString(section, key, std::to_string(value));
}

void SettingsFile::SetBool(std::string_view section, std::string_view key, bool value) {
    SetString(section, key, value ? "1" : "0");
}

void SettingsFile::DeleteKey(std::string_view section, std::string_view key) {
    // The section stays even when its last key is removed.
    impl_->ini.Delete(std::string(section).c_str(), std::string(key).c_str(), /*removeEmptySection=*/false);
}

void SettingsFile::DeleteSection(std::string_view section) {
    // A null key removes the whole section with all its keys.
    impl_->ini.Delete(std::string(section).c_str(), nullptr);
}

}  // namespace qx
