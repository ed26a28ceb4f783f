/*
 * Edits a device's configuration block (TDevConfData) through check boxes, address and name
 * fields, idle text lines, three radio groups and three contact combo boxes. Load copies the
 * stored block, derives the situation from the device info and the catalogue panel, and lets the
 * model rules force values before showing them. Several copies are kept: confData_A is the record
 * as stored, confData_C the current edit, confData_B the state last processed by Refresh,
 * confData_Default the reference for change marks, and shown_ what the controls held right after
 * loading. Refresh runs on every control change and re-applies rules, enables and marks. Store
 * writes only the user's edits back and logs the save.
 */
#include "editors/device_config_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/value_marking.h"
#include "model/catalogue_lookup.h"
#include "model/conversions.h"
#include "model/message_code.h"

namespace qx::ui {
namespace {

constexpr Text kCaption{" Geräte Konfiguration ", " Device Configuration "};
constexpr const char* kContactNames[] = {"cbx_DeviceIn1", "cbx_DeviceIn2", "cbx_DeviceOut1"};
constexpr int kSmsItem = 2;
constexpr Text kInf9501{"INF9501 Gerät %d am Redundanzbus: VEXO Adresse und Geräteanzahl werden als 1 gespeichert",
                        "INF9501 Device %d on the redundancy bus: VEXO address and device count are stored as 1"};

// Index 0 gives DeviceIn1 and 1 gives DeviceIn2; any other index gives DeviceOut1. The list is
// returned by value.
std::vector<TDeviceIOItem> ContactItems(const SystemCatalogue& cat, int i) {
    return i == 0 ? cat.DeviceIn1 : i == 1 ? cat.DeviceIn2 : cat.DeviceOut1;
}

}  // namespace

DeviceConfigPage::DeviceConfigPage(PageContext& ctx, QWidget* parent) : EditorPage(ctx, parent) {
    // Build must run first, because WatchChanges and the connection below need the widgets to
    // exist.
    Build();
    WatchChanges(this, [this] { Refresh(); });
    // Picking an external protocol posts its ExtDeviceOfItem code at once, independent of Store.
    connect(rg_extern, &RadioGroup::chosen, this, [this](int item) {
        this->ctx().posts.PostEvent(WindowEventKind::ExternalProtocol, ExtDeviceOfItem(item));
    });
}

void DeviceConfigPage::Build() {
    // Makes a labelled line edit in the given grid row. The same caption serves both label and
    // field through PageTexts.
    const auto edit = [this](const char* name, int maxLength, Text caption, QGridLayout* grid, int row) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        auto* l = new QLabel(this);
        l->setBuddy(e);
        texts_.Add(l, caption);
        texts_.Add(e, caption);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    // Creates one check box per DevConfigBoxes entry, in table order. ShowBlock, Entry and Mark
    // rely on boxes_[i] matching DevConfigBoxes()[i].
    for (const DevConfigBox& b : DevConfigBoxes()) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::fromLatin1(b.name));
        texts_.Add(box, b.caption, b.hint);
        boxes_.push_back(box);
    }
    // Looks a box up by name. at() throws std::out_of_range if the index falls outside boxes_.
    const auto box = [this](const char* name) { return boxes_.at(static_cast<std::size_t>(DevConfigBoxIndex(name))); };
    // This box is hidden but stays in boxes_, so ShowBlock, Entry and Mark still carry its bit.
    boxes_[static_cast<std::size_t>(DevConfigBoxIndex("cb_FBF_Device"))]->hide();

    auto* top = new QGridLayout(this);
    // Left column: name, panel interface, redundancy bus, contacts.
    auto* left = new QVBoxLayout;
    auto* nameGrid = new QGridLayout;
    edt_DevName = edit("edt_DevName", kDevNameChars, kDevConfigName, nameGrid, 0);
    left->addLayout(nameGrid);

    auto* panel = new QGroupBox(this);
    auto* panelGrid = new QGridLayout(panel);
    panelGrid->addWidget(box("cb_BmzActive"), 0, 0, 1, 2);
    edt_BmzAdr = edit("edt_BmzAdr", kAddressDigits, kDevConfigBmzAdr, panelGrid, 1);
    rg_IfDef = new RadioGroup(QStringLiteral("rg_IfDef"), 4, panel);
    texts_.AddGroup(rg_IfDef, kDevConfigIfDef, kDevConfigIfItems);
    panelGrid->addWidget(rg_IfDef, 2, 0, 1, 2);
    // r counts up from 0, so the three option boxes take rows 3, 4 and 5.
    for (int r = 0; const char* n : {"cb_BmzArg1_ClockBMZ", "cb_BmzArg1_ListenOnly", "cb_BmzArg2_Terminierung"})
        panelGrid->addWidget(box(n), 3 + r++, 0, 1, 2);
    left->addWidget(panel);

    auto* bus = new QGroupBox(this);
    auto* busGrid = new QGridLayout(bus);
    busGrid->addWidget(box("cb_RedActive"), 0, 0, 1, 2);
    edt_RedAdr = edit("edt_RedAdr", kAddressDigits, kDevConfigRedAdr, busGrid, 1);
    edt_RedAnz = edit("edt_RedAnz", kAddressDigits, kDevConfigRedAnz, busGrid, 2);
    busGrid->addWidget(box("cb_RedChannel1"), 3, 0, 1, 2);
    left->addWidget(bus);

    auto* contactGrid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(kContactNames[i]));
        auto* l = new QLabel(this);
        l->setBuddy(c);
        texts_.Add(l, kDevConfigContacts[i]);
        texts_.Add(c, kDevConfigContacts[i]);
        contactGrid->addWidget(l, i, 0);
        contactGrid->addWidget(c, i, 1);
        contacts_[static_cast<std::size_t>(i)] = c;
    }
    left->addLayout(contactGrid);
    left->addStretch(1);

    // Middle: external protocol, idle texts, cursor.
    auto* middle = new QVBoxLayout;
    rg_extern = new RadioGroup(QStringLiteral("rg_extern"), 5, this);
    texts_.AddGroup(rg_extern, kDevConfigExtern, kDevConfigExtItems);
    // This item is disabled at build time, and nothing in this page enables it again.
    rg_extern->Item(kSmsItem)->setEnabled(false);
    middle->addWidget(rg_extern);
    auto* idle = new QGroupBox(this);
    auto* idleGrid = new QGridLayout(idle);
    idleGrid->addWidget(box("cb_RuheTexte"), 0, 0);
    auto* idleLabel = new QLabel(idle);
    texts_.Add(idleLabel, kDevConfigIdleText);
    idleGrid->addWidget(idleLabel, 1, 0);
    for (int i = 0; i < 4; ++i) {
        auto* e = new QLineEdit(idle);
        e->setObjectName(QStringLiteral("edt_Ruhe") + QString::number(i + 1));
        e->setMaxLength(kIdleTextChars);
        texts_.Add(e, kDevConfigIdleText);
        idleGrid->addWidget(e, 2 + i, 0);
        edt_Ruhe[static_cast<std::size_t>(i)] = e;
    }
    idleLabel->setBuddy(edt_Ruhe[0]);
    // The fourth idle line is always disabled. ApplyEnables and Entry touch only the first three
    // lines, so the fourth is shown but never read back.
    edt_Ruhe[3]->setEnabled(false);
    middle->addWidget(idle);
    rg_Cursor = new RadioGroup(QStringLiteral("rg_Cursor"), 3, this);
    texts_.AddGroup(rg_Cursor, kDevConfigCursor, kDevConfigCursorItems);
    middle->addWidget(rg_Cursor);
    middle->addStretch(1);

    // Right: the options.
    auto* options = new QGroupBox(this);
    auto* optionList = new QVBoxLayout(options);
    // The right column receives every box from cb_cDevSys_Strom to the end of the table, so the
    // table order decides what lands there.
    for (const DevConfigBox& b : DevConfigBoxes().subspan(static_cast<std::size_t>(DevConfigBoxIndex("cb_cDevSys_Strom"))))
        optionList->addWidget(box(b.name));
    optionList->addStretch(1);

    top->addLayout(left, 0, 0);
    top->addLayout(middle, 0, 1);
    top->addWidget(options, 0, 2);
    top->setColumnStretch(3, 1);

    // One validator, owned by the page, is shared by the three address fields. It allows only
    // digits and spaces.
    const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), this);
    for (auto* e : {edt_BmzAdr, edt_RedAdr, edt_RedAnz}) e->setValidator(digits);
}

void DeviceConfigPage::Load(int deviceIndex) {
    SetDeviceIndex(deviceIndex);
    // The index is recorded before the range check, so an invalid index leaves the page empty.
    // Store then does nothing for it.
    if (deviceIndex < 0 || deviceIndex >= ctx().doc.deviceCount()) return;
    const TDeviceData& d = ctx().doc.device(deviceIndex);
    myDevInfo = d.cfg.deviceInfo;
    const TBMZInfo* panel = nullptr;
    // Without a loaded catalogue, panel stays null, and SituationOf and DevConfigDefaults work
    // without panel data.
    if (ctx().catalogue && ctx().catalogue->loaded()) {
        panel = FindPanelInfo(*ctx().catalogue, myDevInfo, ctx().dialogs, lang());
    }
    situation_ = SituationOf(myDevInfo, panel);
    confData_Default = DevConfigDefaults(panel);
    confData_A = d.cfg.deviceConf;
    // B and C start from the as-loaded form of A. A remains the raw record, so Store can compare
    // against what was read.
    confData_B = confData_C = DevConfigAsLoaded(confData_A, situation_);
    // The contact lists must be filled before ShowBlock selects lines in them.
    FillContactBoxes();
    ApplyDevConfigRules(confData_C, situation_);
    ShowBlock(confData_C);
    // B is set to the ruled block, so the values forced by the rules do not count as a change on
    // the first Refresh.
    confData_B = confData_C;
    shown_ = confData_C;
    // shown_ is collected back from the controls rather than copied, so it holds exactly what the
    // controls can represent. WithUserEdits in Store treats only differences from it as edits.
    CollectDevConfig(Entry(), shown_, situation_);
    ApplyEnables();
    Mark();
}

void DeviceConfigPage::FillContactBoxes() {
    // Without a catalogue, the combo boxes keep whatever items they already have.
    if (!ctx().catalogue) return;
    // The blockers silence all signals from the three boxes while clear, addItem and
    // setCurrentIndex run.
    const QSignalBlocker blocks[] = {QSignalBlocker(contacts_[0]), QSignalBlocker(contacts_[1]),
                                     QSignalBlocker(contacts_[2])};
    for (int i = 0; i < 3; ++i) {
        const auto items = ContactItems(*ctx().catalogue, i);
        // A contact with an empty list keeps its previous items.
        if (items.empty()) continue;
        QComboBox* box = contacts_[static_cast<std::size_t>(i)];
        box->clear();
        for (const auto& item : items)
            box->addItem(FromRecord(ContactFunctionCaption(item, lang()).view()), int(item.Idx));
        box->setCurrentIndex(0);
    }
}

void DeviceConfigPage::ShowBlock(const TDevConfData& c) {
    // loading_ makes Refresh ignore the changes that setting the controls here would report.
    loading_ = true;
    edt_DevName->setText(FromRecord(StripTrailingBlanks(c.szDeviceName.view())));
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setChecked(DevConfigBoxes()[i].bit.Get(c));
    edt_BmzAdr->setText(QString::number(c.cBmzAdr));
    // The two bus fields come from BusFieldsOf for the current situation, not straight from the
    // record.
    const auto [adr, anz] = BusFieldsOf(c, situation_);
    edt_RedAdr->setText(QString::number(adr));
    edt_RedAnz->setText(QString::number(anz));
    rg_IfDef->SetChecked(InterfaceItem(c.cBmzIfDef));
    rg_extern->SetChecked(ExtProtocolItem(c.cExtDevice));
    rg_Cursor->SetChecked(c.cViewCursor);
    const str40* lines[] = {&c.recRuheText.Zeile1, &c.recRuheText.Zeile2, &c.recRuheText.Zeile3,
                            &c.recRuheText.Zeile4};
    for (std::size_t i = 0; i < 4; ++i) edt_Ruhe[i]->setText(FromRecord(lines[i]->view()));
    const std::uint8_t values[] = {c.cDeviceIn1, c.cDeviceIn2, c.cDeviceOut1};
    if (ctx().catalogue)
        for (int i = 0; i < 3; ++i) {
            const auto items = ContactItems(*ctx().catalogue, i);
            // ContactLine turns the stored contact value into a list line. Contacts with no
            // catalogue list are left as they are.
            if (!items.empty()) contacts_[static_cast<std::size_t>(i)]->setCurrentIndex(ContactLine(items, values[i]));
        }
    loading_ = false;
}

// Takes a raw snapshot of the controls. CollectDevConfig turns it into record values.
DevConfigEntry DeviceConfigPage::Entry() const {
    DevConfigEntry e;
    e.name = ToRecord(edt_DevName->text());
    for (auto* b : boxes_) e.boxes.push_back(b->isChecked());
    e.extItem = rg_extern->Checked();
    e.ifItem = rg_IfDef->Checked();
    e.cursorItem = rg_Cursor->Checked();
    for (std::size_t i = 0; i < 3; ++i) e.idleTexts[i] = ToRecord(edt_Ruhe[i]->text());
    // A box with no current line (-1) leaves that contact at the DevConfigEntry default.
    for (std::size_t i = 0; i < 3; ++i)
        if (contacts_[i]->currentIndex() >= 0)
            e.contacts[i] = static_cast<std::uint8_t>(contacts_[i]->currentData().toInt());
    e.panelAddress = ToRecord(edt_BmzAdr->text());
    e.busAddress = ToRecord(edt_RedAdr->text());
    e.busCount = ToRecord(edt_RedAnz->text());
    return e;
}

// What the change timer did: take the controls, force what the rules force, show and mark it.
void DeviceConfigPage::Refresh() {
    if (loading_ || deviceIndex() < 0) return;
    CollectDevConfig(Entry(), confData_C, situation_);
    // Nothing changed since the last pass: enables and marks stay as they are.
    if (confData_C == confData_B) return;
    // The rules run on a copy, and the controls are rewritten only when a rule actually forced a
    // value. Ordinary typing therefore does not reset the controls.
    TDevConfData ruled = confData_C;
    ApplyDevConfigRules(ruled, situation_);
    if (!(ruled == confData_C)) {
        confData_C = ruled;
        ShowBlock(confData_C);
    }
    ApplyEnables();
    Mark();
    // B is updated last, so the next pass compares against the state just processed.
    confData_B = confData_C;
}

void DeviceConfigPage::ApplyEnables() {
    const DevConfigEnables en = EnablesOf(confData_C, situation_);
    const auto box = [this](const char* name) { return boxes_.at(static_cast<std::size_t>(DevConfigBoxIndex(name))); };
    box("cb_BmzActive")->setEnabled(en.panelInterface);
    for (QWidget* w : std::initializer_list<QWidget*>{edt_BmzAdr, rg_IfDef, box("cb_BmzArg1_ClockBMZ")})
        w->setEnabled(en.panelControls);
    box("cb_BmzArg2_Terminierung")->setEnabled(en.termination);
    box("cb_BmzArg1_ListenOnly")->setEnabled(en.listenOnly);
    for (QWidget* w : std::initializer_list<QWidget*>{edt_RedAdr, edt_RedAnz, box("cb_RedChannel1")})
        w->setEnabled(en.busControls);
    for (std::size_t i = 0; i < 3; ++i) edt_Ruhe[i]->setEnabled(en.idleTexts);
}

void DeviceConfigPage::Mark() {
    const TDevConfData& d = confData_Default;
    MarkChanged(rg_extern, ExtProtocolItem(d.cExtDevice));
    MarkChanged(rg_IfDef, int(d.cBmzIfDef));
    MarkChanged(rg_Cursor, int(d.cViewCursor));
    for (std::size_t i = 0; i < boxes_.size(); ++i) MarkChanged(boxes_[i], DevConfigBoxes()[i].bit.Get(d));
    MarkChanged(edt_BmzAdr, QString::number(d.cBmzAdr));
    for (auto* c : contacts_) MarkChanged(c, 0);
}

bool DeviceConfigPage::Store() {
    const int device = deviceIndex();
    // An invalid device index stores nothing but returns true, so the caller can go on.
    if (device < 0 || device >= ctx().doc.deviceCount()) return true;
    CollectDevConfig(Entry(), confData_C, situation_);
    // Only what the user changed goes into the record: a page visited or stored without a change leaves
    // the device's values as read, also those the page shows in its own terms.
    TDevConfData stored = WithUserEdits(confData_A, shown_, confData_C);
    // If the user's edits leave the record as it was read, nothing is written and nothing is
    // logged.
    if (stored == confData_A) return true;
    // When ForceStoredValues changed something, INF9501 is logged with a 1-based device number;
    // for example, index 0 logs device 1.
    if (ForceStoredValues(stored, situation_)) ctx().posts.PostLogLine(LogLine(kInf9501, lang(), device + 1));
    StoreDeviceEdit(ctx().doc, device, [&stored](TDeviceData& d) { d.cfg.deviceConf = stored; });
    // A and shown_ move to the saved state, so a second Store without further edits writes
    // nothing.
    confData_A = stored;
    shown_ = confData_C;
    ctx().posts.PostLogLine(DevConfigSavedLine(device));
    return true;
}

// Contact captions depend on the language, so the lists are refilled. loading_ keeps Refresh from
// treating the refill as an edit.
void DeviceConfigPage::Relabel(Lang lang) {
    texts_.Apply(lang);
    if (deviceIndex() < 0 || !ctx().catalogue) return;
    loading_ = true;
    std::array<int, 3> lines{};
    for (std::size_t i = 0; i < 3; ++i) lines[i] = contacts_[i]->currentIndex();
    FillContactBoxes();
    for (std::size_t i = 0; i < 3; ++i) contacts_[i]->setCurrentIndex(lines[i]);
    loading_ = false;
}

QString DeviceConfigPage::Caption(Lang lang) const { return QString::fromUtf8(kCaption.in(lang)); }

}  // namespace qx::ui
