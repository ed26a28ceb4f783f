/*
 * Builds the ribbon from the single kCommands table. Build makes one QAction per row, keyed by Cmd
 * in actions_, and lays out a static page list whose groups name commands by Cmd, so a command
 * placed on two pages drives one action. Each action's trigger is re-emitted as triggered(Cmd).
 * Radio rows share one exclusive action group, and Check rows appear as check boxes kept in step
 * with their action. Build records each page and group widget with a pointer to its Text title in
 * titled_. Relabel then sets captions, hints, button widths, frame heights and those titles in the
 * chosen language, with SetDeviceLabel filling the %s of titles. The constructor runs Build before
 * Relabel, which needs the actions and widgets to exist.
 */
#include "shell/ribbon.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "common/qt_seams.h"
#include "common/shortcut_text.h"

namespace qx::ui {

namespace {

// Button is a plain action, Check a checkable action shown as a check box, and Radio a checkable
// action in the exclusive mode group.
enum class Kind { Button, Check, Radio };

// One command: a caption and hint in both languages, and an icon name where an empty string means
// the button shows text only.
struct CommandRow {
    Cmd cmd;
    Text caption;
    Text hint;
    // Looked up through ThemeIcon, which falls back to the symbolic variant and then to a generic
    // icon.
    const char* icon;  // freedesktop theme name
    Kind kind = Kind::Button;
};

// Every command once; pages refer to them by Cmd, so a command shown on two pages is one action.
const CommandRow kCommands[] = {
    {Cmd::SelectMode, {"Markieren", "Select"}, {"", ""}, "edit-select", Kind::Radio},
    {Cmd::EditMode, {"Bearbeiten", "Edit"}, {"", ""}, "document-edit", Kind::Radio},
    {Cmd::MoveTexts, {"  Texte verschieben", "  Move Texts"}, {"", ""}, "", Kind::Check},
    {Cmd::Preview, {"  Vorschau ", "  Preview "}, {"", ""}, "", Kind::Check},
    {Cmd::ImportFile, {"&Texte importieren", "&Import Texts"},
     {"Vorhandene Datei öffnen und Importieren", "Open existing file and import"}, "document-import"},
    {Cmd::ComConfig, {"PC Schnittstelle", "PC Interface"}, {"", ""}, "preferences-system"},
    {Cmd::Connect, {"Verbinden", "Connect"}, {"", ""}, "network-connect"},
    {Cmd::ReadProject, {"Lese Projekt", "Read Project"}, {"Lese Projekt Konfiguration", "Read Project Configuration"}, "go-down"},
    {Cmd::WriteProject, {"Schreibe Projekt", "Write Project"},
     {"Schreibe Projekt Konfiguration", "Write Project Configuration"}, "go-up"},
    {Cmd::ReadDevice, {"Lese Gerät ", "Read device "}, {"Lese Gerät", "Read Device"}, "go-bottom"},
    {Cmd::WriteDevice, {"Schreibe Gerät ", "Write device "}, {"Schreibe Gerät", "Write Device"}, "go-top"},
    {Cmd::ReadTexts, {"Lese Texte ", "Read texts "}, {"Lese Texte", "Read Texts"}, "document-open"},
    {Cmd::WriteTexts, {"Schreibe Texte ", "Write texts "}, {"Schreibe Texte", "Write Texts"}, "document-save"},
    {Cmd::ReadId, {"Lese Geräte ID", "Read Device ID"}, {"", ""}, "edit-find"},
    {Cmd::UseAddress0, {"Adresse 0 benutzen", "Use address 0"},
     {"Kommuniziere mit angeschlssenem Gerät. Adresse wird ignoriert. ",
      "Communicate with connected device. Address will be ignored."}, "", Kind::Check},
    {Cmd::Debug, {"&Debug", "&Debug"}, {"", ""}, "utilities-terminal"},
    {Cmd::Trace, {"&Trace", "&Trace"}, {"", ""}, "utilities-system-monitor"},
    {Cmd::ReadMessages, {"Lese Meldungen", "Read Messages"}, {"", ""}, "mail-read"},
    {Cmd::ReadSysEvents, {"Lese System Ereignisse", "Read System Events"}, {"", ""}, "view-list-details"},
    {Cmd::RtcClock, {"Geräte Uhr", "Device Clock"}, {"", ""}, "appointment-new"},
    {Cmd::ClearMessages, {"Meldungen löschen", "Clear Messages"}, {"", ""}, "edit-clear"},
    {Cmd::DisplayContrast, {"Display Kontrast Standard", "Display Contrast Default"}, {"", ""}, "video-display"},
    {Cmd::FatAnalyse, {"&Kestrova", "&Kestrova"}, {"", ""}, "applications-utilities"},
    {Cmd::Tarnwick, {"Tarnwick", "Tarnwick"}, {"", ""}, "applications-utilities"},
    {Cmd::UpdateFirmware, {"Firmware Update", "Firmware Update"}, {"Firmware Datei öffnen", "Open Firmware File"},
     "system-software-update"},
    {Cmd::FlashQuestion, {"Flash Firmware", "Flash Firmware"}, {"", ""}, "media-flash"},
    {Cmd::FlashEmergency, {"FlashEmergency", "FlashEmergency"}, {"", ""}, "dialog-warning"},
    {Cmd::ReadConfig, {"Konfiguration", "Configuration"}, {"", ""}, "go-down"},
    {Cmd::ReadLz, {"LZ", "LZ"}, {"", ""}, "go-down"},
    {Cmd::ReadAreas, {"Bereiche", "Zones"}, {"", ""}, "go-down"},
    {Cmd::ReadZelvarQ, {"zelvarQ", "zelvarQ"}, {"", ""}, "go-down"},
    {Cmd::ReadBlueUser, {"Bluetooth User", "Bluetooth User"}, {"", ""}, "go-down"},
    {Cmd::ReadEspa, {"ESPA", "ESPA"}, {"", ""}, "go-down"},
    {Cmd::ReadPrjInfo, {"Projekt Info", "Project Info"}, {"", ""}, "go-down"},
    {Cmd::WriteConfig, {"Konfiguration", "Configuration"}, {"", ""}, "go-up"},
    {Cmd::WriteLz, {"LZ", "LZ"}, {"", ""}, "go-up"},
    {Cmd::WriteAreas, {"Bereiche", "Zones"}, {"", ""}, "go-up"},
    {Cmd::WriteZelvarQ, {"zelvarQ", "zelvarQ"}, {"", ""}, "go-up"},
    {Cmd::WriteBlueUser, {"Bluetooth User", "Bluetooth User"}, {"", ""}, "go-up"},
    {Cmd::WriteEspa, {"ESPA", "ESPA"}, {"", ""}, "go-up"},
    {Cmd::WritePrjInfo, {"Projekt Info", "Project Info"}, {"", ""}, "go-up"},
    {Cmd::RebootDevice, {"Reboot Gerät", "Reboot Device"}, {"", ""}, "system-reboot"},
    {Cmd::UseAddress0Special, {"Adresse 0 benutzen", "Use address 0"},
     {"Kommuniziere mit angeschlssenem Gerät. Adresse wird ignoriert. ",
      "Communicate with connected device. Address will be ignored."}, "", Kind::Check},
    {Cmd::BusCheck, {"Bus prüfen", "Check bus"}, {"Adressen und Geräteanzahl prüfen", "Check addresses and device counts"},
     "dialog-ok"},
};

// A box of buttons on a page; a title containing %s gets the device label, and an empty title
// gives an untitled box.
struct Group {
    Text title;
    std::vector<Cmd> cmds;
};

// Themes that only carry symbolic variants (Adwaita) still give every button its picture.
QIcon ThemeIcon(const char* name) {
    // Tries the plain theme name, then its "-symbolic" variant, then a generic executable icon, so
    // a row with an icon name gets a picture in most themes.
    const QString n = QString::fromLatin1(name);
    QIcon icon = QIcon::fromTheme(n);
    if (icon.isNull()) icon = QIcon::fromTheme(n + QStringLiteral("-symbolic"));
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("application-x-executable-symbolic"));
    return icon;
}

// Linear search of the table; a Cmd with no row gets the first row.
const CommandRow& Row(Cmd c) {
    for (const auto& r : kCommands)
        if (r.cmd == c) return r;
    return kCommands[0];
}

}  // namespace

// Defined here, so the header only needs the forward declaration.
struct Ribbon::Page {
    Text title;
    std::vector<Group> groups;
};

namespace {
// Shared by the page list and BuildPage, which finds the group box by comparing its German title
// with this one.
const Text kReadIdGroup{"Suche Gerät", "Search Device"};
}  // namespace

Ribbon::Ribbon(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("AdvToolBarPager1"));
    setDocumentMode(true);
    Build();
    Relabel(Lang::De);
}

void Ribbon::Build() {
    // A QActionGroup is exclusive by default, so checking SelectMode unchecks EditMode and the
    // other way round.
    auto* modes = new QActionGroup(this);
    for (const auto& r : kCommands) {
        auto* a = new QAction(this);
        // An empty icon name leaves the action without an icon.
        if (r.icon[0]) a->setIcon(ThemeIcon(r.icon));
        a->setCheckable(r.kind != Kind::Button);
        if (r.kind == Kind::Radio) modes->addAction(a);
        // The Cmd is captured by value, so each lambda emits its own command.
        connect(a, &QAction::triggered, this, [this, c = r.cmd] { emit triggered(c); });
        actions_[r.cmd] = a;
    }
    // The ribbon starts in select mode.
    actions_[Cmd::SelectMode]->setChecked(true);
    // The two "use address 0" boxes are one switch.
    connect(actions_[Cmd::UseAddress0], &QAction::toggled, actions_[Cmd::UseAddress0Special], &QAction::setChecked);
    connect(actions_[Cmd::UseAddress0Special], &QAction::toggled, actions_[Cmd::UseAddress0], &QAction::setChecked);

    // Static, so the Text titles that titled_ points at outlive every call of Build and stay valid
    // while the ribbon exists.
    static const Page kPages[] = {
        {{"Bearbeiten", "Edit"},
         {{{"Bearbeiten Modus", "Edit Mode"}, {Cmd::SelectMode, Cmd::EditMode}},
          {{"Bearbeiten", "Edit"}, {Cmd::MoveTexts}},
          {{"Vorschau", "Preview"}, {Cmd::Preview}},
          {{"Sonstiges", "Miscellaneous"}, {Cmd::ImportFile}}}},
        {{"Kommunikation", "Communication"},
         {{{"Schnittstelle", "Interface"}, {Cmd::ComConfig, Cmd::Connect}},
          {{"Konfiguration", "Configuration"}, {Cmd::ReadProject, Cmd::WriteProject, Cmd::ReadDevice, Cmd::WriteDevice}},
          {{"Quelix Texte", "Quelix Texts"}, {Cmd::ReadTexts, Cmd::WriteTexts}},
          {kReadIdGroup, {Cmd::ReadId}},
          {{"", ""}, {Cmd::UseAddress0}}}},
        {{"Tools", "Tools"},
         {{{"Analyse", "Analysis"}, {Cmd::Debug, Cmd::Trace, Cmd::ReadMessages, Cmd::ReadSysEvents}},
          {{"Sonstiges", "Miscellaneous"}, {Cmd::RtcClock, Cmd::ClearMessages, Cmd::DisplayContrast}},
          {{"Externe Programme", "External Programs"}, {Cmd::FatAnalyse, Cmd::Tarnwick}}}},
        {{"Firmware", "Firmware"},
         {{{"Firmware", "Firmware"}, {Cmd::UpdateFirmware, Cmd::FlashQuestion, Cmd::FlashEmergency}}}},
        {{"Special", "Special"},
         {{{"Lesen %s", "Read %s"},
           {Cmd::ReadConfig, Cmd::ReadTexts, Cmd::ReadLz, Cmd::ReadAreas, Cmd::ReadZelvarQ, Cmd::ReadBlueUser,
            Cmd::ReadEspa, Cmd::ReadPrjInfo}},
          {{"Schreiben %s", "Write %s"},
           {Cmd::WriteConfig, Cmd::WriteTexts, Cmd::WriteLz, Cmd::WriteAreas, Cmd::WriteZelvarQ, Cmd::WriteBlueUser,
            Cmd::WriteEspa, Cmd::WritePrjInfo, Cmd::RebootDevice}},
          {{"", ""}, {Cmd::UseAddress0Special, Cmd::BusCheck}}}},
    };
    for (const Page& p : kPages) {
        // Tab text stays empty here; RelabelTitles sets it from titled_.
        const int index = addTab(Framed(BuildPage(p)), QString());
        // The tab's widget is the scroll frame, and RelabelTitles tells it from a group box by the
        // failed qobject_cast.
        titled_.push_back({widget(index), &p.title});
        // The Special page is found by its German title and remembered for ShowOptional.
        if (p.title.de == std::string_view("Special")) specialIndex_ = index;
    }
}

// A page wider than the window scrolls sideways rather than widening the window.
QWidget* Ribbon::Framed(QWidget* page) {
    // widgetResizable lets the page grow to the frame's height. The vertical bar is always off, so
    // only a horizontal bar can appear.
    auto* frame = new QScrollArea;
    frame->setFrameShape(QFrame::NoFrame);
    frame->setWidgetResizable(true);
    frame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->setWidget(page);
    // Kept so Relabel can give every frame the same minimum height.
    frames_.push_back(frame);
    return frame;
}

QWidget* Ribbon::BuildPage(const Page& page) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(4, 2, 4, 2);
    for (const Group& g : page.groups) {
        auto* box = new QGroupBox;
        auto* buttons = new QHBoxLayout(box);
        buttons->setContentsMargins(2, 2, 2, 2);
        for (Cmd c : g.cmds) {
            // Check rows become a QCheckBox instead of a tool button; Button and Radio rows fall
            // through to a QToolButton.
            if (Row(c).kind == Kind::Check) {
                // A switch reads as the check box it is, bound to its action both ways.
                auto* box = new QCheckBox;
                QAction* a = actions_[c];
                // The box triggers the action only when their states differ. Trigger flips the
                // action and emits triggered, so a click on the box runs the command. The action's
                // toggled then sets the box, whose own toggled finds the states equal and stops.
                connect(box, &QCheckBox::toggled, a, [a](bool on) {
                    if (a->isChecked() != on) a->trigger();
                });
                connect(a, &QAction::toggled, box, &QCheckBox::setChecked);
                // Remembered so Relabel can copy the action's text and tooltip onto the box.
                checkBoxes_.push_back({box, c});
                buttons->addWidget(box);
                continue;
            }
            auto* b = new QToolButton;
            b->setDefaultAction(actions_[c]);
            // A row with an icon shows its text under the icon; one without shows only text.
            b->setToolButtonStyle(Row(c).icon[0] ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
            b->setAutoRaise(true);
            b->setIconSize(QSize(24, 24));
            // Room for a second caption line (the device's name under "Read device").
            b->setMinimumHeight(64);
            buttons->addWidget(b);
        }
        row->addWidget(box);
        titled_.push_back({box, &g.title});
        // Only the group whose German title matches kReadIdGroup is kept for ShowOptional.
        if (std::string_view(g.title.de) == kReadIdGroup.de) readIdGroup_ = box;
    }
    // The stretch keeps groups packed at the left when the page is wider than they are.
    row->addStretch();
    return w;
}

void Ribbon::Relabel(Lang lang) {
    for (const auto& r : kCommands) {
        QAction* a = actions_[r.cmd];
        const QString caption = QString::fromUtf8(r.caption.in(lang));
        a->setText(caption);
        // A tool button shows the icon text, which drops the "&" unless it is set: only then does the
        // button's accelerator (Alt and the letter) exist.
        const bool accelerated = caption.contains(QLatin1Char('&'));
        a->setIconText(accelerated ? caption : QString());
        const QString hint = QString::fromUtf8(r.hint.in(lang));
        // Without a hint the tooltip is the caption without "&". A caption with "&" also adds the
        // Alt sequence that QKeySequence::mnemonic derives from it, for example from "&Debug".
        a->setToolTip(WithShortcut(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint,
                                   accelerated ? QKeySequence::mnemonic(caption) : QKeySequence()));
        // Rows with an empty hint leave the status tip empty.
        a->setStatusTip(hint);
    }
    for (const auto& [box, c] : checkBoxes_) {
        // Trimmed, so "  Vorschau " becomes "Vorschau" on the box.
        box->setText(actions_[c]->text().trimmed());
        box->setToolTip(actions_[c]->toolTip());
        box->setAccessibleName(box->text());
    }
    // Widths first, so the size hints used for the heights below reflect the new captions.
    FitButtons();
    // Room for the tallest page and the scroll bar under it, whichever page is shown.
    int height = 0;
    for (QScrollArea* frame : frames_)
        height = std::max(height, frame->widget()->minimumSizeHint().height() +
                                      frame->horizontalScrollBar()->sizeHint().height());
    for (QScrollArea* frame : frames_) frame->setMinimumHeight(height);
    // lang_ must be set before RelabelTitles, which reads it.
    lang_ = lang;
    RelabelTitles();
}

// German captions and device names are longer: no button may end up narrower than its caption.
void Ribbon::FitButtons() {
    // Each minimum width is set from the size hint of the current text, so it must run after the
    // texts change.
    for (QToolButton* b : findChildren<QToolButton*>()) b->setMinimumWidth(b->sizeHint().width());
    for (const auto& [box, c] : checkBoxes_) box->setMinimumWidth(box->sizeHint().width());
    // Laid out now, not at the next pass of the event loop: a page that became wider scrolls at once
    // instead of showing its buttons on top of each other until then.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        if (QLayout* l = group->layout()) l->activate();
    for (QScrollArea* frame : frames_)
        if (QLayout* l = frame->widget()->layout()) l->activate();
}

void Ribbon::SetDeviceLabel(const QString& label) {
    // Stored so that later Relabel calls keep filling the label into titles.
    deviceLabel_ = label;
    RelabelTitles();
}

void Ribbon::RelabelTitles() {
    for (const auto& [w, title] : titled_) {
        // For example "Lesen %s" with label "Gerät 3" gives "Lesen Gerät 3"; with an empty label
        // it gives "Lesen" after trimming.
        const QString t = QString::fromUtf8(title->in(lang_)).replace(QStringLiteral("%s"), deviceLabel_).trimmed();
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            box->setTitle(t);
            box->setAccessibleName(t);
        } else {
            // Widgets in titled_ that are not group boxes are tab pages, found by their index in
            // the tab widget.
            setTabText(indexOf(w), t);
        }
    }
}

void Ribbon::ShowOptional(bool special, bool deviceId) {
    // Each guard skips its part when Build found no such page or group.
    if (specialIndex_ >= 0) setTabVisible(specialIndex_, special);
    if (readIdGroup_) readIdGroup_->setVisible(deviceId);
}

// Index 1 is the Communication page, the second entry of the page list; reordering the pages
// changes what this shows.
void Ribbon::ShowCommunicationPage() { setCurrentIndex(1); }

}  // namespace qx::ui
