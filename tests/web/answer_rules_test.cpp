/*
 * Unit tests for handling answers from the device-information web service. They cover turning
 * answer bytes into text and lines, and flagging error and notice lines. They also cover building
 * the request body, sorting the JSON answer's files into categories, and reducing offered file
 * names to safe base names. The rest check choosing the service host, masking log lines, capping
 * the offered files, and the completeness of the web text tables. Most tests run a table of cases
 * through one function and report the failing case's input.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/message_code.h"
#include "web/answer_lines.h"
#include "web/device_answer.h"
#include "web/web_log_text.h"
#include "web/http_client.h"
#include "web/web_messages.h"

namespace qx {
namespace {

TEST(AnswerText, ByteOrderMarkSelectsTheEncodingElseUtf8OrWindows1252) {
    struct Case {
        std::string bytes, text;
    };
    // A byte order mark picks UTF-8, UTF-16 LE or UTF-16 BE. A surrogate pair becomes one
    // four-byte UTF-8 character, while a lone surrogate or a trailing odd byte becomes a
    // replacement character. Without a mark, valid UTF-8 is kept, and otherwise each byte is read
    // as Windows-1252. That is why a lone 0xC3 gives a two-byte result rather than an error.
    const Case cases[] = {
        {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e", "Grüße"},
        {std::string("\xFF\xFEG\0\xFC\0", 6), "Gü"},
        {std::string("\xFE\xFF\0G\0\xFC", 6), "Gü"},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},  // a surrogate pair
        {std::string("\xFF\xFE\x00\xD8x", 5), "\xEF\xBF\xBD"},             // lone surrogate, odd byte
        {"Gr\xC3\xBC\xC3\x9F" "e", "Grüße"},
        {"Gr\xFC\xDF" "e \x80", "Grüße €"},
        {"\xC3", "Ã"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeAnswerText(c.bytes), c.text) << c.text;
}

TEST(AnswerText, LinesEndAtCrLfCrOrLf) {
    using V = std::vector<std::string>;
    // Empty input gives no lines, and a break at the very end does not add an empty line.
    EXPECT_EQ(SplitAnswerLines(""), V{});
    EXPECT_EQ(SplitAnswerLines("a"), V{"a"});
    EXPECT_EQ(SplitAnswerLines("a\r\n"), V{"a"});
    EXPECT_EQ(SplitAnswerLines("\r\n"), V{""});
    // A CR directly followed by LF counts as one break. An empty line between two breaks is kept.
    EXPECT_EQ(SplitAnswerLines("a\rb\nc\r\n\r\nd"), (V{"a", "b", "c", "", "d"}));
    // LF followed by CR is two breaks, so it yields an empty second line.
    EXPECT_EQ(SplitAnswerLines("a\n\r"), (V{"a", ""}));
}

TEST(AnswerText, ErrLinesFailTheAnswerAndNoticesWarn) {
    struct Case {
        std::vector<std::string> lines;
        bool ok;
        std::vector<std::string> posts;
    };
    // Only a line starting with upper-case ERR fails the answer. The post carries the first word,
    // then the rest with leading spaces dropped and inner and trailing spaces kept. Format markers
    // pass through verbatim. A notice line only warns, and an answer with both gives both posts in
    // line order.
    const Case cases[] = {
        {{"{\"device_id\":\"x\"}"}, true, {}},
        {{"{}", "ERR42   script failed  here "}, false, {"E ERR1112 ERR42 POST PHP Error >script failed  here <"}},
        {{"ERR"}, false, {"E ERR1112 ERR POST PHP Error ><"}},
        {{" ERR1 not at the start", "err2 lower case"}, true, {}},
        {{"<b>Notice</b>: Undefined index"}, true, {"W WRN1113 POST PHP Warning ><b>Notice</b>: Undefined index<"}},
        {{"ERR1 %s %d", "<b>Notice</b> x"},
         false,
         {"E ERR1112 ERR1 POST PHP Error >%s %d<", "W WRN1113 POST PHP Warning ><b>Notice</b> x<"}},
    };
    for (const auto& c : cases) {
        const AnswerLineCheck check = CheckAnswerLines(c.lines, Lang::En);
        EXPECT_EQ(check.ok, c.ok) << c.lines.back();
        EXPECT_EQ(check.posts, c.posts) << c.lines.back();
    }
    // The post's wording follows the language passed in, while the codes stay the same.
    EXPECT_EQ(CheckAnswerLines({"ERR7 kaputt"}, Lang::De).posts.at(0), "E ERR1112 ERR7 POST PHP-Fehler >kaputt<");
}

TEST(DeviceRequest, IdHasTwelveCharactersAndTravelsAsJsonString) {
    // Twelve characters are counted, not bytes: the umlauts take more than twelve bytes in UTF-8
    // and are still accepted.
    EXPECT_TRUE(IsValidDeviceId("0123456789AB"));
    EXPECT_TRUE(IsValidDeviceId("ÄÖÜ456789ABC"));
    EXPECT_FALSE(IsValidDeviceId("0123456789A"));
    EXPECT_FALSE(IsValidDeviceId("0123456789ABC"));
    EXPECT_FALSE(IsValidDeviceId(""));
    EXPECT_EQ(DeviceInfoRequestBody("0123456789AB"), "{\"device_id\": \"0123456789AB\"}");
    // Quotes and backslashes in the id are escaped, so the body stays valid JSON.
    EXPECT_EQ(DeviceInfoRequestBody("01234\"6789\\B"), "{\"device_id\": \"01234\\\"6789\\\\B\"}");
}

// The answer mixes usable entries with ones that must be dropped. One entry has a numeric id, one
// lacks a URL, one is a plain string, and one category is not an array. There is also an unknown
// category and a download_context category that must be neither listed nor logged.
constexpr const char* kFullAnswer = R"({"device_id":"0123456789AB","capability_text":"a\r\nb\rc\nd",
 "matching_files":{"Bedienungsanleitung":[{"file_id":"1","file_name":"M.pdf","file_url":"/f/M.pdf"},
   {"file_id":2,"file_name":"no url"}, "not an object"],
  "download_context":[{"file_id":"9","file_name":"hidden","file_url":"/f/h"}],
  "Firmware":[{"file_id":"3","file_name":"F1.cde","file_url":"/f/F1.cde"},
              {"file_id":"4","file_name":"F2.cde","file_url":"/f/F2.cde"}],
  "Release notes":[{"file_id":5,"file_name":"N.txt","file_url":"/f/N.txt"}],
  "Anpassungsbeschreibung":{"not":"an array"},
  "Other":[{"file_id":"6","file_name":"D.pdf","file_url":"/f/D.pdf"}]}})";

std::vector<std::string> Names(const std::vector<OfferedFile>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.name);
    return names;
}

TEST(DeviceAnswerTest, FilesGoToTheirCategoriesInAnswerOrder) {
    const DeviceAnswerResult r = DecodeDeviceAnswer(kFullAnswer, Lang::En);
    ASSERT_TRUE(r.answer) << r.errorMessage;
    const DeviceAnswer& a = *r.answer;
    EXPECT_EQ(a.deviceId, "0123456789AB");
    // Each of CR LF, CR and LF in the capability text becomes CR LF.
    EXPECT_EQ(a.capabilityText, "a\r\nb\r\nc\r\nd");
    using V = std::vector<std::string>;
    // Only the complete object survives among the manual entries.
    EXPECT_EQ(Names(a.of(FileCategory::Manual)), V{"M.pdf"});
    // an unknown category keeps the one before it
    EXPECT_EQ(Names(a.of(FileCategory::Firmware)), (V{"F1.cde", "F2.cde", "N.txt"}));
    // Other is unknown, so it follows the previous key, whose value was not an array. Its file
    // still ends up under Description.
    EXPECT_EQ(Names(a.of(FileCategory::Description)), V{"D.pdf"});
    // A numeric file_id is turned into its decimal text.
    EXPECT_EQ(a.of(FileCategory::Firmware)[2].id, "5");
    // szFirmware is the name of the first firmware file.
    EXPECT_EQ(a.szFirmware, "F1.cde");
    // Every accepted file is logged as a category line followed by its id, name and URL lines.
    EXPECT_EQ(a.posts.front(), "I INF JSON Kategorie: Bedienungsanleitung");
    EXPECT_EQ(a.posts[1], "I INF JSON ID:       1");
    EXPECT_EQ(a.posts[2], "I INF JSON Filename: M.pdf");
    EXPECT_EQ(a.posts[3], "I INF JSON  URL:     /f/M.pdf");
    for (const auto& p : a.posts) EXPECT_EQ(p.find("hidden"), std::string::npos) << p;
}

TEST(DeviceAnswerTest, ErrorMemberWinsAndNonObjectsAreRefused) {
    const auto withError = DecodeDeviceAnswer(
        R"({"error":"Gerät unbekannt","device_id":"x","matching_files":{"Firmware":[{"file_id":"1","file_name":"F","file_url":"/F"}]}})",
        Lang::En);
    // An error member still yields an answer, but device id and files are then not taken, even
    // though they are present.
    ASSERT_TRUE(withError.answer);
    EXPECT_EQ(withError.answer->error, "Gerät unbekannt");
    EXPECT_FALSE(withError.answer->deviceId);
    EXPECT_TRUE(withError.answer->of(FileCategory::Firmware).empty());
    EXPECT_TRUE(withError.answer->szFirmware.empty());

    // Members of the wrong JSON type are left absent rather than converted.
    const auto notAString = DecodeDeviceAnswer(R"({"error":5,"device_id":7,"capability_text":null})", Lang::En);
    ASSERT_TRUE(notAString.answer);
    EXPECT_FALSE(notAString.answer->error);
    EXPECT_FALSE(notAString.answer->deviceId);
    EXPECT_FALSE(notAString.answer->capabilityText);

    // Refused inputs include empty text, a top-level array or string, cut-off or non-JSON text, a
    // byte that is not valid UTF-8, and nesting 100 deep at the top or 41 deep inside an object.
    // All give the same message.
    for (const std::string& bad : std::vector<std::string>{"", "[1,2]", "\"text\"", "{\"a\":", "not json", "{\"a\":\"\xFF\"}",
                                  std::string(100, '[') + std::string(100, ']'),
                                  "{\"a\":" + std::string(40, '[') + std::string(40, ']') + "}"}) {
        const auto r = DecodeDeviceAnswer(bad, Lang::De);
        EXPECT_FALSE(r.answer) << bad;
        EXPECT_EQ(r.errorMessage, "ERR2402 Ungültiges JSON Format") << bad;
    }
}

TEST(DownloadNames, ServiceNamesAreReducedToTheirBaseName) {
    struct Case {
        std::string name, base;
    };
    // Both slash kinds count as separators and only the last part is kept. Empty, dot-dot and
    // trailing-slash names fall back to download. A line feed and DEL each become an underscore.
    const Case cases[] = {
        {"Manual.pdf", "Manual.pdf"},   {"../../etc/passwd", "passwd"}, {"/abs/path/F.cde", "F.cde"},
        {"..\\..\\win.ini", "win.ini"}, {"dir/", "download"},           {"..", "download"},
        {"", "download"},               {"a\nb\x7f.pdf", "a_b_.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(ServiceFileBaseName(c.name), c.base) << c.name;
    EXPECT_TRUE(IsPdfName("Manual.PDF"));
    // A pdf extension in any case counts even before a further extension, but the bare word
    // without a dot does not.
    EXPECT_TRUE(IsPdfName("x.pdf.zip"));
    EXPECT_FALSE(IsPdfName("F.cde"));
    EXPECT_FALSE(IsPdfName("pdf"));
}

TEST(WebHost, SettingsHostWinsAndPlaceholdersCountAsNone) {
    const WebServiceSettings catalogue{"devinfo.example.invalid", "/p/", "i.json", ""};
    WebClientSettings settings;
    // The catalogue's host is treated as a placeholder and is not usable, and no host at all is
    // not usable either.
    EXPECT_FALSE(HasUsableHost(EffectiveWebService(catalogue, settings)));
    EXPECT_FALSE(HasUsableHost(EffectiveWebService({}, settings)));
    // The settings host is trimmed and loses its scheme and trailing slash, keeping port and path.
    // The catalogue's path is still used.
    settings.host = " https://svc.example.com:8443/base/ ";
    const WebServiceSettings s = EffectiveWebService(catalogue, settings);
    EXPECT_EQ(s.InfoDomain, "svc.example.com:8443/base");
    EXPECT_EQ(s.InfoPath, "/p/");
    EXPECT_TRUE(HasUsableHost(s));
    // A host with user information is not usable.
    settings.host = "user@evil.example";
    EXPECT_FALSE(HasUsableHost(EffectiveWebService(catalogue, settings)));
}

TEST(WebLog, CookieValuesCredentialsAndQueryValuesAreMasked) {
    struct Case {
        const char* line;
        // The values of cookies, authorization headers and URL query parameters are masked. A
        // query flag without a value is masked whole. A question mark that does not start a query
        // is left alone.
        const char* logged;
    } cases[] = {
        {"Set-Cookie: id=abc123; Path=/; Secure", "Set-Cookie: id=****; Path=/; Secure"},
        {"set-cookie:sid=x", "set-cookie:sid=****"},
        {"Authorization: Bearer eyJabc", "Authorization: ****"},
        {"HTTPS002 Redirect Destination  >https://cdn.example/f.pdf?sig=abc&exp=17&flag<",
         "HTTPS002 Redirect Destination  >https://cdn.example/f.pdf?sig=****&exp=****&****<"},
        {"Location: /files/a.pdf?token=t0k", "Location: /files/a.pdf?token=****"},
        {"{\"file_url\": \"/files/a.cde?s=1\"}", "{\"file_url\": \"/files/a.cde?s=****\"}"},
        {"Overwrite file a.pdf?", "Overwrite file a.pdf?"},
        {"Frage ? ja", "Frage ? ja"},
        {"HTTP Status: >200<  >HTTP/1.1 200 OK<", "HTTP Status: >200<  >HTTP/1.1 200 OK<"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskedWebLogLine(c.line), c.logged) << c.line;
}

TEST(DeviceAnswerTest, FilesBeyondTheLimitAreLeftOutWithAWarning) {
    std::string files;
    // Three entries more than the limit are offered. The warning states both counts, 203 and 200,
    // and only the first kMaxOfferedFiles entries are kept.
    for (int i = 0; i < kMaxOfferedFiles + 3; ++i)
        files += std::string(i ? "," : "") + R"({"file_id":"1","file_name":"f.cde","file_url":"/f.cde"})";
    const auto r = DecodeDeviceAnswer(R"({"matching_files":{"Firmware":[)" + files + "]}}", Lang::En);
    ASSERT_TRUE(r.answer);
    EXPECT_EQ(r.answer->of(FileCategory::Firmware).size(), static_cast<std::size_t>(kMaxOfferedFiles));
    EXPECT_EQ(r.answer->tooManyFiles, "WRN1131 The web service offers 203 files; the first 200 are shown. If a file "
                                      "you need is missing, please contact the maker.");
    // The warning is also the last post, prefixed with W.
    EXPECT_EQ(r.answer->posts.back(), "W " + r.answer->tooManyFiles);
}

TEST(WebTexts, EveryTableIsCompleteWithUnusedCodes) {
    std::set<std::string> codes;
    for (const TextTable& table : WebTextTables()) {
        for (const Text& t : table.entries) {
            // Every entry needs both a German and an English text.
            EXPECT_GT(std::string(t.de).size(), 0u);
            EXPECT_GT(std::string(t.en).size(), 0u) << t.de;
            // Only message tables carry codes. In them both languages share one code, and no code
            // may repeat across tables.
            if (!table.messages) continue;
            EXPECT_EQ(MessageCode(t.de), MessageCode(t.en)) << t.de;
            EXPECT_TRUE(codes.insert(std::string(MessageCode(t.de))).second) << t.de;
        }
    }
    // Exactly eight message codes exist across all tables.
    EXPECT_EQ(codes.size(), 8u);
}

}  // namespace
}  // namespace qx
