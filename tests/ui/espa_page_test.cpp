/*
 * Drives EspaPage and its rule, group, pager, port and header dialogs as a user would, through
 * clicks and typing. The Fixture loads one device with a given ESPA configuration and replaces the
 * page's dialog runner with the test's user function. Each test then checks the tree the page
 * builds, the messages shown, the posts, and the record that Store writes back. SmallConfig and
 * FullConfig supply a minimal valid configuration and a full one; AsWritten gives the form that a
 * save leaves unchanged.
 */
#include "interfaces/espa_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include <gtest/gtest.h>

#include "interfaces/espa_dialogs.h"
#include "interfaces/espa_port_dialog.h"
#include "interfaces/espa_tree.h"
#include "model/espa_config.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "model/project_state.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

template <class W>
W* Child(const QWidget& parent, const char* name) {
    auto* w = parent.findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The field is cleared and then typed character by character, so the dialog's input validators act
// on each key as they would for a user.
void Type(QDialog& d, const char* edit, const char* text) {
    QLineEdit* e = Child<QLineEdit>(d, edit);
    e->clear();
    QTest::keyClicks(e, QString::fromUtf8(text));
}

// Clicks a check box or radio button on its indicator: Qt takes a click only on the indicator and the text,
// and the middle of a button stretched wider than its text is neither.
void ClickIndicator(QAbstractButton* b) {
    // The option carries the button's state and text, so the style computes the indicator
    // rectangle the way it does when it paints the button.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
    const QRect r = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, b);
    QTest::mouseClick(b, Qt::LeftButton, {}, r.center());
}

// Presses the dialog's save button as a user would; true when the dialog closed saved.
bool Save(QDialog& d) {
    // The result is reset first, so an Accepted left over from an earlier save in the same dialog
    // cannot pass for this one.
    d.setResult(QDialog::Rejected);
    QTest::mouseClick(Child<QPushButton>(d, "btn_Save"), Qt::LeftButton);
    return d.result() == QDialog::Accepted;
}

// A valid configuration: two pagers, one group holding the first, one rule sending alarms to the group.
TCfgEspa SmallConfig() {
    TCfgEspa e;
    ClearEspa(e, true);
    e.PagerAnz = 2;
    e.PagerArr[0] = {"Chef", "4711"};
    e.PagerArr[1] = {"Wache", "4712"};
    e.GruppeAnz = 1;
    e.GruppeArr[0].Name = "G01 Leitung";
    e.GruppeArr[0].Member[0] = "P001";
    e.RegelAnz = 1;
    e.RegelArr[0].Name = "R001 Brand";
    e.RegelArr[0].AlTyp = 0x01;
    e.RegelArr[0].GrpStart = "1";
    e.RegelArr[0].GrpEnde = "99";
    e.RegelArr[0].Target[0] = "G01 Leitung";
    return e;
}

// The configuration as the page writes it: a save expands bare codes such as the member "P001", so only this
// form is saved unchanged.
TCfgEspa AsWritten(const TCfgEspa& e) {
    TCfgEspa w = e;
    // Converts to the stored record and back, which expands bare codes as a save does.
    Espa2Record(Record2Espa(e), w);
    return w;
}

struct Fixture {
    ProjectDocument doc;
    ScriptedDialogs dialogs{{}, DialogAnswer::Ok};
    PostQueue posts;
    AppSettings settings;
    Lang language = Lang::De;
    // No catalogue and no data folder; the ESPA page is expected to need neither.
    PageContext ctx{doc, dialogs, posts, settings, nullptr, "", [this] { return language; }};
    EspaPage page{ctx};
    // Stays assigned after use, so every later dialog runs the last function set; when it is
    // empty, the dialog counts as not saved.
    std::function<bool(QDialog&)> user;  // what the user does in the next dialog

    explicit Fixture(const TCfgEspa& e, const char* shortBmz = "") {
        ProjectState st;
        AddNewDevice(st);
        st.devices[0]->cfgEspa = e;
        st.devices[0]->cfg.deviceInfo.ShortBMZ = shortBmz;
        doc.Reset(std::move(st), "");
        // Each dialog is shown for the length of the user function and hidden again, and its saved
        // state is what the function returns.
        page.SetDialogRunner([this](QDialog& d) {
            d.show();
            const bool saved = user ? user(d) : false;
            d.hide();
            return saved;
        });
        page.resize(1000, 520);
        page.Load(0);
        page.show();
        // Drops whatever loading posted, so the tests see only posts from their own actions.
        posts.TakeAll();
    }
    const TCfgEspa& stored() const { return doc.device(0).cfgEspa; }
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const auto& s : dialogs.shown) out.push_back(s.text);
        dialogs.shown.clear();
        return out;
    }
};

TEST(EspaPage, RulesGroupsAndPagersAddedThroughTheDialogsReachTheRecord) {
    TCfgEspa empty;
    ClearEspa(empty, true);
    Fixture f(empty);
    f.user = [](QDialog& d) {
        Type(d, "edt_pgName", "Meier");
        Type(d, "edt_pgNr", "12a 3");  // the letter is refused as it is typed
        return Save(d);
    };
    f.page.NewPager();
    f.user = [](QDialog& d) {
        Type(d, "edt_Grp", "Technik");
        return Save(d);
    };
    f.page.NewGroup();
    // Dragging pager 0 onto group 0 makes it the group's first member.
    ASSERT_TRUE(f.page.DropPagerOnGroup(0, 0));
    f.user = [](QDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(d, "edt_Regel")->text(), "Regel 1");
        EXPECT_TRUE(Child<QCheckBox>(d, "cbx_Al_A")->isChecked());
        Type(d, "edt_GrpStart", "10");
        Type(d, "edt_GrpEnde", "20");
        QTest::mouseClick(Child<QCheckBox>(d, "cbx_SysSt_R"), Qt::LeftButton);
        Type(d, "edt_NewText", "Technik kommen");
        EXPECT_EQ(Child<QLineEdit>(d, "edt_Anzeige")->text(), "Technik kommen");
        return Save(d);
    };
    f.page.NewRule();
    ASSERT_TRUE(f.page.DropGroupOnRule(0, 0));
    ASSERT_TRUE(f.page.DropPagerOnRule(0, 0));
    // The three sums subtracted from 7168 come to 11, 10 and 36, so the page must report 7111
    // free.
    EXPECT_EQ(f.page.memory().Free(), 7168 - (5 + 4 + 2) - (11 - 2 + 1) - (12 + 2 + 2 + 14 + 4 + 2));

    ASSERT_TRUE(f.page.Store());
    EXPECT_TRUE(f.Shown().empty());
    const TCfgEspa& e = f.stored();
    ASSERT_EQ(e.PagerAnz, 1);
    EXPECT_EQ(e.PagerArr[0].Name, "Meier");
    // The refused "a" leaves the space in place: "12 3".
    EXPECT_EQ(e.PagerArr[0].Number, "12 3");
    ASSERT_EQ(e.GruppeAnz, 1);
    // Stored names gain a numbered code: the group becomes "G01 Technik", the pager member "P001
    // Meier" and the rule "R001 Regel 1".
    EXPECT_EQ(e.GruppeArr[0].Name, "G01 Technik");
    EXPECT_EQ(e.GruppeArr[0].Member[0], "P001 Meier");
    ASSERT_EQ(e.RegelAnz, 1);
    const TEspaRule& r = e.RegelArr[0];
    EXPECT_EQ(r.Name, "R001 Regel 1");
    EXPECT_EQ(r.AlTyp, 0x01);
    EXPECT_EQ(r.AlSysTyp, 0x20);
    EXPECT_EQ(r.GrpStart, "10");
    EXPECT_EQ(r.GrpEnde, "20");
    EXPECT_EQ(r.NewText, "Technik kommen");
    EXPECT_EQ(r.Target[0], "G01 Technik");
    // Targets are kept in the order they were dropped: the group first, then the pager.
    EXPECT_EQ(r.Target[1], "P001 Meier");
    const auto posted = f.posts.TakeAll();
    ASSERT_EQ(posted.size(), 1u);
    // A changed configuration yields exactly one post on Store.
    EXPECT_EQ(posted[0].text, "D DBG0053 DEBUG Espa Definition Changed and saved");
    SaveScreenshot(f.page, "espa_page_de");
}

// Double-clicks as the user makes them: empty space makes a new entry, whose dialog can be saved as it
// opens; a renamed group or pager is renamed where it is a member or target.
TEST(EspaPage, DoubleClicksMakeAndRenameEntriesAndReferencesFollow) {
    Fixture f(SmallConfig());
    // The point is 4 pixels above the bottom of the viewport, in its middle; the ASSERT checks
    // that no item is there, and a failure returns from the lambda only.
    const auto doubleClickEmpty = [](const char* name, const Fixture& fx) {
        auto* view = Child<QTreeWidget>(fx.page, name);
        const QPoint empty(view->viewport()->width() / 2, view->viewport()->height() - 4);
        ASSERT_EQ(view->itemAt(empty), nullptr);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, empty);
    };
    const auto doubleClickItem = [](QTreeWidget* view, QTreeWidgetItem* item) {
        view->scrollToItem(item);
        const QPoint at = view->visualItemRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);  // as a user does: a click, then the double-click
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    };
    std::string openedRange;
    f.user = [&](QDialog& d) {
        openedRange = Child<QLineEdit>(d, "edt_GrpStart")->text().toStdString() + ".." +
                      Child<QLineEdit>(d, "edt_GrpEnde")->text().toStdString();
        return Save(d);
    };
    doubleClickEmpty("tv_regeln", f);
    // A new rule's dialog opens with start and end both at 1.
    EXPECT_EQ(openedRange, "1..1");
    EXPECT_TRUE(f.Shown().empty()) << "the new rule is saved as it opened";
    ASSERT_EQ(f.page.tree().rules.size(), 2u);

    f.user = [](QDialog& d) {
        Type(d, "edt_pgName", "Bereitschaft");
        Type(d, "edt_pgNr", "4713");
        return Save(d);
    };
    doubleClickEmpty("LV_Pager", f);
    ASSERT_EQ(f.page.tree().pagers.size(), 3u);

    auto* pagers = Child<QTreeWidget>(f.page, "LV_Pager");
    f.user = [](QDialog& d) {
        Type(d, "edt_pgName", "Einsatzleiter");
        return Save(d);
    };
    // Pager 0 is renamed here; the group member and rule target that refer to it must follow.
    doubleClickItem(pagers, pagers->topLevelItem(0));
    auto* groups = Child<QTreeWidget>(f.page, "tv_Group");
    groups->expandAll();
    f.user = [](QDialog& d) {
        Type(d, "edt_Grp", "Fuehrung");
        return Save(d);
    };
    // The group sits one level below the tree's top-level item, hence the expandAll before the
    // click.
    doubleClickItem(groups, groups->topLevelItem(0)->child(0));
    const EspaTree& t = f.page.tree();
    EXPECT_EQ(t.pagers[0].name, "Einsatzleiter");
    ASSERT_FALSE(t.groups.empty() || t.groups[0].members.empty() || t.rules[0].targets.empty());
    EXPECT_EQ(t.groups[0].text, "G01 Fuehrung");
    EXPECT_EQ(t.groups[0].members[0].text, "P001 Einsatzleiter");
    EXPECT_EQ(t.rules[0].text, "R001 Brand");
    EXPECT_EQ(t.rules[0].targets[0].text, "G01 Fuehrung");
}

TEST(EspaPage, WrongValuesAreRefusedWithTheirMessages) {
    Fixture f(SmallConfig());
    bool closed = true;
    f.user = [&](QDialog& d) {
        // End 9 below start 10 is refused and the dialog stays open; end 10, equal to the start,
        // is then accepted.
        Type(d, "edt_GrpStart", "10");
        Type(d, "edt_GrpEnde", "9");
        closed = Save(d);
        Type(d, "edt_GrpEnde", "10");
        return Save(d);
    };
    f.page.NewRule();
    EXPECT_FALSE(closed);
    EXPECT_EQ(f.Shown(), std::vector<std::string>{"Gruppe Ende muß groesser sein als Gruppe Start"});
    // The rejected attempt adds nothing: the rule from SmallConfig plus the accepted one.
    EXPECT_EQ(f.page.tree().rules.size(), 2u);

    f.language = Lang::En;
    f.page.Relabel(Lang::En);
    f.user = [&](QDialog& d) {
        // An empty group name is refused; the function returns false, so the dialog closes unsaved
        // and no group is added.
        Type(d, "edt_Grp", "");
        closed = Save(d);
        return false;
    };
    f.page.NewGroup();
    EXPECT_FALSE(closed);
    f.user = [](QDialog& d) {
        Type(d, "edt_pgName", "   ");
        Type(d, "edt_pgNr", "5");
        return Save(d);
    };
    f.page.NewPager();
    // In the language of the user interface, as every message.
    EXPECT_EQ(f.Shown(), (std::vector<std::string>{"Group name must not be empty", "ERR4004 Name or number missing"}));
    EXPECT_EQ(f.page.tree().pagers.size(), 2u);
    EXPECT_EQ(f.page.tree().groups.size(), 1u);
}

TCfgEspa FullConfig() {
    TCfgEspa full;
    ClearEspa(full, true);
    full.ProtDef = 0x93;
    // Every pager slot holds a 40-character name and a 40-character number, so the count is the
    // array size.
    for (int p = 0; p < kEspaPagerCount; ++p) full.PagerArr[p] = {std::string(40, char('a' + p % 26)), std::string(40, '7')};
    full.PagerAnz = kEspaPagerCount;
    for (int g = 0; g < kEspaGroupCount; ++g) {
        full.GruppeArr[g].Name = "G" + std::string(g < 9 ? "0" : "") + std::to_string(g + 1) + " " + std::string(36, 'g');
        for (auto& m : full.GruppeArr[g].Member) m = "P001 " + std::string(35, 'm');
    }
    full.GruppeAnz = kEspaGroupCount;
    // 150 rules named R001 to R150: r = 8 gives "R009", r = 9 gives "R010" and r = 99 gives
    // "R100". Each name holds a byte above 0x7F, and every target slot is filled.
    for (int r = 0; r < 150; ++r) {
        TEspaRule& rule = full.RegelArr[r];
        rule.Name = "R" + std::string(r < 9 ? "00" : r < 99 ? "0" : "") + std::to_string(r + 1) + " \xE4" + std::string(34, 'r');
        rule.AlTyp = 0x77;
        rule.NewText = std::string(80, 't');
        for (auto& t : rule.Target) t = "G01 " + std::string(36, 'x');
    }
    full.RegelAnz = 150;
    return full;
}

TEST(EspaPage, AFullConfigurationSavedUnchangedWritesAndAsksNothing) {
    const TCfgEspa full = FullConfig();
    // The first message is shown while loading; Store below must still write without a question.
    Fixture f(full);  // more than the device's memory: reported when shown, not refused
    EXPECT_EQ(f.Shown(), std::vector<std::string>{"ERR4000 ACHTUNG  ESPA Speicher Voll !!!\r\n\r\n\r\nReduzieren Sie den benutzten Speicher"});
    EXPECT_TRUE(f.page.Store());
    EXPECT_FALSE(f.doc.changed());
    EXPECT_TRUE(f.Shown().empty());
    EXPECT_TRUE(f.posts.TakeAll().empty());
    // Stores the full configuration without first passing it through AsWritten, and requires the
    // stored record to equal it exactly.
    EXPECT_TRUE(f.stored() == full);
}

TEST(EspaPage, AProjectFileThroughThePageAndBackIsTheSameFile) {
    ProjectState written;
    AddNewDevice(written);
    written.devices[0]->cfg.deviceConf.cExtDevice = 1;  // an ESPA device: the file holds its ESPA section
    written.devices[0]->cfgEspa = FullConfig();
    const ProjectWriterInfo info = CurrentWriterInfo();
    const std::string before = ProjectFileBytes(written, info);
    ASSERT_NE(before.find("Regeln"), std::string::npos);

    // Starts from an empty configuration, then replaces the document with the file read back and
    // loads device 0 again.
    Fixture f(TCfgEspa{});
    ProjectState read;
    ASSERT_EQ(LoadProjectBytes(read, before, "espa.qpf", {}).status, LoadStatus::Ok);
    f.doc.Reset(std::move(read), "espa.qpf");
    f.page.Load(0);
    EXPECT_TRUE(f.page.Store());
    EXPECT_FALSE(f.doc.changed());
    // The page must not change a single byte of the written file.
    EXPECT_EQ(ProjectFileBytes(f.doc.state(), info), before);
}

TEST(EspaPage, AnInvalidConfigurationIsStoredOnlyWhenTheUserSaysSo) {
    Fixture f(SmallConfig());
    f.page.DeletePagerRow();  // nothing selected: nothing happens
    ASSERT_EQ(f.page.tree().pagers.size(), 2u);
    auto* pagers = Child<QTreeWidget>(f.page, "LV_Pager");
    pagers->setCurrentItem(pagers->topLevelItem(0));
    f.page.DeletePagerRow();  // the group loses its only member
    // Only questions take a scripted answer: the ERR1013 message is acknowledged without one.
    f.dialogs = ScriptedDialogs({DialogAnswer::No});
    EXPECT_FALSE(f.page.Store());
    EXPECT_EQ(f.Shown(), (std::vector<std::string>{"ERR1013 ESPA Gruppe G01 Leitung enthält keine Pager",
                                                   "ERR1014 Fehler in der ESPA Konfiguration\r\n\r\nTrotzdem speichern?"}));
    EXPECT_FALSE(f.doc.changed());
    f.dialogs = ScriptedDialogs({DialogAnswer::Yes});
    // With Yes, the faulty configuration is stored, leaving only the pager "Wache".
    EXPECT_TRUE(f.page.Store());
    EXPECT_EQ(f.stored().PagerAnz, 1);
    EXPECT_EQ(f.stored().PagerArr[0].Name, "Wache");

    pagers->setCurrentItem(pagers->topLevelItem(0));
    f.page.DeletePagerRow();
    f.page.ResetEdits();  // back to what was saved last
    EXPECT_EQ(f.page.tree().pagers.size(), 1u);
}

TEST(EspaPage, PortDialogKeepsWhatItCannotChangeAndMasksThePin) {
    TCfgEspa e = SmallConfig();
    e.cfgPort = {COM_0, br_9600, pa_Odd, db_7, sb_2, p_RS485HD, "0815"};
    Fixture f(e);
    f.user = [](QDialog& d) {
        EXPECT_FALSE(Child<QRadioButton>(d, "rg_Port_0")->isEnabled());  // not an ESPA module
        EXPECT_TRUE(Child<QRadioButton>(d, "rg_Port_0")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(d, "rg_IfParameter_1")->isChecked());
        QTest::mouseClick(Child<QRadioButton>(d, "rg_Port_1"), Qt::LeftButton);
        // Choosing port 1 disables the interface parameter group.
        EXPECT_FALSE(Child<QWidget>(d, "rg_IfParameter")->isEnabled());
        QTest::mouseClick(Child<QRadioButton>(d, "rg_BaudRate_7"), Qt::LeftButton);
        Type(d, "edt_GsmPin", "4321");
        SaveScreenshot(d, "espa_port_dialog_de");
        // The PIN must not appear in any line edit's displayed text or in any other widget's
        // accessible name, and every button needs an accessible name.
        for (const QWidget* w : d.findChildren<QWidget*>()) {
            const auto* edit = qobject_cast<const QLineEdit*>(w);
            const QString shown = edit ? edit->displayText() : w->accessibleName();
            EXPECT_FALSE(shown.contains(QStringLiteral("4321"))) << w->objectName().toStdString();
            if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
                EXPECT_FALSE(b->accessibleName().isEmpty());
            }
        }
        return Save(d);
    };
    f.page.EditPort();
    ASSERT_TRUE(f.page.Store());
    const TComPort& p = f.stored().cfgPort;
    EXPECT_EQ(p.EspaPort, COM_7);
    EXPECT_EQ(p.eHwPort, p_RS485HD);
    EXPECT_EQ(p.Baudrate, br_57600);
    EXPECT_EQ(p.Parity, pa_Odd);
    EXPECT_EQ(p.szGsmPin, "4321");

    // Cancel after changing the baud rate must leave the stored port settings as they were after
    // the first save.
    f.user = [](QDialog& d) {
        QTest::mouseClick(Child<QRadioButton>(d, "rg_BaudRate_0"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(d, "btn_Cancel"), Qt::LeftButton);
        return d.result() == QDialog::Accepted;
    };
    f.page.EditPort();
    EXPECT_TRUE(f.page.Store());
    EXPECT_EQ(f.stored().cfgPort.Baudrate, br_57600);
}

TEST(EspaPage, HelpButtonAsksForItsTopic) {
    Fixture f(SmallConfig());
    // Clicking help emits helpRequested once, with the topic number as its first argument.
    QSignalSpy help(&f.page, &EditorPage::helpRequested);
    Child<QPushButton>(f.page, "btn_Hilfe")->click();
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toInt(), 470);
}

TEST(EspaPage, HeaderDialogDefaultsExampleAndKeyword) {
    TCfgEspa e = SmallConfig();
    e.E_Header[1] = "ST ";
    Fixture f(e);
    f.user = [](QDialog& d) {
        auto* example = Child<QLineEdit>(d, "edt_Bsp");
        EXPECT_EQ(example->text(), "101/2   MG 101    DKM 1.OG Fl.z.Nottr");
        ClickIndicator(Child<QCheckBox>(d, "cbx_KeyWord"));
        // With the keyword box checked and example 1 selected, the example text takes the header
        // "ST " set before loading.
        Child<QSpinBox>(d, "ud_Bsp")->setValue(1);
        EXPECT_EQ(example->text(), "ST 101/2   STOERUNG  DKM 1.OG Fl.z.Nottr");
        QTest::mouseClick(Child<QPushButton>(d, "btn_Default"), Qt::LeftButton);
        EXPECT_EQ(Child<QLineEdit>(d, "edt_ST_Ruhe")->text(), " Ruhe Storung");
        SaveScreenshot(d, "espa_header_dialog_de");
        return Save(d);
    };
    f.page.EditHeader();
    ASSERT_TRUE(f.page.Store());
    // The default button and the keyword box determine these stored values.
    EXPECT_EQ(f.stored().ProtDef, 0x80);
    EXPECT_EQ(f.stored().E_Header[1], "Storung ");
    EXPECT_EQ(f.stored().E_Header[5], " Ruhe Storung");
}

TEST(EspaPage, ScreenshotsOfTheDialogsInEnglish) {
    // AsWritten makes the loaded configuration already in saved form, so the final Store leaves
    // the document unchanged. "ESPA" as the short name enables port 0.
    Fixture f(AsWritten(SmallConfig()), "ESPA");
    f.language = Lang::En;
    f.page.Relabel(Lang::En);
    EXPECT_EQ(Child<QTreeWidget>(f.page, "tv_regeln")->topLevelItem(0)->text(0), "Rules");
    auto* rules = Child<QTreeWidget>(f.page, "tv_regeln");
    rules->expandAll();
    Child<QTreeWidget>(f.page, "tv_Group")->expandAll();
    SaveScreenshot(f.page, "espa_page_en");
    rules->setCurrentItem(rules->topLevelItem(0)->child(0));
    f.user = [](QDialog& d) {
        // The rule dialog shows the name without its "R001 " code.
        EXPECT_EQ(Child<QLineEdit>(d, "edt_Regel")->text(), "Brand");
        EXPECT_EQ(Child<QLineEdit>(d, "edt_GrpEnde")->text(), "99");
        SaveScreenshot(d, "espa_rule_dialog_en");
        return false;
    };
    f.page.EditRule();
    f.user = [](QDialog& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, "rg_Port_0")->isEnabled());  // an ESPA module
        SaveScreenshot(d, "espa_port_dialog_en");
        return false;
    };
    f.page.EditPort();
    auto* pagers = Child<QTreeWidget>(f.page, "LV_Pager");
    // Item 1 is the second pager, "Wache".
    pagers->setCurrentItem(pagers->topLevelItem(1));
    f.user = [](QDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(d, "edt_pgName")->text(), "Wache");
        SaveScreenshot(d, "espa_pager_dialog_en");
        return false;
    };
    f.page.EditPager();
    f.user = [](QDialog& d) {
        SaveScreenshot(d, "espa_group_dialog");
        return false;
    };
    f.page.NewGroup();
    // Every dialog here returns false, so nothing has changed and Store leaves the document
    // unchanged.
    EXPECT_TRUE(f.page.Store());
    EXPECT_FALSE(f.doc.changed());
}

}  // namespace
}  // namespace qx::ui
