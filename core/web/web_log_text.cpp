/*
 * Masks secrets in web log lines before they are written. A Cookie or Set-Cookie line keeps the
 * cookie name and loses its value. An Authorization or Proxy-Authorization line keeps only the
 * header name. Any other line has the values of URL-style queries masked. Header names match
 * case-insensitively at the start of the line only.
 */
#include "web/web_log_text.h"

#include <algorithm>
#include <cctype>

namespace qx {

namespace {

constexpr std::string_view kMask = "****";

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char p, char c) {
               return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(c));
           });
}

// These characters end the token that holds a URL or path.
bool EndsToken(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '<' || c == '>' || c == '"' || c == '\''; }

// "a=1&b&c=" -> "a=****&****&c=": names stay, values go.
std::string MaskedQuery(std::string_view query) {
    std::string out;
    // at runs one step past the last "&", so a trailing empty part is visited and adds nothing:
    // "a=1&" gives "a=****&".
    for (std::size_t at = 0; at <= query.size();) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string_view part = query.substr(at, end - at);
        const std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) out += part.empty() ? "" : kMask;
        else out.append(part.substr(0, eq + 1)).append(eq + 1 < part.size() ? kMask : "");
        if (end < query.size()) out += '&';
        at = end + 1;
    }
    return out;
}

// The query of every token that carries one ("?" inside a word, as in a URL or a path).
std::string MaskedQueries(std::string_view line) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t q; (q = line.find('?', at)) != std::string_view::npos;) {
        std::size_t end = q + 1;
        while (end < line.size() && !EndsToken(line[end])) ++end;
        out.append(line.substr(at, q + 1 - at));
        const bool inWord = q > 0 && !EndsToken(line[q - 1]);
        out += inWord ? MaskedQuery(line.substr(q + 1, end - q - 1)) : std::string(line.substr(q + 1, end - q - 1));
        at = end;
    }
    out.append(line.substr(at));
    return out;
}

// "name=value; attributes": the value goes.
std::string MaskedCookie(std::string_view cookie) {
    const std::size_t eq = cookie.find('='), semi = cookie.find(';');
    // Without an "=" before the first ";", the whole cookie text is masked. For example, "sid=abc;
    // Path=/" gives "sid=****; Path=/".
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) return std::string(kMask);
    const std::size_t valueEnd = semi == std::string_view::npos ? cookie.size() : semi;
    return std::string(cookie.substr(0, eq + 1)) + std::string(kMask) + std::string(cookie.substr(valueEnd));
}

}  // namespace

std::string MaskedWebLogLine(std::string_view line) {
    for (std::string_view name : {"Set-Cookie:", "Cookie:"}) {
        if (!StartsWithNoCase(line, name)) continue;
        std::size_t at = name.size();
        while (at < line.size() && line[at] == ' ') ++at;
        return std::string(line.substr(0, at)) + MaskedCookie(line.substr(at));
    }
    for (std::string_view name : {"Authorization:", "Proxy-Authorization:"}) {
        // Everything after the header name is replaced, whatever scheme it names.
        if (StartsWithNoCase(line, name)) return std::string(name) + " " + std::string(kMask);
    }
    return MaskedQueries(line);
}

}  // namespace qx
