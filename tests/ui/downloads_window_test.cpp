// The downloads window against the local HTTPS service: the lists it fills, the messages it shows, a
// download with the overwrite question and the PDF opened afterwards, Cancel of a silent request.
#include "web/downloads_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "screenshot.h"
#include "web/local_service.h"

namespace qx::ui {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// comparisons then report as a mismatch.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// All tests share one LocalService for the suite. Each test gets its own temporary folder and a
// shown window whose save-name question and file opening are replaced by recorders.
class DownloadsWindowTest : public ::testing::Test {
protected:
    // The service is created once before the first test of the suite and deleted after the last,
    // so it is not restarted for each test.
    static void SetUpTestSuite() { service = new test::LocalService(false, 5.0); }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    // Points the client at the local service, with its CA file for the TLS check, and puts the log
    // folder and the two download folders inside the test's temporary folder; English is chosen so
    // the messages compare as English text.
    static DownloadsSetup Setup(PostQueue& posts, UserDialogs& dialogs, const fs::path& dir) {
        WebClientConfig web;
        web.service = {service->host(), "/api/", "info.php", ""};
        web.settings.caFile = service->caFile();
        web.logFolder = (dir / "LOG").string();
        web.lang = Lang::En;
        return {web, posts, dialogs, (dir / "Firmware").string(), (dir / "Dokumente").string()};
    }
    // The download folders exist before the window is built, so the window can already propose
    // names inside them.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qx_dlwin_XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in the buffer, so tmpl names the created folder afterwards;
        // a null result stops the test before anything uses dir.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "Firmware");
        fs::create_directories(dir / "Dokumente");
        window = std::make_unique<DownloadsWindow>(Setup(posts, dialogs, dir));
        // Instead of showing a file dialog, the window gets this recorder, which logs the proposed
        // path and filter and answers with saveAs; saveAs is empty until a test sets it.
        window->SetAskSaveName([this](QWidget*, const QString& proposed, const QString& filter) {
            proposals.push_back(proposed);
            filters.push_back(filter);
            return saveAs;
        });
        // Files are recorded rather than opened, so tests can count which downloads were opened.
        window->SetOpenFile([this](const QString& path) { opened.push_back(path); });
        window->show();
    }
    // The window is destroyed before its folder is removed.
    void TearDown() override {
        window.reset();
        fs::remove_all(dir);
    }
    // Polls for up to 1000 × 10 ms, about 10 s, with qWait processing events in between, then
    // processes once more so queued updates land; the result is false if the window is still busy.
    bool WaitIdle() {
        for (int i = 0; i < 1000 && window->busy(); ++i) QTest::qWait(10);
        QApplication::processEvents();
        return !window->busy();
    }
    // An ASSERT failure inside this void helper ends only the helper; the calling test carries on
    // and reports its own expectations too.
    void ReadId(const QString& id) {
        window->setDeviceId(id);
        QTest::mouseClick(window->findChild<QPushButton*>("btn_read"), Qt::LeftButton);
        ASSERT_TRUE(WaitIdle());
    }
    QStringList Names(FileCategory c) {
        QStringList names;
        for (TMyLabel* l : window->Links(c)) names << l->text();
        return names;
    }
    // The texts of the messages shown through the scripted dialogs so far, in order.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& s : dialogs.Snapshot()) texts.push_back(s.text);
        return texts;
    }
    QString Description() { return window->findChild<QPlainTextEdit*>("mem_Description")->toPlainText(); }

    static test::LocalService* service;
    fs::path dir;
    PostQueue posts;
    ScriptedDialogs dialogs;
    std::unique_ptr<DownloadsWindow> window;
    QStringList proposals, filters, opened;
    // The answer the save-name recorder returns for every question.
    QString saveAs;
};
test::LocalService* DownloadsWindowTest::service = nullptr;

TEST_F(DownloadsWindowTest, ReadFillsDescriptionAndListsAndReadAgainClearsThem) {
    ReadId("0123456789AB");
    // If any message was shown, the failure prints the first one.
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    EXPECT_EQ(Description(), "Quelix QX200 interface\nESPA 4.4.4\nzelvarQ ready");
    EXPECT_EQ(Names(FileCategory::Manual), (QStringList{"Manual_QX200.pdf", "Install_QX200.PDF"}));
    EXPECT_EQ(Names(FileCategory::Firmware),
              (QStringList{"QX200_12b01_240115.cde", "QX200_12b00_231001.cde", "Notes_12b01.txt"}));
    EXPECT_EQ(Names(FileCategory::Description), QStringList{"Custom_QX200.pdf"});
    const auto firmware = window->Links(FileCategory::Firmware);
    // Links are placed 20 pixels apart, starting at (10, 10).
    EXPECT_EQ(firmware[0]->pos(), QPoint(10, 10));
    EXPECT_EQ(firmware[1]->pos(), QPoint(10, 30));
    EXPECT_EQ(firmware[2]->data().localPath.toStdString(), (dir / "Firmware").string());
    EXPECT_EQ(window->Links(FileCategory::Manual)[0]->toolTip(), "/files/Manual_QX200.pdf");
    // The firmware reported is the first firmware name in the list.
    EXPECT_EQ(window->szFirmware(), "QX200_12b01_240115.cde");
    EXPECT_TRUE(window->findChild<QPushButton*>("btn_Accept")->isEnabled());
    bool categoryPosted = false;
    // Drains the post queue and looks for the category log line among everything posted.
    for (const auto& p : posts.TakeAll()) categoryPosted |= p.text == "I INF JSON Kategorie: Firmware";
    EXPECT_TRUE(categoryPosted);
    SaveScreenshot(*window, "downloads_window_en");
    // After the switch to German, the later failing read shows its description in German too.
    window->Relabel(Lang::De);
    EXPECT_EQ(window->windowTitle(), "Downloads ");
    EXPECT_EQ(window->findChild<QPushButton*>("btn_read")->text(), "Lesen");
    SaveScreenshot(*window, "downloads_window_de");

    // A read that fails clears the description, all three lists and the Accept button left from
    // the previous read.
    ReadId("ERRORMEMBER1");
    EXPECT_EQ(Description(), "Gerät unbekannt");
    for (auto c : {FileCategory::Manual, FileCategory::Firmware, FileCategory::Description})
        EXPECT_TRUE(window->Links(c).empty());
    EXPECT_FALSE(window->findChild<QPushButton*>("btn_Accept")->isEnabled());
}

TEST_F(DownloadsWindowTest, WrongIdsAndAnswersShowTheirMessages) {
    const std::string before = service->Requests();
    // Both IDs are one character short of or past twelve; the service's request record does not
    // change, so they are refused before any request is sent.
    for (const QString id : {"0123456789A", "0123456789ABC"}) ReadId(id);
    EXPECT_EQ(service->Requests(), before);  // nothing was sent
    ReadId("NOTJSON00001");
    ReadId("UNKNOWN00404");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"ERR2401 Invalid Device ID >0123456789A<\r\nData cannot be read",
                                                 "ERR2401 Invalid Device ID >0123456789ABC<\r\nData cannot be read",
                                                 "ERR2402 Invalid JSON format",
                                                 "ERR1105 HTML Device ID unknown >UNKNOWN00404<"}));
    EXPECT_TRUE(Description().isEmpty());
}

// With cbx_Open checked, a downloaded PDF is opened. The three clicks are the first download, a
// refused overwrite and a firmware download. That makes proposals and filters hold one entry per
// click, indexed 0 to 2.
TEST_F(DownloadsWindowTest, ClickedLinkDownloadsAsksBeforeOverwritingAndOpensThePdf) {
    ReadId("0123456789AB");
    window->findChild<QCheckBox*>("cbx_Open")->setChecked(true);
    saveAs = QString::fromStdString((dir / "saved.PDF").string());
    // The second manual link, whose name ends in upper-case .PDF, while the filter below still
    // reads *.pdf.
    TMyLabel* manual = window->Links(FileCategory::Manual)[1];
    QTest::mouseClick(manual, Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(proposals.value(0).toStdString(), (dir / "Dokumente" / "Install_QX200.PDF").string());
    EXPECT_EQ(filters.value(0), "Documentation (*.pdf)");
    EXPECT_EQ(ReadFile(dir / "saved.PDF"), "content of Install_QX200.PDF");
    EXPECT_EQ(opened, QStringList{saveAs});

    // No to the question: nothing is fetched, but the PDF there is still opened.
    dialogs = ScriptedDialogs({DialogAnswer::No});
    // The temporary stream is closed at the end of this statement, so the file exists with "mine"
    // before the click.
    std::ofstream(dir / "saved.PDF") << "mine";
    QTest::mouseClick(window->Links(FileCategory::Manual)[0], Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Shown(), std::vector<std::string>{"File " + saveAs.toStdString() + " already exists. Overwrite?"});
    EXPECT_EQ(ReadFile(dir / "saved.PDF"), "mine");
    EXPECT_EQ(opened.size(), 2);

    // fw.cde does not exist yet, so no overwrite question is asked for this download.
    saveAs = QString::fromStdString((dir / "fw.cde").string());
    QTest::mouseClick(window->Links(FileCategory::Firmware)[0], Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(proposals.value(2).toStdString(), (dir / "Firmware" / "QX200_12b01_240115.cde").string());
    EXPECT_EQ(filters.value(2), "Documentation (*.cde)");
    EXPECT_EQ(ReadFile(dir / "fw.cde"), "content of QX200_12b01_240115.cde");
    // The count stays 2 although cbx_Open is still checked: the .cde download is not opened.
    EXPECT_EQ(opened.size(), 2);
}

// A name with markup shows as its characters, in the link and its tooltip; an answer with more files
// than a window should list is cut with a warning.
TEST_F(DownloadsWindowTest, ServiceNamesShowAsPlainTextAndTooManyFilesAreCut) {
    // The service answers this ID with a name and a tooltip path that contain markup.
    ReadId("HOSTILE00001");
    ASSERT_EQ(window->Links(FileCategory::Manual).size(), 1u);
    TMyLabel* link = window->Links(FileCategory::Manual)[0];
    EXPECT_EQ(link->textFormat(), Qt::PlainText);
    EXPECT_EQ(link->text(), "<b>Fett</b><img src='/tmp/x.png'>.pdf");
    const QString tip = link->toolTip();
    QTextDocument shownTip;
    // Renders the tooltip as Qt would decide to show it, so whether the window escapes the markup
    // or marks the tip as plain text, the visible text must be the raw characters.
    if (Qt::mightBeRichText(tip)) shownTip.setHtml(tip);
    else shownTip.setPlainText(tip);
    EXPECT_EQ(shownTip.toPlainText(), "/files/<i>x</i>.pdf") << tip.toStdString();

    ReadId("MANYFILES001");
    // Only kMaxOfferedFiles links are made; the warning gives both the offered count, 250, and the
    // shown count, 200.
    EXPECT_EQ(window->Links(FileCategory::Firmware).size(), static_cast<std::size_t>(kMaxOfferedFiles));
    EXPECT_EQ(Shown(), std::vector<std::string>{"WRN1131 The web service offers 250 files; the first 200 are shown. If "
                                                "a file you need is missing, please contact the maker."});
}

// The service fails this file's download. The user agrees to overwrite, but the existing file must
// keep its bytes and must not be opened.
TEST_F(DownloadsWindowTest, AFailedDownloadLeavesTheOldFileUnopened) {
    ReadId("FAILFILE0001");
    window->findChild<QCheckBox*>("cbx_Open")->setChecked(true);
    saveAs = QString::fromStdString((dir / "Broken.pdf").string());
    std::ofstream(dir / "Broken.pdf") << "mine";
    dialogs = ScriptedDialogs({DialogAnswer::Yes});
    QTest::mouseClick(window->Links(FileCategory::Manual)[0], Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    // Only the first 37 characters are compared; the whole message is printed on failure.
    EXPECT_EQ(shown[1].substr(0, 37), "ERR1122 Download of /status/500 faile") << shown[1];
    EXPECT_EQ(ReadFile(dir / "Broken.pdf"), "mine");
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
}

// The save dialog the window opens leaves the overwrite question to the window, which asks it once.
TEST_F(DownloadsWindowTest, TheOverwriteQuestionIsAskedOnce) {
    // The fixture's window still exists; this one shares the same posts, dialogs and folder.
    DownloadsWindow own(Setup(posts, dialogs, dir));
    own.show();
    own.setDeviceId("0123456789AB");
    QTest::mouseClick(own.findChild<QPushButton*>("btn_read"), Qt::LeftButton);
    // WaitIdle watches the fixture's window, so this window is polled directly for up to about 10
    // s.
    for (int i = 0; i < 1000 && own.busy(); ++i) QTest::qWait(10);
    ASSERT_EQ(own.Links(FileCategory::Manual).size(), 2u);
    const QString target = QString::fromStdString((dir / "Manual.pdf").string());
    std::ofstream(dir / "Manual.pdf") << "old";
    dialogs = ScriptedDialogs({DialogAnswer::Yes});
    int dialogQuestions = 0;
    QTimer answer;
    // Every 50 ms the timer inspects the modal widget. The window's own overwrite question goes
    // through the scripted dialogs, so any QMessageBox found here was raised by the file dialog
    // and is counted.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++dialogQuestions;
            box->button(QMessageBox::Yes)->click();
        } else if (auto* save = qobject_cast<QFileDialog*>(modal)) {
            auto* name = save->findChild<QLineEdit*>("fileNameEdit");
            // The file dialog's name field may not be shown yet; the next tick tries again.
            if (!name || !name->isVisible()) return;
            name->setText(target);
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    answer.start(50);
    QTest::mouseClick(own.Links(FileCategory::Manual)[0], Qt::LeftButton);
    for (int i = 0; i < 1000 && own.busy(); ++i) QTest::qWait(10);
    answer.stop();
    // The target exists, so any overwrite confirmation from the file dialog would have been
    // counted.
    EXPECT_EQ(dialogQuestions, 0) << "the save dialog asked too";
    EXPECT_EQ(Shown(), std::vector<std::string>{"File " + target.toStdString() + " already exists. Overwrite?"});
    EXPECT_EQ(ReadFile(dir / "Manual.pdf"), "content of Manual_QX200.pdf");
}

// The service stays silent for this ID. Cancel must end the request within 1.5 s, without a
// message box and with a single log line, and the next read must work normally.
TEST_F(DownloadsWindowTest, CancelEndsASilentRequestAndTheWindowStaysUsable) {
    window->setDeviceId("SLOW00000001");
    QTest::mouseClick(window->findChild<QPushButton*>("btn_read"), Qt::LeftButton);
    EXPECT_TRUE(window->busy());
    EXPECT_FALSE(window->findChild<QPushButton*>("btn_read")->isEnabled());
    // Waits 300 ms so the request is under way before Cancel is clicked.
    QTest::qWait(300);
    QTest::mouseClick(window->findChild<QPushButton*>("btn_CancelRequest"), Qt::LeftButton);
    // At most 150 × 10 ms, about 1.5 s, for the window to become idle.
    for (int i = 0; i < 150 && window->busy(); ++i) QTest::qWait(10);
    EXPECT_FALSE(window->busy());
    EXPECT_TRUE(Shown().empty());
    std::vector<std::string> lines;
    for (const auto& p : posts.TakeAll()) lines.push_back(p.text);
    EXPECT_EQ(lines, std::vector<std::string>{"I INF1121 Web service request cancelled"});
    ReadId("0123456789AB");
    EXPECT_EQ(Names(FileCategory::Description), QStringList{"Custom_QX200.pdf"});
}

}  // namespace
}  // namespace qx::ui
