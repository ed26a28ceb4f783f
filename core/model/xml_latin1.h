#pragma once
// Record texts (Windows-1252 bytes) in XML documents that declare iso-8859-1.
//
// The DOM holds UTF-8. On output every character iso-8859-1 lacks (the Windows-1252 extras such
// as the euro sign) becomes a character reference, so the file stays valid for any reader and
// the byte comes back. On input U+0080..U+009F map back to the byte of the same value: a file that
// carries raw Windows-1252 bytes under the iso-8859-1 label keeps them.
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace qx {

bool IsAsciiText(std::string_view s);
// Windows-1252 bytes -> UTF-8 for the DOM (ASCII passes unchanged).
std::string RecordTextToXml(std::string_view cp1252);
// UTF-8 from the DOM -> Windows-1252 bytes; characters outside both become '?'.
std::string XmlTextToRecord(std::string_view utf8);

// Receives pugixml's UTF-8 output and appends the file bytes to `out`: iso-8859-1 with character
// references, CR LF line ends and empty elements written as <name/>.
class Latin1XmlWriter : public pugi::xml_writer {
public:
    explicit Latin1XmlWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override;

private:
    void Put(char32_t cp);
    std::string& out_;
    char32_t pending_ = 0;  // code point being assembled
    int more_ = 0;          // continuation bytes still expected
    bool inTag_ = false, inQuote_ = false, spaceHeld_ = false, lastCr_ = false;
};

}  // namespace qx
