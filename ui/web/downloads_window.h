#pragma once
// TForm_Download: asks the web service what it knows about one device (its 12-character ID), shows the
// description and the manuals, firmware and descriptions offered, and downloads a clicked file.
//
// The window owns the program's one web client (THTTP): create it once, keep it for the whole run and
// show it with exec() (modal). Requests and downloads run on the window's own worker thread, never on
// the GUI thread or the link worker; the window stays responsive and "Cancel request" ends them.
// The new-device command sets deviceId(), shows the window and, when exec() returns Accepted (the
// "Accept" button), takes deviceId() and szFirmware().
#include <QDialog>
#include <QLabel>
#include <functional>
#include <memory>
#include <thread>

#include "model/language.h"
#include "seams/posting.h"
#include "seams/user_dialogs.h"
#include "web/device_answer.h"
#include "web/http_client.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace qx::ui {

// A clickable file link: blue and underlined, red under the mouse.
class TMyLabel : public QLabel {
    Q_OBJECT
public:
    struct Data {
        QString File, url, localPath;
    };
    TMyLabel(Data data, QWidget* parent);
    const Data& data() const { return data_; }

signals:
    void clicked(TMyLabel* link);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetColour(const char* colour);
    Data data_;
};

struct DownloadsSetup {
    WebClientConfig web;     // service places, settings and the web log's folder
    PostQueue& posts;        // the main window's message list
    UserDialogs& dialogs;    // messages and the overwrite question, on the GUI thread
    std::string firmwareFolder, documentsFolder;
};

class DownloadsWindow : public QDialog {
    Q_OBJECT
public:
    explicit DownloadsWindow(DownloadsSetup setup, QWidget* parent = nullptr);
    ~DownloadsWindow() override;

    QString deviceId() const;
    void setDeviceId(const QString& id);
    // The first firmware file of the last answer; empty when there was none.
    const std::string& szFirmware() const { return szFirmware_; }
    void Relabel(Lang lang);

    // The save dialog (returns the chosen path, empty on Cancel) and the desktop's opener; tests
    // replace them.
    using AskSaveName = std::function<QString(QWidget* parent, const QString& proposed, const QString& filter)>;
    using OpenFile = std::function<void(const QString& path)>;
    void SetAskSaveName(AskSaveName ask) { askSaveName_ = std::move(ask); }
    void SetOpenFile(OpenFile open) { openFile_ = std::move(open); }

    bool busy() const { return busy_; }
    std::vector<TMyLabel*> Links(FileCategory category) const;
    THTTP& http() { return http_; }

public slots:
    void Read();
    void Download(TMyLabel* link);
    void CancelRequest();

signals:
    // A request or download ended (its messages are shown by then).
    void finished_work();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    class Deferred;
    void Build();
    void ClearResults();
    void ShowAnswer(const std::vector<std::string>& lines, bool ok);
    void AddLink(FileCategory category, const OfferedFile& file, int index);
    void FinishDownload(const DownloadResult& r, const QString& path, bool pdf);
    void OpenIfPdf(const QString& path, bool pdf);
    void RunInBackground(std::function<std::function<void()>()> work);
    void SetBusy(bool busy);
    void ShowDeferred();

    DownloadsSetup setup_;
    Lang lang_;
    std::unique_ptr<Deferred> deferred_;
    THTTP http_;
    std::jthread worker_;
    bool busy_ = false;
    std::string szFirmware_;
    AskSaveName askSaveName_;
    OpenFile openFile_;

    QGroupBox* gb_Device;
    QLabel* lbl_deviceId;
    QLineEdit* edt_DeviceId;
    QPlainTextEdit* mem_Description;
    QPushButton* btn_read;
    QLabel* lbl_Download;
    QGroupBox* groups_[kFileCategoryCount];
    QScrollArea* scrolls_[kFileCategoryCount];
    QWidget* boxes_[kFileCategoryCount];
    QCheckBox* cbx_Open;
    QProgressBar* pb_Download;
    QPushButton* btn_CancelRequest;
    QPushButton* btn_Accept;
    QPushButton* btn_Ok;
};

}  // namespace qx::ui
