/*
 * Tests the registered text tables and the language and message-code rules built on them. Every
 * entry must have a German and an English text, message tables must carry the same code in both
 * columns, a language identifier picks the column, and a message's code decides the letter put in
 * front of its log line.
 */
#include "model/text_table.h"

#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "model/message_code.h"
#include "model/program_messages.h"

namespace qx {
namespace {

const std::vector<TextTable>& Tables() {
    // Built once on first use and shared by all the tests.
    static const std::vector<TextTable> all = ModelTextTables();
    return all;
}

const TextTable* FindTable(std::string_view unit) {
    for (const auto& t : Tables())
        if (unit == t.unit) return &t;
    return nullptr;
}

// Every table of every unit: both columns filled, message tables with the same code first.
TEST(TextTables, EveryTableIsComplete) {
    ASSERT_FALSE(Tables().empty());
    std::set<std::string> units;
    for (const auto& table : Tables()) {
        // insert returns false for a unit name that was already seen.
        EXPECT_TRUE(units.insert(table.unit).second) << "registered twice: " << table.unit;
        EXPECT_FALSE(table.entries.empty()) << table.unit;
        for (std::size_t i = 0; i < table.entries.size(); ++i) {
            const Text& t = table.entries[i];
            SCOPED_TRACE(std::string(table.unit) + " entry " + std::to_string(i));
            ASSERT_NE(t.de, nullptr);
            ASSERT_NE(t.en, nullptr);
            EXPECT_GT(std::strlen(t.de), 0u);
            EXPECT_GT(std::strlen(t.en), 0u) << t.de;
            // Only message tables need a code, so plain text tables stop here.
            if (!table.messages) continue;
            const std::string_view code = MessageCode(t.de);
            EXPECT_FALSE(code.empty()) << "no code: " << t.de;
            EXPECT_EQ(code, MessageCode(t.en)) << t.de << " / " << t.en;
        }
    }
}

TEST(TextTables, ProgramWideTablesAreRegistered) {
    const TextTable* texts = FindTable("program texts");
    const TextTable* messages = FindTable("program messages");
    ASSERT_NE(texts, nullptr);
    ASSERT_NE(messages, nullptr);
    // The two program-wide tables together hold 36 entries.
    EXPECT_EQ(texts->entries.size() + messages->entries.size(), 36u);
    EXPECT_NE(FindTable("data folder"), nullptr);
}

TEST(Language, IdentifierSelectsTheColumn) {
    struct Case {
        int id;
        Lang lang;
        const char* code;
        std::string message;
    };
    const Case cases[] = {
        {1033, Lang::En, "en", "ERR1051 File a.xml not found"},
        {1031, Lang::De, "de", "ERR1051 Datei a.xml nicht gefunden"},
        {2055, Lang::De, "de", "ERR1051 Datei a.xml nicht gefunden"},
        {0, Lang::De, "de", "ERR1051 Datei a.xml nicht gefunden"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LangOfId(c.id), c.lang) << c.id;
        EXPECT_STREQ(LangCode(LangOfId(c.id)), c.code) << c.id;
        EXPECT_EQ(Fmt(kErr1051FileNotFound, LangOfId(c.id), "a.xml"), c.message) << c.id;
    }
    EXPECT_EQ(Fmt(kCannotOpenFile, Lang::De, "x"), "Kann Datei x nicht öffnen");
}

TEST(MessageCode, KindLetterGoesInFrontOfLogLines) {
    struct Case {
        std::string message;
        std::string_view code;
        MsgKind kind;
        std::string line;
    };
    // A code is three upper-case letters of a known kind followed by exactly four digits, so three
    // or five digits, lower case, an unknown kind or a letter O among the digits give no code.
    // Error, warning, info, debug and trace lines get their letter and a blank in front, while COM
    // lines and lines without a code stay as they are.
    const Case cases[] = {
        {"ERR1051 Datei x nicht gefunden", "ERR1051", MsgKind::Error, "E ERR1051 Datei x nicht gefunden"},
        {"WRN2011 text", "WRN2011", MsgKind::Warning, "W WRN2011 text"},
        {"INF2042 Program", "INF2042", MsgKind::Info, "I INF2042 Program"},
        {"DBG0056 DEBUG", "DBG0056", MsgKind::Debug, "D DBG0056 DEBUG"},
        {"TRC2010 x", "TRC2010", MsgKind::Trace, "T TRC2010 x"},
        {"ERR1060 Fehler\r\n", "ERR1060", MsgKind::Error, "E ERR1060 Fehler\r\n"},
        {"INF2044", "INF2044", MsgKind::Info, "I INF2044"},
        {"COM1002 Com Port Open", "COM1002", MsgKind::Com, "COM1002 Com Port Open"},
        {"ERR105 short", "", MsgKind::None, "ERR105 short"},
        {"ERR10511 long", "", MsgKind::None, "ERR10511 long"},
        {"err1051 lower", "", MsgKind::None, "err1051 lower"},
        {"XYZ1051 other kind", "", MsgKind::None, "XYZ1051 other kind"},
        {"ERR1O51 letter O", "", MsgKind::None, "ERR1O51 letter O"},
        {"Unbekannt", "", MsgKind::None, "Unbekannt"},
        {"", "", MsgKind::None, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageCode(c.message), c.code) << c.message;
        EXPECT_EQ(KindOfMessage(c.message), c.kind) << c.message;
        EXPECT_EQ(LogLine(c.message), c.line) << c.message;
    }
    // LogLine can also format a table message in a given language before it adds the letter.
    EXPECT_EQ(LogLine(kErr1053XmlCorrupted, Lang::En, "f.xml"), "E ERR1053 File f.xml XML file is corrupted");
}

}  // namespace
}  // namespace qx
