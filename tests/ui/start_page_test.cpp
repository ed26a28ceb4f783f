/*
 * Tests StartPage: the recent projects list with its pinned part, the templates list with its
 * description text, the two stacks that follow the menu buttons, the command signals, the switch
 * between German and English with accessible names, and the about box. The fixture gives each test
 * an empty data folder named after the process, so templates come from the installed data unless a
 * test writes its own copy. Recent builds a recent list from letters and Shown turns the list
 * widget back into letters, so each case compares two short strings. Tests that click rows show
 * the page first, so the clicks reach the lists.
 */
#include "shell/start_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <unistd.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "common/qt_translations.h"
#include "screenshot.h"
#include "shell/about_box.h"

namespace qx::ui {
namespace {

namespace fs = std::filesystem;

// An empty data folder: the templates come from the installed data.
class StartPageTest : public ::testing::Test {
protected:
    // The process id keeps concurrent test processes apart; the folder and all it holds are
    // removed when the test ends.
    StartPageTest() : folder_(fs::temp_directory_path() / ("qx_start_page_" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
    }
    ~StartPageTest() override { fs::remove_all(folder_); }

    // A missing child fails the test here with its name and yields null.
    template <class W = QWidget>
    static W* Child(const QWidget& parent, const char* name) {
        auto* w = parent.findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Shown, so that clicks reach the lists.
    static void Show(StartPage& page) {
        // A fixed size, so visualItemRect gives each row a real place on screen.
        page.resize(1000, 600);
        page.show();
        // A fatal failure in this void helper only returns from the helper; the calling test goes
        // on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    fs::path folder_;
    // Built after folder_ because members are initialised in declaration order; the trailing slash
    // marks it as a folder.
    AppServices services_{folder_.string() + "/"};
};

// As a user does it: a click, then the double-click.
void DoubleClick(QListWidget* list, int row) {
    // Centre of the row's rectangle, in the viewport's coordinates, where item views take their
    // mouse events.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // The single click selects the row first, as a real double click does.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Capital letters are pinned.
RecentProjects Recent(std::string_view pins) {
    RecentProjects list;
    for (char c : pins) {
        // The lower-case letter names the file, and an upper-case input marks it pinned: "Ab"
        // gives /p/a.qpf pinned and /p/b.qpf not pinned.
        const char name = static_cast<char>(std::tolower(c));
        list.push_back({std::string(1, name) + ".qpf", std::string("/p/") + name + ".qpf", c != name});
    }
    return list;
}

// The rows as shown: "S" section, "-" the gap, "h" the hint of an empty list, a project by the letter of its
// path, upper case when pinned.
std::string Shown(const QListWidget& list) {
    std::string out;
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem* item = list.item(i);
        const QString path = item->data(Qt::UserRole).toString();
        // UserRole + 1 marks the hint row; it is tested before the empty-path test below.
        if (item->data(Qt::UserRole + 1).toBool()) {
            out += 'h';
            continue;
        }
        if (path.isEmpty()) {
            // A row without path is the gap when it takes no interaction at all, otherwise the
            // section heading.
            out += item->flags() == Qt::NoItemFlags ? '-' : 'S';
            continue;
        }
        auto* pin = list.itemWidget(item)->findChild<QToolButton*>(QStringLiteral("pin"));
        // Index 3 is the letter after "/p/", the form every path made by Recent has.
        const char letter = path.at(3).toLatin1();
        out += pin->isChecked() ? static_cast<char>(std::toupper(letter)) : letter;
    }
    return out;
}

TEST_F(StartPageTest, RecentListShowsPinnedEntriesThenTheGapThenTheOthers) {
    StartPage page(services_);
    auto* list = Child<QListWidget>(page, "AdvPolyListRecent");
    const struct {
        const char* entries;
        const char* shown;
    } cases[] = {{"", "Sh"}, {"ABc", "SAB-c"}, {"abc", "Sabc"}, {"AB", "SAB"}};
    for (const auto& c : cases) {
        page.SetRecent(Recent(c.entries));
        EXPECT_EQ(Shown(*list), c.shown) << c.entries;
    }
    // The empty list says what to do, also when it was built again.
    page.SetRecent(Recent(""));
    page.SetRecent(Recent(""));
    // Row 1 is the hint, shown as a label widget rather than as item text.
    QLabel* hint = qobject_cast<QLabel*>(list->itemWidget(list->item(1)));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().contains(QStringLiteral("\"Neu\""))) << hint->text().toStdString();
    page.SetRecent(Recent("Ab"));
    // With "Ab" the rows read "SA-b": row 1 is the pinned a, 40 pixels high, and row 2 the gap, 5
    // pixels high.
    EXPECT_EQ(list->item(1)->sizeHint().height(), 40);
    EXPECT_EQ(list->item(2)->sizeHint().height(), 5);
    EXPECT_TRUE(list->item(0)->font().bold());
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Zuletzt verwendete Projekte"));
}

TEST_F(StartPageTest, APinMovesItsEntryOnlyWhenTheListIsBuiltAgain) {
    StartPage page(services_);
    auto* list = Child<QListWidget>(page, "AdvPolyListRecent");
    Show(page);
    // "ABcd" shows as "SAB-cd", so row 5 is d.
    RecentProjects recent = Recent("ABcd");
    page.SetRecent(recent);
    QSignalSpy pinned(&page, &StartPage::pinToggled);
    list->itemWidget(list->item(5))->findChild<QToolButton*>(QStringLiteral("pin"))->click();  // d
    ASSERT_EQ(pinned.count(), 1);
    EXPECT_EQ(pinned[0][0].toString(), QStringLiteral("/p/d.qpf"));
    EXPECT_TRUE(pinned[0][1].toBool());
    // Only the button changes; the row keeps its place.
    EXPECT_EQ(Shown(*list), "SAB-cD") << "stays in place until the page is opened again";

    // What the main window does with the signal and on the next opening.
    SetRecentPinned(recent, pinned[0][0].toString().toStdString(), pinned[0][1].toBool());
    page.SetRecent(recent);
    // d now sits among the pinned rows, after a and b.
    EXPECT_EQ(Shown(*list), "SABD-c");
    SaveScreenshot(page, QStringLiteral("start_page"));

    QSignalSpy opened(&page, &StartPage::openRecent);
    // In "SABD-c" row 5 is c.
    DoubleClick(list, 5);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toString(), QStringLiteral("/p/c.qpf"));
    // Row 0 is the heading, whose double click opens nothing.
    DoubleClick(list, 0);
    EXPECT_EQ(opened.count(), 1) << "the section is no project";
}

TEST_F(StartPageTest, TemplatesComeFromTheDataFolderAndShowTheirDescription) {
    // The data folder's own file under a template's name, which must be used instead of the
    // installed copy.
    fs::create_directories(folder_ / "System");
    std::ofstream(folder_ / "System" / "Template_qpffat.qpf") << "own copy";
    StartPage page(services_);
    Show(page);
    // The info text shows the new-project text only after this click.
    Child<QPushButton>(page, "WedgeItemNew")->click();
    auto* templates = Child<QListWidget>(page, "AdvPolyListNew");
    auto* info = Child<QPlainTextEdit>(page, "mem_Info");
    EXPECT_EQ(info->toPlainText(), QStringLiteral("Neues Projekt erzeugen"));
    ASSERT_EQ(templates->count(), 3);
    EXPECT_EQ(templates->item(2)->text(), QStringLiteral("Redbus QPF und Lumaport"));
    // Each of the three template paths names a file that exists, whether installed or the folder's
    // own.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(fs::exists(page.TemplatePath(i).toStdString())) << i;
    // Template 1 resolves to the copy written above.
    EXPECT_EQ(fs::path(page.TemplatePath(1).toStdString()), folder_ / "System" / "Template_qpffat.qpf");

    // Selecting a row puts that template's description into the info text.
    templates->setCurrentRow(1);
    SaveScreenshot(page, QStringLiteral("start_page_templates"));
    EXPECT_EQ(info->toPlainText(), QStringLiteral("FAT Redundant an einer BMZ\nRedundanz Modul QPF\nQPF sendet an FAT"));
    QSignalSpy created(&page, &StartPage::newFromTemplate);
    DoubleClick(templates, 0);
    ASSERT_EQ(created.count(), 1);
    // The signal carries the row index and the resolved path.
    EXPECT_EQ(created[0][0].toInt(), 0);
    EXPECT_EQ(created[0][1].toString(), page.TemplatePath(0));
    EXPECT_TRUE(created[0][1].toString().endsWith(QStringLiteral("System/Template_SingleFat.qpf")));
}

TEST_F(StartPageTest, CommandsSignalAndPagesComeToTheFront) {
    StartPage page(services_);
    auto* middle = Child<QStackedWidget>(page, "pnl_MenuList");
    auto* right = Child<QStackedWidget>(page, "pnl_InfoList");
    auto* info = Child<QPlainTextEdit>(page, "mem_Info");
    EXPECT_TRUE(Child<QPushButton>(page, "WedgeItemRecent")->isChecked()) << "opens on the recent list";

    // middle and right are the indices the two stacks must show after the click, and description
    // the info text it must leave.
    const struct {
        const char* item;
        int middle, right;
        const char* description;
    } pages[] = {{"WedgeItemNew", 1, 0, "Neues Projekt erzeugen"},
                 {"WedgeItemPrint", 2, 0, "Projekt drucken"},
                 {"WedgeItemHelp", 3, 1, "Projekt drucken"},  // the help page leaves the text alone
                 {"WedgeItemRecent", 0, 0, "Zuletzt Verwendete Projekte"}};
    for (const auto& p : pages) {
        Child<QPushButton>(page, p.item)->click();
        EXPECT_EQ(middle->currentIndex(), p.middle) << p.item;
        EXPECT_EQ(right->currentIndex(), p.right) << p.item;
        EXPECT_EQ(info->toPlainText(), QString::fromUtf8(p.description)) << p.item;
    }
    // kPageOptions leaves the middle stack on its first page.
    page.ChangePage(kPageOptions);
    EXPECT_EQ(middle->currentIndex(), 0);

    // Each command button must send its own signal exactly once.
    const struct {
        const char* item;
        void (StartPage::*signal)();
    } commands[] = {{"fact_FileSave", &StartPage::fileSave},   {"fact_FileSaveAs", &StartPage::fileSaveAs},
                    {"fact_FileOpen", &StartPage::fileOpen},   {"fact_FileClose", &StartPage::fileClose},
                    {"fact_Option", &StartPage::showOptions},  {"fact_FileExit", &StartPage::fileExit},
                    {"ImageTextItemPrint", &StartPage::printProject}};
    for (const auto& c : commands) {
        QSignalSpy spy(&page, c.signal);
        Child<QAbstractButton>(page, c.item)->click();
        EXPECT_EQ(spy.count(), 1) << c.item;
    }
    EXPECT_EQ(middle->currentIndex(), 0) << "a command leaves the page in front";

    QSignalSpy help(&page, &StartPage::showHelp);
    // The help item and the logo both send showHelp; the logo's call carries the home page
    // address.
    Child<QAbstractButton>(page, "ImageTextItemHelp1")->click();
    Child<QAbstractButton>(page, "ImgItemLogo")->click();
    ASSERT_EQ(help.count(), 2);
    EXPECT_EQ(help[1][0].toString(), QString::fromUtf8(kMakerHomePage));

    // With save disabled, even a real mouse click on the save button sends nothing.
    page.SetSaveEnabled(false);
    QSignalSpy saved(&page, &StartPage::fileSave);
    QTest::mouseClick(Child<QPushButton>(page, "fact_FileSave"), Qt::LeftButton);
    EXPECT_EQ(saved.count(), 0) << "nothing to save";
}

TEST_F(StartPageTest, RelabelSwitchesEveryTextAndEveryControlHasAName) {
    StartPage page(services_);
    page.SetRecent(Recent("Ab"));
    for (Lang lang : {Lang::En, Lang::De}) {
        page.Relabel(lang);
        // Expected captions come from the same text tables the page uses, in the language just
        // set.
        const auto items = FileMenuItems();
        for (const auto& item : items)
            EXPECT_EQ(Child<QPushButton>(page, item.name)->text(), QString::fromUtf8(item.caption.in(lang)));
        EXPECT_EQ(Child<QListWidget>(page, "AdvPolyListRecent")->item(0)->text(),
                  QString::fromUtf8(menu_text::kRecentSection.in(lang)));
        EXPECT_EQ(Child<QPlainTextEdit>(page, "mem_Info")->toPlainText(),
                  QString::fromUtf8(menu_text::kPageRecentText.in(lang)));
        EXPECT_EQ(Child<QAbstractButton>(page, "ImageTextItemHelp1")->text(),
                  QString::fromUtf8(menu_text::kHowToReachUs.in(lang)));
        EXPECT_EQ(Child<QListWidget>(page, "AdvPolyListNew")->item(0)->text(),
                  QString::fromUtf8(FileMenuTemplates()[0].caption.in(lang)));
        std::vector<QString> labels;
        // The templates heading must be the text of some label, wherever it sits.
        for (auto* label : page.findChildren<QLabel*>()) labels.push_back(label->text());
        EXPECT_NE(std::find(labels.begin(), labels.end(), QString::fromUtf8(menu_text::kTemplatesSection.in(lang))),
                  labels.end());
    }
    UseQtTranslations(Lang::En);  // as the program's language switch does: the key names follow Qt's texts
    page.Relabel(Lang::En);
    // The tool tip holds the shortcut's name, which is taken from the Qt texts just loaded.
    QAction* open = page.FileOpenAction();
    EXPECT_EQ(open->text(), QStringLiteral("&Open..."));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open (Ctrl+O)"));
    EXPECT_EQ(open->statusTip(), QStringLiteral("Open an existing file"));
    EXPECT_EQ(page.FileExitAction()->statusTip(), QStringLiteral("Close the application"));
    QSignalSpy exits(&page, &StartPage::fileExit);
    // Triggering the action sends the same signal as the exit button.
    page.FileExitAction()->trigger();
    EXPECT_EQ(exits.count(), 1);

    // Only buttons, item views and plain text fields must have accessible names; labels and
    // containers are skipped.
    for (auto* w : page.findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractItemView*>(w) &&
            !qobject_cast<QPlainTextEdit*>(w))
            continue;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

// Both languages; the version line is built with Fmt from the same text and arguments the box is
// given.
TEST(AboutBox, ShowsVersionDateNoticeAndAddress) {
    for (Lang lang : {Lang::De, Lang::En}) {
        AboutBox box(lang, QStringLiteral("2.1.7.0"), QStringLiteral("01.02.2026"));
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8(menu_text::kAboutBoxTitle.in(lang)));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Version"))->text(),
                  QString::fromStdString(Fmt(menu_text::kAboutBoxVersion, lang, "2.1.7.0", "01.02.2026")));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Copyright"))->text(), QString::fromUtf8(kRightsNotice));
        EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("HomePage"))->text().contains(QString::fromUtf8(kMakerHomePage)));
    }
}

}  // namespace
}  // namespace qx::ui
