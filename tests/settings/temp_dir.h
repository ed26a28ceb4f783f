/*
 * TempDir makes a uniquely named folder for one test, gives its path with and without a trailing
 * slash, and removes it with all its contents when destroyed; ReadAll and WriteAll move whole
 * files byte for byte.
 */
#pragma once
// A fresh folder under /tmp for one test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qx::test {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so the template must be a writable
        // buffer.
        std::string tmpl = (std::filesystem::temp_directory_path() / "qx_settings_XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // Owner rights are restored first so removal still works when a test made the folder
        // read-only; errors go into ec instead of being thrown.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is deleted because every copy would remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing "/".
    std::string Slash() const { return path_.string() + "/"; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    // Binary mode keeps line ends exactly as given, and an existing file is overwritten.
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

}  // namespace qx::test
