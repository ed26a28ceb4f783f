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
// The same into `out`, at most `capacity` bytes (the rest is dropped); returns the bytes written.
std::size_t XmlTextToRecord(std::string_view utf8, char* out, std::size_t capacity);

// A document that declares iso-8859-1 (or latin1) as the parser recognises it, with bytes from 0x80
// on: their UTF-8 form, for parsing as UTF-8 in place. Nothing for any other document.
bool Latin1DocumentToUtf8(std::string_view doc, std::string& utf8);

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

// Writes an indented document straight to the file bytes from record texts, exactly as a DOM of
// the same elements saved through Latin1XmlWriter would come out (CR LF, two blanks per level,
// empty elements as <name/>, a text cut at its first zero byte), without building the DOM.
class Latin1XmlOut {
public:
    explicit Latin1XmlOut(std::string& out, int depth = 0) : out_(out), depth_(depth) {}

    // A new line at the current depth and "<name".
    void Begin(std::string_view name);
    void Attr(std::string_view name, std::string_view cp1252);
    void Attr(std::string_view name, unsigned value);
    // Ends the start tag: "/>" for an empty text, else ">", the text and "</name>".
    void EndText(std::string_view name, std::string_view cp1252);
    void EndText(std::string_view name, unsigned value);
    void EndEmpty() { out_ += "/>"; }
    // Ends the start tag of an element that may have children: Close writes its end tag on a line
    // of its own, or ends it as <name/> when no child was begun.
    void Open() {
        openPending_ = true;
        ++depth_;
    }
    void Close(std::string_view name);

    // Shorthands for value elements.
    void Value(std::string_view name, std::string_view cp1252) {
        Begin(name);
        EndText(name, cp1252);
    }
    void Value(std::string_view name, unsigned value) {
        Begin(name);
        EndText(name, value);
    }

private:
    void Text(std::string_view cp1252, bool attribute);
    void Number(unsigned value);
    std::string& out_;
    int depth_;
    bool openPending_ = false;  // the last start tag waits for its first child
};

}  // namespace qx
