#pragma once
// Writing a file so that a crash or a full disk never leaves a half-written one behind.
#include <string>
#include <string_view>

#include "model/language.h"

namespace qx {

// Writes to a temporary file in the same folder, flushes it to disk and renames it over `path`; when
// `path` is a symbolic link, over the file it leads to, so the link stays.
// On failure the previous file is untouched, `error` holds the system's reason and false is returned.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// ERR9147, what the user reads when such a write failed for `reason`.
std::string CannotWriteFileText(const std::string& path, const std::string& reason, Lang lang);

}  // namespace qx
