#pragma once
// JSON written as it is produced, laid out as nlohmann's dump(2) lays out the same document
// (two-space indent, "key": value, empty containers as {} and []), so a large document never
// has to exist as a tree.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class JsonStreamWriter {
public:
    // Text goes into `out`; once it holds `flushAt` bytes after a closed container, `flush` is
    // called to take it away (it clears `out`). Without `flush` the whole text stays in `out`.
    explicit JsonStreamWriter(std::string& out, std::function<void()> flush = {},
                              std::size_t flushAt = std::size_t{1} << 20);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void String(std::string_view utf8);
    // Windows-1252 text, converted to UTF-8 and escaped in one pass.
    void Cp1252String(std::string_view cp1252);
    void Int(std::int64_t v);
    void Bool(bool v);

private:
    void BeforeValue();
    void Close(char bracket);
    void Indent(std::size_t depth);

    std::string& out_;
    std::function<void()> flush_;
    std::size_t flushAt_;
    std::vector<bool> empty_;  // per open container: nothing in it yet
    bool afterKey_ = false;
};

// s as nlohmann escapes a UTF-8 string in dump(), quotes included.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace qx
