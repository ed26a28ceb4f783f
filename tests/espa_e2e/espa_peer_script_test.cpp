// The script of the simulated ESPA output: what each line turns into, and how bad lines are refused.
#include <gtest/gtest.h>

#include <random>

#include "espa_peer_script.h"

namespace qx::sim {
namespace {

using Kind = EspaPeerStep::Kind;
using Records = std::vector<std::pair<char, std::string>>;

TEST(EspaPeerScript, LinesBecomeSteps) {
    const EspaPeerScript s = ParseEspaPeerScript(
        "# a comment\n"
        "\n"
        "timeout 1500\r\n"
        "retries 0\n"
        "  poll  \n"
        "call 1=123 2=Fire detector 12 3=1\n"
        "block 2 7=1 8=ok\n"
        "corrupt-bcc\n"
        "corrupt-bcc 3\n"
        "raw 05 1f  ff\n"
        "wait 250\n"
        "pin 1234\n"
        "modem AT+CMGF=1\n"
        "gsm-sms +4912345 Hello there\n"
        "call 1=7 2=a=b 2x=3\n",
        Lang::En);
    // The message is built only when the assertion fails, so front() is never called on an empty
    // error list. The ASSERT also stops the test before st[] is indexed on a short vector.
    ASSERT_TRUE(s.ok()) << s.errors.front().message;
    ASSERT_EQ(s.steps.size(), 13u);
    const auto& st = s.steps;
    EXPECT_EQ(st[0].kind, Kind::Timeout);
    EXPECT_EQ(st[0].value, 1500);
    EXPECT_EQ(st[0].line, 3);
    EXPECT_EQ(st[1].kind, Kind::Retries);
    EXPECT_EQ(st[1].value, 0);
    EXPECT_EQ(st[2].kind, Kind::Poll);
    // Both "call" and "block" give Kind::Block: "call" gets header '1', while "block" takes its
    // first number as the header, as st[3] and st[4] show.
    EXPECT_EQ(st[3].kind, Kind::Block);
    EXPECT_EQ(st[3].header, '1');
    EXPECT_EQ(st[3].records, (Records{{'1', "123"}, {'2', "Fire detector 12"}, {'3', "1"}}));
    EXPECT_EQ(st[4].header, '2');
    EXPECT_EQ(st[4].records, (Records{{'7', "1"}, {'8', "ok"}}));
    // A bare "corrupt-bcc" counts as 1; "corrupt-bcc 3" keeps its 3.
    EXPECT_EQ(st[5].value, 1);
    EXPECT_EQ(st[6].value, 3);
    // Each hex pair becomes one byte, however many spaces separate the pairs.
    EXPECT_EQ(st[7].bytes, std::string("\x05\x1F\xFF", 3));
    EXPECT_EQ(st[8].value, 250);
    EXPECT_EQ(st[9].bytes, "1234");
    EXPECT_EQ(st[10].bytes, "AT+CMGF=1");
    // gsm-sms splits at the first space: the number goes into bytes, and the rest, spaces
    // included, into text.
    EXPECT_EQ(st[11].bytes, "+4912345");
    EXPECT_EQ(st[11].text, "Hello there");
    // "=" inside a text and a digit not followed by "=" stay part of the text.
    EXPECT_EQ(st[12].records, (Records{{'1', "7"}, {'2', "a=b 2x=3"}}));
    // The last line is 15 because the comment and blank lines count and the CRLF line counts once.
    EXPECT_EQ(st[12].line, 15);
}

// The script is UTF-8, but the steps carry single bytes ready for the line. The paging text of
// record 2, the other record and the SMS text each get their own conversion.
TEST(EspaPeerScript, GermanLettersGoOutAsTheLineSpellsThem) {
    const EspaPeerScript s = ParseEspaPeerScript("call 1=1 2=ÄÖÜäöüß 3=ü\ngsm-sms 1 ÄÖÜäöüß\n", Lang::En);
    ASSERT_TRUE(s.ok());
    // The paging message uses the national variant; other records keep Windows-1252.
    EXPECT_EQ(s.steps[0].records[1].second, "[\\]{|}~");
    EXPECT_EQ(s.steps[0].records[2].second, "\xFC");
    EXPECT_EQ(s.steps[1].text, "[\\^{|~\x1E");
}

TEST(EspaPeerScript, BadLinesAreNamedWithTheirLineAndCode) {
    struct Case {
        const char* line;
        const char* code;
    } cases[] = {
        {"dial 123", "ERR9181"},
        {"wait", "ERR9182"},
        {"wait -1", "ERR9182"},
        {"wait 5s", "ERR9182"},
        {"timeout 99999999999999", "ERR9182"},
        {"retries 101", "ERR9182"},
        {"corrupt-bcc 0", "ERR9182"},
        {"call", "ERR9183"},
        {"call hello 1=2", "ERR9183"},
        {"block 1", "ERR9190"},
        {"block x 1=2", "ERR9190"},
        {"raw", "ERR9184"},
        {"raw 5", "ERR9184"},
        {"raw 0g", "ERR9184"},
        {"raw 0102", "ERR9184"},
        {"call 1=a\x03" "b", "ERR9185"},
        {"gsm-sms 123 a\x1A", "ERR9185"},
        {"modem AT\rX", "ERR9185"},
        {"gsm-sms", "ERR9187"},
        {"gsm-sms 12a3 text", "ERR9187"},
        {"gsm-sms + text", "ERR9187"},
        {"pin", "ERR9188"},
        {"pin 12345678901234567", "ERR9186"},
    };
    for (const auto& c : cases) {
        const EspaPeerScript s = ParseEspaPeerScript(std::string("poll\n\n") + c.line + "\npoll\n", Lang::En);
        ASSERT_EQ(s.errors.size(), 1u) << c.line;
        EXPECT_EQ(s.errors[0].line, 3) << c.line;
        // rfind(code, 0) == 0 checks that the message starts with the code, not just that it
        // contains it.
        EXPECT_EQ(s.errors[0].message.rfind(c.code, 0), 0u) << c.line << ": " << s.errors[0].message;
        EXPECT_EQ(s.steps.size(), 2u) << c.line;  // the good lines around it still parse
    }
}

// A text of kPeerBlockMax characters alone is too long. The German run shows the message keeps its
// code prefix and localizes the rest.
TEST(EspaPeerScript, BlocksAndSmsThatCannotFitAreRefused) {
    const std::string longText(kPeerBlockMax, 'x');
    const EspaPeerScript block = ParseEspaPeerScript("call 1=1 2=" + longText, Lang::De);
    ASSERT_EQ(block.errors.size(), 1u);
    EXPECT_EQ(block.errors[0].message.rfind("ERR9186 Zeile 1:", 0), 0u) << block.errors[0].message;
    // The SMS limit is exclusive above kPeerSmsMax: one character more is refused.
    const EspaPeerScript sms = ParseEspaPeerScript("gsm-sms 1 " + std::string(kPeerSmsMax + 1, 'x'), Lang::En);
    ASSERT_EQ(sms.errors.size(), 1u);
    EXPECT_EQ(sms.errors[0].message.rfind("ERR9186", 0), 0u);
    // The largest block the monitor can still take in one line is accepted.
    const std::string fits(kPeerBlockMax - 5 - 2, 'x');
    EXPECT_TRUE(ParseEspaPeerScript("call 1=" + fits, Lang::En).ok());
}

// This fuzz test uses the fixed seed 7, so a failing round reproduces. Roughly one character in
// four is a newline, giving many short lines of arbitrary bytes, NUL and high bytes included.
TEST(EspaPeerScript, AnyBytesGiveStepsOrErrorsAndNeverTooManyErrors) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string text(static_cast<std::size_t>(rng() % 400), '\0');
        for (char& c : text) c = static_cast<char>(rng() % 4 == 0 ? '\n' : rng());
        const EspaPeerScript s = ParseEspaPeerScript(text, Lang::En);
        EXPECT_LE(s.errors.size(), kPeerScriptMaxErrors);
        for (const auto& e : s.errors) EXPECT_EQ(e.message.rfind("ERR", 0), 0u);
    }
    // Even a script of only blank lines is refused as a whole once it is one byte over
    // kPeerScriptMaxBytes, with exactly one ERR9189.
    const EspaPeerScript huge = ParseEspaPeerScript(std::string(kPeerScriptMaxBytes + 1, '\n'), Lang::En);
    ASSERT_EQ(huge.errors.size(), 1u);
    EXPECT_EQ(huge.errors[0].message.rfind("ERR9189", 0), 0u);
}

}  // namespace
}  // namespace qx::sim
