#pragma once
// What the web log may keep of a line: cookie values, credentials in headers and the values of URL
// queries (a signed download link carries its signature there) are masked.
#include <string>
#include <string_view>

namespace qx {

// "Set-Cookie: id=****; Path=/", "Authorization: ****", "https://h/f?sig=****&exp=****"; other
// text unchanged.
std::string MaskedWebLogLine(std::string_view line);

}  // namespace qx
