/*
 * Tests the message text page, its input dialog, the inline cell editor and the display format
 * dialog. A Fixture puts one device with given text rows and text format into a fresh document,
 * loads and shows the page, and drains the post queue, so a test sees only its own posts. Events
 * and Shown drain posts and recorded messages again on each call. Modal dialogs are driven by
 * WhenModal, which queues a zero-delay timer that acts on the active modal widget once the page's
 * exec loop runs; it must therefore be called before the action that opens the dialog.
 */
#include "editors/message_texts_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "common/display_preview.h"
#include "common/typing_mode.h"
#include "editors/message_texts_format_dialog.h"
#include "editors/message_texts_input.h"
#include "model/codepage.h"
#include "model/project_state.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

// Row fills group, detector and up to two alarm texts and leaves every other text empty; the first
// test shows empty fault and shutdown texts displayed as defaults.
TFatDataType Row(std::string_view group, std::string_view detector, std::string_view al1 = "",
                 std::string_view al2 = "") {
    TFatDataType r;
    r.sLinie = group;
    r.sMelder = detector;
    r.AlText1 = al1;
    r.AlText2 = al2;
    return r;
}

struct Fixture {
    ProjectDocument doc;
    ScriptedDialogs dialogs{{}, DialogAnswer::Ok};
    PostQueue posts;
    AppSettings settings;
    Lang language = Lang::De;
    // The context reads the language through a lambda capturing this, so a later change to the
    // language member is seen on its next call.
    PageContext ctx{doc, dialogs, posts, settings, nullptr, "", [this] { return language; }};
    MessageTextsPage page{ctx};

    // format defaults to 1 and is narrowed to a byte as cTxtformat before Reset, so Load sees the
    // rows and their format together.
    explicit Fixture(std::vector<TFatDataType> rows, int format = 1) {
        ProjectState st;
        AddNewDevice(st);
        st.devices[0]->FatTexte = std::move(rows);
        st.devices[0]->cfg.msgConf.cTxtformat = static_cast<std::uint8_t>(format);
        doc.Reset(std::move(st), "");
        page.resize(900, 400);
        page.Load(0);
        page.show();
        // Showing the page posts events of its own, as the format test shows; draining the queue
        // here leaves only what the test itself causes.
        posts.TakeAll();
    }
    MessageTextsModel& model() { return page.model(); }
    std::string Cell(int row, int column) { return model().CellBytes(row, column); }
    // Events consumes the whole queue and keeps only event posts, so preview posts taken here are
    // lost to later checks.
    std::vector<WindowEvent> Events() {
        std::vector<WindowEvent> out;
        for (const auto& p : posts.TakeAll())
            if (p.kind == PostKind::Event) out.push_back(p.event);
        return out;
    }
    // Shown returns and clears the recorded messages, so each check sees only messages since the
    // previous call.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const auto& s : dialogs.shown) out.push_back(s.text);
        dialogs.shown.clear();
        return out;
    }
    // The document's rows change only on Store, not on edits in the model.
    const std::vector<TFatDataType>& Stored() { return doc.device(0).FatTexte; }
};

// Runs `act` on the dialog once it is shown modally (the page's exec() waits meanwhile).
void WhenModal(std::function<void(QWidget*)> act) {
    // act is captured by value because WhenModal returns long before the timer fires; the
    // ASSERT_NE below leaves only the lambda.
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        act(w);
    });
}

// setText bypasses the key filters that QTest::keyClicks goes through, so Type can put any text in
// a field.
void Type(QWidget* dialog, const char* field, const QString& text) {
    auto* e = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
    ASSERT_NE(e, nullptr) << field;
    e->setText(text);
}

void Click(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w, key, mods); }

TEST(MessageTextsPage, ViewsShowDefaultsOwnTextsOverflowAndDuplicates) {
    TFatDataType own = Row("12", "3", "Halle Nord Ost", "Erdgeschoss");  // 14 characters: 3 beyond text 1
    own.StText1 = "Brand";
    own.AbText2 = "Aus";
    // Rows are given unsorted. The model sorts them by group number as a number (2, 12, 12, 20),
    // so row 1 is the 12/3 row with own texts and row 2 is its later duplicate.
    Fixture f({Row("20", "1", "B"), own, Row("12", "3", "Doppel"), Row("2", "7", "A")});
    auto& m = f.model();
    ASSERT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.columnCount(), 5);  // format 1: no text 3, duplicate column 4
    EXPECT_EQ(f.Cell(0, 0), "2");
    EXPECT_EQ(f.Cell(1, 0), "12");
    EXPECT_EQ(f.Cell(2, 4), "DOPPELT");
    // Only the later row of the pair carries the duplicate role and a background; the earlier row
    // at index 1 has none.
    EXPECT_TRUE(m.data(m.index(2, 1), MessageTextsModel::DuplicateRole).toBool());
    EXPECT_TRUE(m.data(m.index(2, 1), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m.data(m.index(1, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(m.duplicateCount(), 1);
    // OverflowFromRole gives the index where a text runs over: 11 for the 14-character alarm text
    // in format 1, so 3 characters overflow. -1 means the text fits.
    EXPECT_EQ(m.data(m.index(1, 2), MessageTextsModel::OverflowFromRole).toInt(), 11);
    EXPECT_EQ(m.data(m.index(0, 2), MessageTextsModel::OverflowFromRole).toInt(), -1);

    // Tabs 0 to 2 are the alarm, fault and shutdown views. An empty own text shows a default:
    // alarm text 2 for fault text 2, a fixed word for shutdown text 1. An own text is flagged and
    // coloured, and Clear is enabled in those two views only.
    struct Case {
        int tab;
        const char *text1, *text2;
        bool ownText1, ownText2, clearEnabled;
    } cases[] = {
        {0, "Halle Nord Ost", "Erdgeschoss", false, false, false},
        {1, "Brand", "Erdgeschoss", true, false, true},
        {2, "Abschaltung", "Aus", false, true, true},
    };
    auto* tabs = f.page.findChild<QTabBar*>(QStringLiteral("tc_View"));
    auto* clear = f.page.findChild<QPushButton*>(QStringLiteral("btn_Clear"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        tabs->setCurrentIndex(c.tab);
        EXPECT_EQ(f.Cell(1, 2), c.text1);
        EXPECT_EQ(f.Cell(1, 3), c.text2);
        EXPECT_EQ(m.data(m.index(1, 2), MessageTextsModel::OwnTextRole).toBool(), c.ownText1);
        EXPECT_EQ(m.data(m.index(1, 3), Qt::BackgroundRole).isValid(), c.ownText2);
        EXPECT_EQ(clear->isEnabled(), c.clearEnabled);
    }
    // The single own fault text and the single own shutdown text each count 1 next to the 4 rows.
    EXPECT_EQ(f.page.Counters(), (TextCounters{4, 1, 1, {4, 1, 1}}));
    EXPECT_FALSE(f.page.saveFatMeldungen());  // nothing edited, nothing stored

    // Format 3 adds a text 3 column, giving 6 columns, and three preview rows.
    Fixture three({Row("1", "1", "x")}, 3);
    EXPECT_EQ(three.model().columnCount(), 6);
    EXPECT_EQ(three.model().headerData(4, Qt::Horizontal).toString(), QStringLiteral("Text 3"));
    EXPECT_EQ(three.page.PreviewRows(), 3);
}

TEST(MessageTextsPage, ShowingPostsTheFormatAndTheLanguageRelabels) {
    // Format 5 is posted as TextFormat each time the page is shown, so hiding and showing again
    // yields exactly one post after the fixture drained the first one.
    Fixture f({Row("1", "1")}, 5);
    f.page.hide();
    f.page.show();
    EXPECT_EQ(f.Events(), (std::vector<WindowEvent>{{WindowEventKind::TextFormat, 5}}));
    f.page.Relabel(Lang::En);
    EXPECT_EQ(f.model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Detector Group"));
    // Two identical keys mark the second row with the duplicate word in the current language.
    f.model().Reset({Row("1", "1"), Row("1", "1")}, 1);
    EXPECT_EQ(f.Cell(1, 4), "DUPLICATE");
    EXPECT_EQ(f.page.findChild<QTabBar*>()->tabText(2), QStringLiteral("Shutdown"));
    EXPECT_EQ(f.page.Caption(Lang::En), QStringLiteral(" Message Input "));

    // Every control of the page and its dialogs has an accessible name.
    DisplayFormatDialog format;
    // Covers the page, its input dialog and a standalone format dialog. Line edits, buttons, radio
    // buttons and table views count as controls, and children whose names start with qt_ are Qt's
    // own and are skipped.
    for (QWidget* w : {static_cast<QWidget*>(&f.page), static_cast<QWidget*>(f.page.inputDialog()),
                       static_cast<QWidget*>(&format)})
        for (QWidget* c : w->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLineEdit*>(c) || qobject_cast<QPushButton*>(c) ||
                                 qobject_cast<QRadioButton*>(c) || qobject_cast<QTableView*>(c);
            if (control && !c->objectName().startsWith(QLatin1String("qt_"))) {
                EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
            }
        }
}

TEST(MessageTextsPage, InputDialogOverwritesItsKeyDropsDefaultsAndNumbersCopies) {
    Fixture f({Row("12", "3", "Alt"), Row("5", "98", "Vorher")});
    // Save 12/3 again with "Störung" typed as fault text: one row per key, no own fault text.
    WhenModal([](QWidget* d) {
        Type(d, "edt_Linie", QStringLiteral("12"));
        Type(d, "edt_Melder", QStringLiteral("3"));
        Type(d, "edt_AlText1", QStringLiteral("Neu"));
        // The typed fault text matches the default, so it is not kept as an own text and StText1
        // stays empty.
        Type(d, "edt_StText1", QStringLiteral("Störung"));
        Click(d, "btn_Save");
    });
    // NewText blocks in the dialog's exec until the timer's Save closes it. Saving an existing key
    // overwrites that row, so the count stays at 2.
    f.page.NewText();
    EXPECT_EQ(f.model().rowCount(), 2);
    EXPECT_EQ(f.model().record(1).AlText1, "Neu");
    EXPECT_TRUE(f.model().record(1).StText1.empty());
    f.page.SetView(gsStoer);
    EXPECT_EQ(f.Cell(1, 2), "St\xF6rung");
    // Counted after the edit and again for the kind now shown.
    EXPECT_EQ(f.Events(), (std::vector<WindowEvent>{{WindowEventKind::TextCounts, 1}, {WindowEventKind::TextCounts, 1}}));

    // Copy from 5/98 twice: 5/99, then 6/1; then leave with Cancel.
    std::vector<std::pair<QString, QString>> proposed;
    // The first two openings click Copy and the third clicks Cancel.
    const auto copy = [&](QWidget* d) {
        auto* g = d->findChild<QLineEdit*>(QStringLiteral("edt_Linie"));
        auto* m = d->findChild<QLineEdit*>(QStringLiteral("edt_Melder"));
        proposed.emplace_back(g->text(), m->text());
        Click(d, proposed.size() < 3 ? "btn_Copy" : "btn_Cancel");
    };
    // Each Copy saves and leads to another modal opening, so step queues itself again until three
    // keys are seen. Holding it in a std::function lets the lambda refer to itself.
    std::function<void(QWidget*)> step = [&](QWidget* d) {
        copy(d);
        if (proposed.size() < 3) WhenModal(step);
    };
    // EditText starts from the current row, which is 5/98 at row 0 after sorting.
    f.page.grid()->setCurrentIndex(f.model().index(0, 0));
    WhenModal(step);
    f.page.EditText();
    // Copy numbering raises the detector by one; past 99 the group goes up and the detector
    // restarts at 1: 5/98, 5/99, 6/1.
    EXPECT_EQ(proposed, (std::vector<std::pair<QString, QString>>{
                            {"5", "98"}, {"5", "99"}, {"6", "1"}}));
    ASSERT_EQ(f.model().rowCount(), 3);  // 5/98 stored again, 5/99 new, 6/1 cancelled
    EXPECT_EQ(f.Cell(1, 0) + "/" + f.Cell(1, 1), "5/99");
    // The copy carries the source row's alarm text.
    EXPECT_EQ(f.model().record(1).AlText1, "Vorher");

    // Group 0 is refused: the message shows and the dialog stays open until it is corrected.
    WhenModal([&](QWidget* d) {
        Type(d, "edt_Linie", QStringLiteral("0"));
        Type(d, "edt_Melder", QStringLiteral("1"));
        Click(d, "btn_Save");
        EXPECT_TRUE(d->isVisible());
        Type(d, "edt_Melder", QString());  // format 1 takes two digits: an empty detector is the wrong one
        Type(d, "edt_Linie", QStringLiteral("7"));
        Click(d, "btn_Save");
        EXPECT_TRUE(d->isVisible());
        Click(d, "btn_Cancel");
    });
    f.page.NewText();
    // Both refusals showed a message, and the cancel left the model at 3 rows.
    EXPECT_EQ(f.Shown(), (std::vector<std::string>{"Linie muß größer 0 sein", "Melder muß zwischen 0 und 255 liegen"}));
    EXPECT_EQ(f.model().rowCount(), 3);
}

TEST(MessageTextsPage, InputDialogFieldsFollowTheFormatAndTheAlarmText) {
    ScriptedDialogs dialogs;
    // The input dialog is used on its own here; SetFormat 2 sets the field lengths that are
    // checked below.
    TextInputDialog d(dialogs);
    d.SetFormat(2);  // free text: 11-digit group, 3-digit detector
    TFatDataType r = Row("", "", "A", "Flur");
    r.StText2 = "Eigen";
    d.SetRecord(r);
    d.show();
    EXPECT_EQ(d.field("edt_Linie")->maxLength(), 11);
    EXPECT_EQ(d.field("edt_Melder")->maxLength(), 3);
    // Before SetExtended(true) the fault text field is hidden, and alarm text 3 is hidden too.
    EXPECT_FALSE(d.field("edt_StText1")->isVisible());
    EXPECT_FALSE(d.field("edt_AlText3")->isVisible());
    d.SetExtended(true);
    EXPECT_TRUE(d.field("edt_StText1")->isVisible());
    EXPECT_EQ(d.field("edt_AbText2")->text(), QStringLiteral("Flur"));  // default shown

    QTest::keyClicks(d.field("edt_Linie"), QStringLiteral("1a 2"));
    QTest::keyClicks(d.field("edt_Melder"), QStringLiteral("3 x4"));
    EXPECT_EQ(d.field("edt_Linie")->text(), QStringLiteral("1 2"));  // free text: blanks allowed in the group
    // The detector field keeps digits only, so "3 x4" becomes "34".
    EXPECT_EQ(d.field("edt_Melder")->text(), QStringLiteral("34"));

    // Leaving alarm text 2: the disablement text that still shows it follows, the own fault text stays.
    d.field("edt_AlText2")->setText(QStringLiteral("Keller"));
    // editingFinished is emitted by hand because setText does not send it, and the update of
    // dependent fields hangs on that signal.
    emit d.field("edt_AlText2")->editingFinished();
    EXPECT_EQ(d.field("edt_AbText2")->text(), QStringLiteral("Keller"));
    EXPECT_EQ(d.field("edt_StText2")->text(), QStringLiteral("Eigen"));

    // Overwrite mode is global, so it is switched off right after typing to keep later typing
    // normal. At cursor 1 the two keys replace "al", giving "Huele".
    SetOverwriteMode(true);
    d.field("edt_AlText1")->setText(QStringLiteral("Halle"));
    d.field("edt_AlText1")->setCursorPosition(1);
    QTest::keyClicks(d.field("edt_AlText1"), QStringLiteral("ue"));
    SetOverwriteMode(false);
    EXPECT_EQ(d.field("edt_AlText1")->text(), QStringLiteral("Huele"));
}

TEST(MessageTextsPage, DeletingAllRowsLeavesOneBlankRowWhichIsStored) {
    Fixture f({Row("1", "1", "a"), Row("2", "1", "b")});
    // Deleting every row leaves one blank row instead of an empty model.
    f.page.grid()->selectAll();
    f.page.DeleteTexts();
    EXPECT_EQ(f.model().rowCount(), 1);
    EXPECT_TRUE(f.model().blank());
    EXPECT_EQ(f.page.Counters(), TextCounters{});
    EXPECT_EQ(f.Events(),
              (std::vector<WindowEvent>{{WindowEventKind::TextCounts, 1}, {WindowEventKind::TextCounts, 0}}));
    // Store writes the blank row as one default record and marks the document changed.
    EXPECT_TRUE(f.page.Store());
    ASSERT_EQ(f.Stored().size(), 1u);
    EXPECT_EQ(f.Stored()[0], TFatDataType{});
    EXPECT_TRUE(f.doc.changed());

    // The first row added replaces the blank row.
    WhenModal([](QWidget* d) {
        Type(d, "edt_Linie", QStringLiteral("4"));
        Type(d, "edt_Melder", QStringLiteral("0"));
        Click(d, "btn_Save");
    });
    // The first saved key takes the blank row's place, so the count stays at 1.
    f.page.NewText();
    EXPECT_EQ(f.model().rowCount(), 1);
    EXPECT_EQ(f.Cell(0, 0), "4");
    EXPECT_EQ(f.page.Counters().rows, 1);
}

TEST(MessageTextsPage, ReplacingOwnTextsAsksFirst) {
    TFatDataType r = Row("1", "1", "a", "b");
    r.StText1 = "eigen";
    r.StText3 = "drei";
    r.AbText1 = "aus";
    Fixture f({r});
    f.page.SetView(gsStoer);
    // Answers No and then Yes: the first call keeps the own texts and the second replaces them,
    // and both calls ask the same question.
    f.dialogs = ScriptedDialogs({DialogAnswer::No, DialogAnswer::Yes});
    f.page.ReplaceOwnTexts();
    EXPECT_EQ(f.model().record(0).StText1, "eigen");
    f.page.ReplaceOwnTexts();
    EXPECT_EQ(f.Shown(), (std::vector<std::string>(
                             2, "Möchten Sie alle eigenen Störungs Texte durch die Standard Texte ersetzen ?")));
    EXPECT_TRUE(f.model().record(0).StText1.empty());
    EXPECT_EQ(f.model().record(0).StText3, "drei");  // only texts 1 and 2
    // The shutdown text stays because only the fault view's texts are replaced.
    EXPECT_EQ(f.model().record(0).AbText1, "aus");
    EXPECT_TRUE(f.page.Store());
    EXPECT_TRUE(f.Stored()[0].StText1.empty());
}

// cell is the page's inline editor; Enter sets its text and presses a key (Return by default); At
// reports the grid's current row and column.
struct InlineFixture : Fixture {
    using Fixture::Fixture;
    QLineEdit* cell() { return page.cellEditor(); }
    void Enter(const QString& text, Qt::Key key = Qt::Key_Return) {
        cell()->setText(text);
        Key(cell(), key);
    }
    std::pair<int, int> At() { return {page.grid()->currentIndex().row(), page.grid()->currentIndex().column()}; }
};

TEST(MessageTextsPage, InlineCellsCheckCommitAndMove) {
    InlineFixture f({Row("1", "1", "a"), Row("5", "99", "Ende", "Zwei")});
    // Edit mode with separate cells; the second flag joins the texts into one line, as the
    // joined-line test shows.
    f.page.SetEditMode(true, false);
    ASSERT_TRUE(f.cell()->isVisible());
    EXPECT_EQ(f.At(), std::make_pair(0, 0));

    f.Enter(QStringLiteral("0"));  // group 0: refused, the cell stays in edit
    EXPECT_EQ(f.Shown(), (std::vector<std::string>{"Linie muß größer 0 sein"}));
    EXPECT_EQ(f.At(), std::make_pair(0, 0));
    // The refused value never reached the model.
    EXPECT_EQ(f.model().record(0).sLinie, "1");

    f.cell()->clear();
    QTest::keyClicks(f.cell(), QStringLiteral("3a.Ä-_/"));  // letters and marks refused in a number cell
    // Only digits and '/' pass the filter, so "3a.Ä-_/" leaves "3/".
    EXPECT_EQ(f.cell()->text(), QStringLiteral("3/"));
    f.Enter(QStringLiteral(" 3 "));  // Enter acts as Tab
    // Blanks around the number are trimmed before it is stored.
    EXPECT_EQ(f.model().record(0).sLinie, "3");
    EXPECT_EQ(f.At(), std::make_pair(0, 1));
    f.Enter(QString(), Qt::Key_Tab);  // the cell takes two digits only: an empty detector is refused
    EXPECT_EQ(f.Shown(), (std::vector<std::string>{"Melder muß zwischen 0 und 255 liegen"}));
    Key(f.cell(), Qt::Key_Down);  // still refused: no move
    EXPECT_EQ(f.At(), std::make_pair(0, 1));
    // Drains the refusal messages so later checks start empty.
    f.Shown();
    f.Enter(QStringLiteral("2"), Qt::Key_Tab);
    EXPECT_EQ(f.At(), std::make_pair(0, 2));

    // Fault view: an emptied cell shows the default again; a typed own text is stored.
    f.page.SetView(gsStoer);
    // Down commits the text and moves to the same column on the next row.
    f.Enter(QStringLiteral("Brand"), Qt::Key_Down);
    EXPECT_EQ(f.model().record(0).StText1, "Brand");
    EXPECT_EQ(f.At(), std::make_pair(1, 2));
    Key(f.cell(), Qt::Key_Up);
    EXPECT_EQ(f.cell()->text(), QStringLiteral("Brand"));
    f.cell()->clear();
    // Escape after clearing commits the empty text: the own fault text is removed, the default
    // shows again and the own-fault count drops to 0.
    Key(f.cell(), Qt::Key_Escape);
    EXPECT_TRUE(f.model().record(0).StText1.empty());
    EXPECT_EQ(f.Cell(0, 2), "St\xF6rung");
    EXPECT_EQ(f.page.Counters().ownFault, 0);

    // Right at the end of the text moves on; Left moves back only at the start or with Ctrl.
    f.cell()->setCursorPosition(f.cell()->text().size());
    Key(f.cell(), Qt::Key_Right);
    EXPECT_EQ(f.At(), std::make_pair(0, 3));
    f.cell()->setText(QStringLiteral("Keller"));
    f.cell()->setCursorPosition(2);
    Key(f.cell(), Qt::Key_Left);
    EXPECT_EQ(f.At(), std::make_pair(0, 3));
    Key(f.cell(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(f.At(), std::make_pair(0, 2));

    // Past the last row's texts a new row is appended, numbered as after a copy, with the row's texts.
    f.page.SetView(gsAlarm);
    // Tab from the last text column of the last row appends a row. Its source is 5/99, so the new
    // key is 6/1 and alarm text 1 is copied.
    f.page.grid()->setCurrentIndex(f.model().index(1, 3));
    Key(f.cell(), Qt::Key_Tab);
    ASSERT_EQ(f.model().rowCount(), 3);
    EXPECT_EQ(f.At(), std::make_pair(2, 0));
    EXPECT_EQ(f.Cell(2, 0) + "/" + f.Cell(2, 1) + " " + f.Cell(2, 2), "6/1 Ende");

    // Leaving edit mode sorts and marks duplicates; the edits reach the document on Store.
    f.Enter(QStringLiteral("3"), Qt::Key_Tab);
    f.Enter(QStringLiteral("2"), Qt::Key_Escape);
    f.page.SetEditMode(false, false);
    EXPECT_FALSE(f.cell()->isVisible());
    EXPECT_EQ(f.Cell(1, 4), "DOPPELT");
    EXPECT_TRUE(f.page.Store());
    // Store keeps all three rows, the duplicate included.
    EXPECT_EQ(f.Stored().size(), 3u);
}

TEST(MessageTextsPage, JoinedLineOverwriteModeAndPreview) {
    InlineFixture f({Row("7", "3", "Halle", "Nord")}, 3);
    // With the preview feed on, edits post PreviewText and PreviewCursor entries.
    f.page.SetPreviewFeed(true);
    f.page.SetEditMode(true, true);
    f.posts.TakeAll();
    f.page.grid()->setCurrentIndex(f.model().index(0, 3));
    // The joined line pads each text to its width: "Halle" to 11, "Nord" to 20, then text 3, so
    // the limit is 11 + 20 + 20 = 51.
    EXPECT_EQ(f.cell()->text(), QStringLiteral("Halle      Nord                "));
    EXPECT_EQ(f.cell()->maxLength(), 51);
    std::vector<Posted> previews;
    for (const auto& p : f.posts.TakeAll())
        if (p.kind == PostKind::PreviewText) previews.push_back(p);
    ASSERT_FALSE(previews.empty());
    // The preview begins with the key as 007/03 after two blanks, then text 1.
    EXPECT_EQ(previews.back().text.substr(0, 20), "  007/03 Halle      ");

    SetOverwriteMode(true);
    f.cell()->deselect();
    f.cell()->setCursorPosition(0);
    // In overwrite mode the B replaces the H; the posts that follow must include the new preview
    // and the cursor value "11".
    QTest::keyClicks(f.cell(), QStringLiteral("B"));
    SetOverwriteMode(false);
    EXPECT_EQ(f.cell()->text().left(6), QStringLiteral("Balle "));
    bool typedPreview = false, cursor = false;
    for (const auto& p : f.posts.TakeAll()) {
        typedPreview |= p.kind == PostKind::PreviewText && p.text.substr(0, 20) == "  007/03 Balle      ";
        cursor |= p.kind == PostKind::PreviewCursor && p.text == "11";
    }
    EXPECT_TRUE(typedPreview);
    EXPECT_TRUE(cursor);

    // Setting the whole joined line and pressing Escape splits it back by width into the three
    // texts, with trailing blanks dropped.
    f.cell()->setText(QStringLiteral("Balle").leftJustified(11) + QStringLiteral("S\u00FCd").leftJustified(20) +
                      QStringLiteral("Treppe"));
    Key(f.cell(), Qt::Key_Escape);
    const TFatDataType& r = f.model().record(0);
    EXPECT_EQ(r.AlText1, "Balle");
    EXPECT_EQ(r.AlText2, "S\xFC" "d");
    EXPECT_EQ(r.AlText3, "Treppe");
}

TEST(DisplayFormatDialog, ReadsTestsAndAppliesTheFormat) {
    DisplayFormatDialog d;
    // "STANDARD" loads kStandardDisplayFormat, and the preview grid shows sample cells from it.
    d.SetFormat("STANDARD");
    EXPECT_EQ(d.Format(), kStandardDisplayFormat);
    EXPECT_EQ(d.preview()->CellText(0, 4), QStringLiteral("7"));
    EXPECT_EQ(d.preview()->CellText(1, 0), QStringLiteral("T"));
    d.findChildren<QRadioButton*>()[3]->click();  // group right-aligned with 00
    EXPECT_EQ(d.preview()->CellText(0, 2), QStringLiteral("0"));
    d.findChild<QLineEdit*>(QStringLiteral("edt_trennzeichen"))->setText(QStringLiteral("-"));
    EXPECT_EQ(d.preview()->CellText(0, 5), QStringLiteral("-"));
    // The radio choice and the '-' separator together give "  00 -# ".
    EXPECT_EQ(d.Format(), "  00 -# ");

    // Edit runs the dialog modally: Apply returns the shown format, Cancel returns nullopt, and
    // Standard returns the standard format whatever was passed in.
    WhenModal([](QWidget* w) { Click(w, "btn_Apply"); });
    EXPECT_EQ(d.Edit("0000 :0 "), std::optional<std::string>("0000 :0 "));
    WhenModal([](QWidget* w) { Click(w, "btn_Cancel"); });
    EXPECT_EQ(d.Edit("#    /# "), std::nullopt);
    WhenModal([](QWidget* w) { Click(w, "btn_Standard"); });
    EXPECT_EQ(d.Edit("#    /# "), std::optional<std::string>(kStandardDisplayFormat));
    d.Relabel(Lang::En);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Display Format"));
    SaveScreenshot(d, QStringLiteral("message_texts_display_format"));
}

TEST(MessageTextsPage, LargeDeviceInEachView) {
    std::vector<TFatDataType> rows;
    for (int i = 0; i < 15550; ++i) {
        // Group 1 + i/100 and detector i%100 give 100 detectors per group over 156 groups. Every
        // 7th row has a long second text, every 5th an own fault text and every 9th an own
        // shutdown text.
        TFatDataType r = Row(std::to_string(1 + i / 100), std::to_string(i % 100), "Melder " + std::to_string(i),
                             i % 7 == 0 ? "Ein sehr langer zweiter Text" : "Flur");
        if (i % 5 == 0) r.StText1 = "Eigene St\xF6rung";
        if (i % 9 == 0) r.AbText2 = "Eigene Abschaltung";
        rows.push_back(r);
    }
    // Keys are otherwise unique, so copying row 2 over row 3 makes the only duplicate.
    rows[3] = rows[2];  // one duplicate
    Fixture f(rows);
    EXPECT_EQ(f.model().rowCount(), 15550);
    EXPECT_EQ(f.model().duplicateCount(), 1);
    f.page.resize(1000, 500);
    const char* names[] = {"message_texts_alarm", "message_texts_fault", "message_texts_shutdown"};
    for (int v = 0; v < 3; ++v) {
        // Values 0 to 2 of TGridView are taken in the order of the screenshot names: alarm, fault,
        // shutdown.
        f.page.SetView(static_cast<TGridView>(v));
        SaveScreenshot(f.page, QString::fromLatin1(names[v]));
    }
    // The page's counters must match CountTexts run over the same rows.
    EXPECT_EQ(f.page.Counters(), CountTexts(rows, false));
}

}  // namespace
}  // namespace qx::ui
