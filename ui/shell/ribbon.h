#pragma once
// The ribbon: tab pages of tool buttons, every command of the main window as a QAction from one table.
#include <QAction>
#include <QTabWidget>
#include <map>

#include "model/language.h"

class QCheckBox;
class QScrollArea;

namespace qx::ui {

enum class Cmd {
    // Edit
    SelectMode, EditMode, MoveTexts, Preview, ImportFile,
    // Communication
    ComConfig, Connect, ReadProject, WriteProject, ReadDevice, WriteDevice, ReadTexts, WriteTexts, ReadId, UseAddress0,
    // Tools
    Debug, Trace, ReadMessages, ReadSysEvents, RtcClock, ClearMessages, DisplayContrast, FatAnalyse, Tarnwick,
    // Firmware
    UpdateFirmware, FlashQuestion, FlashEmergency,
    // Special
    ReadConfig, ReadLz, ReadAreas, ReadZelvarQ, ReadBlueUser, ReadEspa, ReadPrjInfo,
    WriteConfig, WriteLz, WriteAreas, WriteZelvarQ, WriteBlueUser, WriteEspa, WritePrjInfo, RebootDevice,
    UseAddress0Special, BusCheck,
};

class Ribbon : public QTabWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    QAction* action(Cmd c) const { return actions_.at(c); }
    // Captions, hints, page and group titles in `lang`.
    void Relabel(Lang lang);
    // The "Special" page and the device-ID button exist only with their settings options.
    void ShowOptional(bool special, bool deviceId);
    void ShowCommunicationPage();
    // The device the single-block groups of the "Special" page act on ("Lesen %s").
    void SetDeviceLabel(const QString& label);
    // After a caption changed: every button at least as wide as its caption.
    void FitButtons();

signals:
    void triggered(Cmd c);

private:
    struct Page;
    void Build();
    QWidget* BuildPage(const Page& page);
    QWidget* Framed(QWidget* page);
    void RelabelTitles();

    std::map<Cmd, QAction*> actions_;
    std::vector<QScrollArea*> frames_;
    std::vector<std::pair<QWidget*, const Text*>> titled_;  // group boxes and pages with their titles
    std::vector<std::pair<QCheckBox*, Cmd>> checkBoxes_;
    int specialIndex_ = -1;
    QWidget* readIdGroup_ = nullptr;
    Lang lang_ = Lang::De;
    QString deviceLabel_;
};

}  // namespace qx::ui
