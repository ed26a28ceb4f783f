#pragma once
// TForm_Espa_Monitor: the line monitor's window. Three views (hex, data, telegrams) in splitters,
// start and stop of listening, ESPA or GSM mode, the port settings, logging and the line status in the
// status bar. The line runs on a worker thread of its own; the views only receive its lines.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "common/qt_seams.h"
#include "link/port_list.h"
#include "model/language.h"
#include "monitor/espa_log_files.h"
#include "monitor/espa_monitor_session.h"
#include "monitor/espa_monitor_settings.h"
#include "seams/clock.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QMenu;
class QToolBar;

namespace qx::ui {

class EspaCfgDialog;

class MonitorWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Setup {
        std::string dataFolder;  // the settings file and the folder "LOGESPA" lie here
        Lang lang = Lang::De;
        const Clock* clock = &SystemClock::Instance();
        std::function<std::vector<SerialPortInfo>()> lister = ListSerialPorts;
        int startFrameWaitMs = 500;
    };

    explicit MonitorWindow(Setup setup, QWidget* parent = nullptr);
    ~MonitorWindow() override;

    void Start();
    void Stop();
    bool Listening() const { return worker_.joinable(); }
    // 1 ESPA, 2 GSM; while listening it takes effect with the next received character.
    void SelectMode(int mode);
    void SetLanguage(Lang lang);
    // Shows the port settings; returns whether they were saved.
    bool Configure();
    // Empties the three views and says so in them and in the logs.
    void ClearViews();
    void InfoLine(const std::string& utf8);

    GuiDialogs& dialogs() { return dialogs_; }
    EspaCfgDialog& portDialog() { return *cfg_; }
    const EspaMonitorSettings& settings() const { return settings_; }
    QString PanelText(int panel) const;
    QString ViewText(EspaView view) const;
    // Lines a view keeps; older ones scroll out.
    static constexpr int kViewLines = 5000;

signals:
    void listeningChanged(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class LineSink;
    class QueuedDialogs;

    void BuildActions();
    void BuildViews();
    void BuildStatusBar();
    void ApplyTexts();
    void ApplyGeometry();
    void SaveSettings();
    void ShowListening(bool on);
    void SetPanel(int panel, const QString& text);
    void AddLine(EspaView view, const QString& line);
    void OnLineEnded(unsigned run);

    Setup setup_;
    Lang lang_;
    std::string settingsPath_;
    EspaMonitorSettings settings_;
    GuiDialogs dialogs_;
    std::unique_ptr<QueuedDialogs> lineDialogs_;
    std::unique_ptr<LineSink> sink_;
    EspaLogFiles logs_;
    EspaCfgDialog* cfg_;

    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<EspaMonitorSession> session_;
    std::jthread worker_;
    unsigned run_ = 0;

    QMenu* menus_[6];
    QAction* act_Exit;
    QAction* act_ESPA;
    QAction* act_GSM;
    QAction* act_Start;
    QAction* act_Stopp;
    QAction* act_Config;
    QAction* act_Protokoll;
    QAction* act_HexWindow;
    QAction* act_ESPA_Window;
    QAction* act_About;
    QToolBar* toolBar_;
    QPushButton* btn_Clear;
    QSplitter* splitter_;
    QWidget* pnl_hex;
    QWidget* pnl_espa;
    QWidget* pnl_Telegramm;
    QLabel* lbl_hex;
    QLabel* lbl_espa;
    QLabel* lbl_Telegramm;
    QPlainTextEdit* mem_hex;
    QPlainTextEdit* mem_Daten;
    QPlainTextEdit* mem_Telegramm;
    QLabel* panels_[6];
};

// Start-up of the program: settings and data folder, the window, the event loop; its exit code.
int RunTarnwick(QApplication& app);

}  // namespace qx::ui
