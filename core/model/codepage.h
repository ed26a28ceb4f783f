#pragma once
// Windows-1252 <-> UTF-8 at the boundary between record texts and the rest of the world.
#include <string>
#include <string_view>

namespace qx {

// Every byte maps to one code point (the five unassigned bytes to the C1 controls),
// so any byte string converts and converts back unchanged.
std::string Cp1252ToUtf8(std::string_view bytes);
// Characters outside Windows-1252 and broken UTF-8 sequences become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace qx
