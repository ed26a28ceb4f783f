/*
 * Writes indented JSON straight into a caller's string, keeping only a stack of open containers.
 * Every key and value first calls BeforeValue, which emits the comma, newline and indent it needs.
 * Close emits the bracket and may hand the text to the flush callback. Each Begin must be matched
 * by its End, in order.
 */
#include "model/json_stream_writer.h"

#include <charconv>

#include "model/codepage.h"

namespace qx {

namespace {

void AppendEscaped(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += "0123456789abcdef"[(c >> 4) & 0xF];
                    out += "0123456789abcdef"[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
}

// Each byte's UTF-8 text, already escaped.
const ByteTextTable& Cp1252Json() {
    // Built once, on the first Cp1252String call, and shared by every writer after that.
    static const ByteTextTable table([](unsigned char b) {
        std::string escaped;
        AppendEscaped(escaped, Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&b), 1)));
        return escaped;
    });
    return table;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    AppendEscaped(out, utf8);
    out += '"';
}

JsonStreamWriter::JsonStreamWriter(std::string& out, std::function<void()> flush, std::size_t flushAt)
    : out_(out), flush_(std::move(flush)), flushAt_(flushAt) {}

void JsonStreamWriter::Indent(std::size_t depth) { out_.append(2 * depth, ' '); }

void JsonStreamWriter::BeforeValue() {
    // A value that follows Key stays on the key's line, so the separator is skipped exactly once.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (empty_.empty()) return;  // the document itself
    // The first item of a container gets only a newline and later items a comma first; the indent
    // is two blanks per open container, so the second key at depth 1 is preceded by ",\n  ".
    out_ += empty_.back() ? "\n" : ",\n";
    empty_.back() = false;
    Indent(empty_.size());
}

void JsonStreamWriter::Close(char bracket) {
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    // An empty container closes right after its opening bracket, which gives {} or [].
    if (!wasEmpty) {
        out_ += '\n';
        Indent(empty_.size());
    }
    out_ += bracket;
    // Flushing happens only after a closed container, so out_ can grow well past flushAt_ inside
    // one large container.
    if (flush_ && out_.size() >= flushAt_) flush_();
}

void JsonStreamWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    empty_.push_back(true);
}

void JsonStreamWriter::EndObject() { Close('}'); }

void JsonStreamWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    empty_.push_back(true);
}

void JsonStreamWriter::EndArray() { Close(']'); }

void JsonStreamWriter::Key(std::string_view key) {
    BeforeValue();
    AppendJsonString(out_, key);
    out_ += ": ";
    afterKey_ = true;
}

void JsonStreamWriter::String(std::string_view utf8) {
    BeforeValue();
    AppendJsonString(out_, utf8);
}

void JsonStreamWriter::Cp1252String(std::string_view cp1252) {
    BeforeValue();
    out_ += '"';
    Cp1252Json().Append(out_, cp1252);
    out_ += '"';
}

void JsonStreamWriter::Int(std::int64_t v) {
    BeforeValue();
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    out_.append(text, static_cast<std::size_t>(end - text));
}

void JsonStreamWriter::Bool(bool v) {
    BeforeValue();
    out_ += v ? "true" : "false";
}

}  // namespace qx
