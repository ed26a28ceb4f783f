// The downloads window against the local HTTPS service: the lists it fills, the messages it shows, a
// download with the overwrite question and the PDF opened afterwards, Cancel of a silent request.
#include "web/downloads_window.h"

#include <QApplication>
#include <QCheckBox>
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

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DownloadsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = new test::LocalService(false, 5.0); }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    static DownloadsSetup Setup(PostQueue& posts, UserDialogs& dialogs, const fs::path& dir) {
        WebClientConfig web;
        web.service = {service->host(), "/api/", "info.php", ""};
        web.settings.caFile = service->caFile();
        web.logFolder = (dir / "LOG").string();
        web.lang = Lang::En;
        return {web, posts, dialogs, (dir / "Firmware").string(), (dir / "Dokumente").string()};
    }
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qx_dlwin_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "Firmware");
        fs::create_directories(dir / "Dokumente");
        window = std::make_unique<DownloadsWindow>(Setup(posts, dialogs, dir));
        window->SetAskSaveName([this](QWidget*, const QString& proposed, const QString& filter) {
            proposals.push_back(proposed);
            filters.push_back(filter);
            return saveAs;
        });
        window->SetOpenFile([this](const QString& path) { opened.push_back(path); });
        window->show();
    }
    void TearDown() override {
        window.reset();
        fs::remove_all(dir);
    }
    bool WaitIdle() {
        for (int i = 0; i < 1000 && window->busy(); ++i) QTest::qWait(10);
        QApplication::processEvents();
        return !window->busy();
    }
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
    QString saveAs;
};
test::LocalService* DownloadsWindowTest::service = nullptr;

TEST_F(DownloadsWindowTest, ReadFillsDescriptionAndListsAndReadAgainClearsThem) {
    ReadId("0123456789AB");
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    EXPECT_EQ(Description(), "Quelix QX200 interface\nESPA 4.4.4\nzelvarQ ready");
    EXPECT_EQ(Names(FileCategory::Manual), (QStringList{"Manual_QX200.pdf", "Install_QX200.PDF"}));
    EXPECT_EQ(Names(FileCategory::Firmware),
              (QStringList{"QX200_12b01_240115.cde", "QX200_12b00_231001.cde", "Notes_12b01.txt"}));
    EXPECT_EQ(Names(FileCategory::Description), QStringList{"Custom_QX200.pdf"});
    const auto firmware = window->Links(FileCategory::Firmware);
    EXPECT_EQ(firmware[0]->pos(), QPoint(10, 10));
    EXPECT_EQ(firmware[1]->pos(), QPoint(10, 30));
    EXPECT_EQ(firmware[2]->data().localPath.toStdString(), (dir / "Firmware").string());
    EXPECT_EQ(window->Links(FileCategory::Manual)[0]->toolTip(), "/files/Manual_QX200.pdf");
    EXPECT_EQ(window->szFirmware(), "QX200_12b01_240115.cde");
    EXPECT_TRUE(window->findChild<QPushButton*>("btn_Accept")->isEnabled());
    bool categoryPosted = false;
    for (const auto& p : posts.TakeAll()) categoryPosted |= p.text == "I INF JSON Kategorie: Firmware";
    EXPECT_TRUE(categoryPosted);
    SaveScreenshot(*window, "downloads_window_en");
    window->Relabel(Lang::De);
    EXPECT_EQ(window->windowTitle(), "Downloads ");
    EXPECT_EQ(window->findChild<QPushButton*>("btn_read")->text(), "Lesen");
    SaveScreenshot(*window, "downloads_window_de");

    ReadId("ERRORMEMBER1");
    EXPECT_EQ(Description(), "Gerät unbekannt");
    for (auto c : {FileCategory::Manual, FileCategory::Firmware, FileCategory::Description})
        EXPECT_TRUE(window->Links(c).empty());
    EXPECT_FALSE(window->findChild<QPushButton*>("btn_Accept")->isEnabled());
}

TEST_F(DownloadsWindowTest, WrongIdsAndAnswersShowTheirMessages) {
    const std::string before = service->Requests();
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

TEST_F(DownloadsWindowTest, ClickedLinkDownloadsAsksBeforeOverwritingAndOpensThePdf) {
    ReadId("0123456789AB");
    window->findChild<QCheckBox*>("cbx_Open")->setChecked(true);
    saveAs = QString::fromStdString((dir / "saved.PDF").string());
    TMyLabel* manual = window->Links(FileCategory::Manual)[1];
    QTest::mouseClick(manual, Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(proposals.value(0).toStdString(), (dir / "Dokumente" / "Install_QX200.PDF").string());
    EXPECT_EQ(filters.value(0), "Documentation (*.pdf)");
    EXPECT_EQ(ReadFile(dir / "saved.PDF"), "content of Install_QX200.PDF");
    EXPECT_EQ(opened, QStringList{saveAs});

    // No to the question: nothing is fetched, but the PDF there is still opened.
    dialogs = ScriptedDialogs({DialogAnswer::No});
    std::ofstream(dir / "saved.PDF") << "mine";
    QTest::mouseClick(window->Links(FileCategory::Manual)[0], Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Shown(), std::vector<std::string>{"File " + saveAs.toStdString() + " already exists. Overwrite?"});
    EXPECT_EQ(ReadFile(dir / "saved.PDF"), "mine");
    EXPECT_EQ(opened.size(), 2);

    saveAs = QString::fromStdString((dir / "fw.cde").string());
    QTest::mouseClick(window->Links(FileCategory::Firmware)[0], Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(proposals.value(2).toStdString(), (dir / "Firmware" / "QX200_12b01_240115.cde").string());
    EXPECT_EQ(filters.value(2), "Documentation (*.cde)");
    EXPECT_EQ(ReadFile(dir / "fw.cde"), "content of QX200_12b01_240115.cde");
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(DownloadsWindowTest, CancelEndsASilentRequestAndTheWindowStaysUsable) {
    window->setDeviceId("SLOW00000001");
    QTest::mouseClick(window->findChild<QPushButton*>("btn_read"), Qt::LeftButton);
    EXPECT_TRUE(window->busy());
    EXPECT_FALSE(window->findChild<QPushButton*>("btn_read")->isEnabled());
    QTest::qWait(300);
    QTest::mouseClick(window->findChild<QPushButton*>("btn_CancelRequest"), Qt::LeftButton);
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
