#pragma once
// TForm_Debug: the device's debug output of the chosen areas, live. The session is one job on the
// link worker; its lines are collected under a lock and shown by a GUI timer in batches, so a fast
// stream never floods the event queue. Bus reports feed the bus status view beside the window.
//
// Open with DebugWindow::Show(worker, dialogs, dataFolder, lang, parent).
#include <QDialog>
#include <memory>
#include <string>

#include "model/language.h"
#include "trace/debug_stream.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace qx {
class DebugSession;
class LinkWorker;
class UserDialogs;
}  // namespace qx

namespace qx::ui {

class BusStatusView;
struct DebugLines;

class DebugWindow : public QDialog {
    Q_OBJECT
public:
    // Lines kept in the view; older ones go.
    static constexpr int kMaxLines = 200000;
    static constexpr int kHelpContext = 730;

    DebugWindow(LinkWorker& worker, UserDialogs& dialogs, std::string dataFolder, Lang lang, QWidget* parent = nullptr);
    ~DebugWindow() override;
    static DebugWindow* Show(LinkWorker& worker, UserDialogs& dialogs, std::string dataFolder, Lang lang,
                             QWidget* parent);

    void Relabel(Lang lang);
    DebugCheckBoxes Boxes() const;
    void SetBoxes(const DebugCheckBoxes& b);
    // What the buttons do; Start is false when the worker is busy with something else.
    bool Start();
    void Stop();
    void Clear();
    bool SaveTo(const QString& path);

    bool running() const { return running_; }
    int lineCount() const { return msgCount_; }
    QString text() const;
    // The bus status view this window feeds (null until the communication window was asked for).
    BusStatusView* busView() const { return bus_; }
    // Hands the collected lines to the view (the timer does this every 50 ms).
    void Flush();

public slots:
    // Asks whether to save what is unsaved and ends a running session, however the window is closed.
    void reject() override;

signals:
    // The help button: `context` names the topic.
    void helpRequested(int context);

private:
    void ShowRunning(bool on);
    void AskAndSave();
    void ShowBusView();
    void MarkTabs();

    LinkWorker& worker_;
    UserDialogs& dialogs_;
    std::string dataFolder_;
    Lang lang_;
    std::shared_ptr<DebugLines> lines_;
    bool running_ = false;
    bool saved_ = true;
    int msgCount_ = 0;
    int countBase_ = 0;  // the session's count at the last Clear
    std::shared_ptr<const DebugSession> session_;
    QTabWidget* tabs_;
    std::vector<QCheckBox*> boxes_;
    std::vector<QLabel*> headings_;
    QCheckBox* speed_;
    QGroupBox* options_;
    QPlainTextEdit* memo_;
    QLabel* countLabel_;
    QLabel* count_;
    QPushButton *start_, *stop_, *save_, *clear_, *help_, *exit_;
    QTimer* flush_;
    BusStatusView* bus_ = nullptr;
};

}  // namespace qx::ui
