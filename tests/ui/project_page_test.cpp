/*
 * Tests ProjectPage against an EditorFixture document: Load(-1) fills the controls from the
 * project record and Store writes them back. Store raises the document revision and logs a line
 * only when something changed. The tests cover the creation date of a new project, each text
 * field's round trip stored as Windows-1252 with the change date moved to today, the notes' line
 * ends and length limit, and relabelling in German and English.
 */
#include "editors/project_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "editor_fixture.h"
#include "model/project_info_rules.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

using test::Child;

// Today's date in the short form the date fields show, taken from the system clock.
std::string Today() { return ShortDate(SystemClock::Instance().Local()); }

TEST(ProjectPage, ANewProjectGetsTodayAsCreationDateAndStoresItOnce) {
    test::EditorFixture f;
    ProjectPage page(f.ctx);
    page.Relabel(Lang::De);
    // On an empty project, Load fills edt_create with today before anything is stored.
    page.Load(-1);
    EXPECT_EQ(Child<QLineEdit>(page, "edt_create")->text().toStdString(), Today());
    // The revision taken before the first Store shows that this Store wrote the record.
    const auto revision = f.doc.revision();
    EXPECT_TRUE(page.Store());
    EXPECT_EQ(f.doc.state().project.createDate.str(), Today());
    EXPECT_EQ(f.doc.state().project.changeDate.str(), Today());
    EXPECT_GT(f.doc.revision(), revision);
    EXPECT_EQ(f.LogLines(), std::vector<std::string>{kDbg0056ProjectSaved});

    const auto stored = f.doc.revision();
    // A second Store without edits must leave the revision and the log untouched.
    EXPECT_TRUE(page.Store());
    EXPECT_EQ(f.doc.revision(), stored) << "nothing changed: nothing stored";
    EXPECT_TRUE(f.LogLines().empty());
}

TEST(ProjectPage, EveryFieldIsStoredAndTheChangeDateOnlyWithAChange) {
    test::EditorFixture f;
    TProjectRec rec;
    rec.createDate = "01.02.2020";
    rec.changeDate = "03.04.2021";
    rec.Prj_File = "anlage";
    // The record is seeded before the page exists, so Load shows these dates.
    f.doc.StoreIfChanged(rec);
    ProjectPage page(f.ctx);
    page.Load(-1);
    EXPECT_TRUE(Child<QLineEdit>(page, "edt_FileName")->isReadOnly());
    EXPECT_TRUE(page.Store());
    // An unchanged Store keeps the seeded change date.
    EXPECT_EQ(f.doc.state().project.changeDate.str(), "03.04.2021") << "no change keeps the date";

    // Pairs each control name with the record member it fills; each round edits one control,
    // stores, and checks only that member.
    const struct {
        const char* control;
        str255 TProjectRec::*member;
    } fields[] = {{"edt_PrjName", &TProjectRec::Prj_Name},     {"edt_PrjNr", &TProjectRec::Prj_Nr},
                  {"edt_PrjSachb", &TProjectRec::Prj_Sachb},   {"edt_PrjTel", &TProjectRec::Prj_Tel},
                  {"edt_PrjEMail", &TProjectRec::Prj_EMail},   {"edt_KdeName", &TProjectRec::Kde_Name},
                  {"edt_KdeStreet", &TProjectRec::Kde_Str},    {"edt_KdeCity", &TProjectRec::Kde_Ort},
                  {"edt_KdeSachb", &TProjectRec::Kde_Sachb},   {"edt_KdeTel", &TProjectRec::Kde_Tel},
                  {"edt_KdeEmail", &TProjectRec::Kde_Email},   {"edt_create", &TProjectRec::createDate}};
    for (const auto& c : fields) {
        SCOPED_TRACE(c.control);
        // ß is outside ASCII, so the stored bytes show the encoding: in Windows-1252 it is the
        // single byte 0xDF.
        Child<QLineEdit>(page, c.control)->setText(QStringLiteral("Wert ß ") + QString::fromLatin1(c.control));
        EXPECT_TRUE(page.Store());
        const TProjectRec& p = f.doc.state().project;
        EXPECT_EQ((p.*c.member).str(), "Wert \xdf " + std::string(c.control)) << "stored as Windows-1252";
        // Every real change sets the change date to today; the last round edits the creation date
        // itself.
        EXPECT_EQ(p.changeDate.str(), Today());
    }
}

TEST(ProjectPage, NotesKeepTheirLinesAndAreCutTo255Characters) {
    test::EditorFixture f;
    ProjectPage page(f.ctx);
    page.Load(-1);
    auto* memo = Child<QPlainTextEdit>(page, "Memo1");
    memo->setPlainText(QStringLiteral("eins\nzwei"));
    page.Store();
    // Line breaks are stored as \r\n and come back as \n after a reload.
    EXPECT_EQ(f.doc.state().project.PrjInfo.str(), "eins\r\nzwei");
    page.Load(-1);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("eins\nzwei"));

    // 300 characters are cut to 255 on Store.
    memo->setPlainText(QString(300, QLatin1Char('n')));
    page.Store();
    EXPECT_EQ(f.doc.state().project.PrjInfo.str(), std::string(255, 'n'));
}

TEST(ProjectPage, RelabelsInBothLanguages) {
    test::EditorFixture f;
    ProjectPage page(f.ctx);
    page.Load(-1);
    // Each tuple holds a language, the expected customer label and the expected caption with its
    // surrounding spaces.
    for (const auto& [lang, kunde, caption] : {std::tuple{Lang::De, "Kunde", " Projekt Beschreibung "},
                                               std::tuple{Lang::En, "Customer", " Project Description "}}) {
        page.Relabel(lang);
        EXPECT_EQ(Child<QLineEdit>(page, "edt_KdeName")->accessibleName().toStdString(), kunde);
        EXPECT_EQ(page.Caption(lang).toStdString(), caption);
        bool labelled = false;
        // At least one QLabel must carry the customer text, not only the edit's accessible name.
        for (auto* l : page.findChildren<QLabel*>()) labelled |= l->text() == QString::fromUtf8(kunde);
        EXPECT_TRUE(labelled);
        test::ExpectAccessibleNames(page);
    }
    page.Relabel(Lang::De);
    // A fixed size keeps the German screenshot comparable between runs.
    page.resize(760, 420);
    page.show();
    SaveScreenshot(page, QStringLiteral("project_page_de"));
}

}  // namespace
}  // namespace qx::ui
