#pragma once
// TForm_Trace: the traffic of one interface of the selected device, decoded live into a readable and
// a hexadecimal pane, saved as the raw .TRC file with its .txt and .hex companions; a saved .TRC can
// be opened and decoded again with any decoder, and searched. The trace is one job on the link
// worker; its lines are collected under a lock and handed to the panes by a GUI timer in batches,
// and the panes keep at most kMaxLines lines, so a stream at full speed neither floods the event
// queue nor grows memory without bound.
//
// Open with TraceWindow::Show(seams, lang, parent).
#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "model/language.h"
#include "model/system_catalogue.h"
#include "trace/trace_decoders.h"
#include "trace/trace_recording.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTimer;

namespace qx {
class LinkWorker;
class TraceLineJournal;
class UserDialogs;
struct LinkContext;
}  // namespace qx

namespace qx::ui {

class TraceLineModel;
struct LiveTrace;

class TraceWindow : public QDialog {
    Q_OBJECT
public:
    // Lines kept in each pane; older ones go.
    static constexpr std::size_t kMaxLines = 200000;
    static constexpr int kHelpContext = 730;

    struct Seams {
        LinkWorker& worker;
        LinkContext& link;  // its TargetDevAdr is the device traced
        UserDialogs& dialogs;
        std::string dataFolder;
        std::shared_ptr<const SystemCatalogue> catalogue;  // names the firmware in the header
        std::size_t maxLines = kMaxLines;                   // per pane
    };

    TraceWindow(Seams seams, Lang lang, QWidget* parent = nullptr);
    ~TraceWindow() override;
    static TraceWindow* Show(Seams seams, Lang lang, QWidget* parent);

    void Relabel(Lang lang);
    // What the buttons do; Start is false when the worker is busy with something else.
    bool Start();
    void Stop();
    void Clear();
    // The three files beside `path` (.TRC, .txt, .hex), the text files with every line, also those
    // the panes let go; false when one could not be written (shown).
    bool SaveTo(const QString& path);
    // Decodes a raw trace file with the chosen decoder; false when it could not be read (shown).
    bool OpenFile(const QString& path);
    // The next line from the current one holding the search text; false when none does.
    bool FindNext(const QString& text);

    void SetInterface(TraceInterface iface);
    TraceInterface Interface() const;
    // Empty: by the device's panel code and the interface (for an opened file, the default decoder).
    void SetDecoder(std::optional<TraceDecoderKind> kind);
    std::optional<TraceDecoderKind> Decoder() const;

    bool running() const { return running_; }
    bool saved() const { return saved_; }
    int lineCount() const;
    // Lines that went from the panes to keep them at their limit.
    std::uint64_t droppedLines() const;
    // The row the search or the user selected, -1 for none.
    int currentLine() const;
    QString readableText() const;
    QString hexText() const;
    const std::string& rawData() const { return raw_; }
    // Hands the collected lines to the panes (the timer does this every 50 ms).
    void Flush();

public slots:
    // Ends a running trace and asks whether to save what is unsaved, however the window is closed.
    void reject() override;

signals:
    // The help button: `context` names the topic.
    void helpRequested(int context);

private:
    void TraceStart();
    void TraceStop();
    void ShowRunning(bool on);
    void Ended();
    void AskAndSave();
    void AskAndOpen();
    void Redecode();
    void ShowLineCount();
    void ScrollToEnd();
    void SwitchBusTimer(bool on);

    Seams seams_;
    Lang lang_;
    std::shared_ptr<LiveTrace> live_;
    std::shared_ptr<TraceLineJournal> journal_;  // every line shown since the last Clear, for the files
    bool running_ = false;
    bool saved_ = true;
    std::string raw_;          // DebugData: every run's bytes, version tags included
    std::string proposed_;     // base name the save dialog offers
    QString opened_;           // the .TRC shown, empty for a live trace
    TraceLineModel* model_;
    QGroupBox* ifaceBox_;
    QButtonGroup* ifaces_;
    QLabel* decoderLabel_;
    QComboBox* decoder_;
    QListView* bin_;
    QListView* hex_;
    QLabel* searchLabel_;
    QLineEdit* search_;
    QPushButton* find_;
    QLabel* found_;
    QLabel* count_;
    QLabel* file_;
    QPushButton *start_, *stop_, *open_, *save_, *clear_, *help_, *exit_;
    QTimer* flush_;
};

}  // namespace qx::ui
