#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/codepage.h"
#include "model/json_stream_writer.h"

namespace qx {
namespace {

using nlohmann::json;

// Writes a document through the writer, value by value, as a walk over records would.
void Emit(JsonStreamWriter& w, const json& j) {
    switch (j.type()) {
        case json::value_t::object:
            w.BeginObject();
            for (const auto& [k, v] : j.items()) {
                w.Key(k);
                Emit(w, v);
            }
            w.EndObject();
            break;
        case json::value_t::array:
            w.BeginArray();
            for (const auto& v : j) Emit(w, v);
            w.EndArray();
            break;
        case json::value_t::string: w.String(j.get<std::string>()); break;
        case json::value_t::boolean: w.Bool(j.get<bool>()); break;
        default: w.Int(j.get<std::int64_t>()); break;
    }
}

std::string AllBytes() {
    std::string s;
    for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

// The layout is the one of dump(2), whatever nests in what and whatever the texts hold.
TEST(JsonStreamWriter, LaysOutDocumentsAsDumpDoes) {
    const json docs[] = {
        json::object(),
        json::array(),
        {{"a", json::object()}, {"b", json::array()}, {"c", {json::array(), json::object(), 0}}},
        {{"deep", {{"x", {{"y", {1, -2, 2147483647, -9007199254740993LL}}}}}}, {"flag", true}, {"off", false}},
        {{"text", "quote \" backslash \\ \b\f\n\r\t \x01\x1f \x7f"}, {"umlaut", "\xC3\xA4\xE2\x82\xAC"}},
        {{"k\"ey\n", "v"}},
        json::array({"", json::array({json::array()}), json::object({{"", ""}})}),
    };
    for (const json& j : docs) {
        std::string out;
        JsonStreamWriter w(out);
        Emit(w, j);
        EXPECT_EQ(out, j.dump(2));
    }
}

// Every Windows-1252 byte comes out as its UTF-8 text, escaped as the document's dump escapes it.
TEST(JsonStreamWriter, Cp1252TextIsConvertedAndEscapedInOnePass) {
    const std::string bytes = AllBytes() + std::string(1, '\0') + "end";
    std::string out;
    JsonStreamWriter w(out);
    w.BeginArray();
    w.Cp1252String(bytes);
    w.EndArray();
    EXPECT_EQ(out, json::array({Cp1252ToUtf8(bytes)}).dump(2));
}

// A writer that hands its text on keeps no more than the limit and loses nothing.
TEST(JsonStreamWriter, HandsTextOnAfterClosedContainersOnly) {
    json doc = json::array();
    for (int i = 0; i < 200; ++i) doc.push_back({{"n", i}, {"s", std::string(50, 'x')}});
    std::string out, taken;
    std::size_t largest = 0;
    JsonStreamWriter w(out, [&] {
        largest = std::max(largest, out.size());
        taken += out;
        out.clear();
    }, 256);
    Emit(w, doc);
    taken += out;
    EXPECT_EQ(taken, doc.dump(2));
    EXPECT_GT(largest, 0u);
    EXPECT_LT(largest, 256u + 128u);
}

}  // namespace
}  // namespace qx
