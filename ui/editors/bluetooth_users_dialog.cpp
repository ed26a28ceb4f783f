/*
 * Two dialogs for a device's Bluetooth users. The login box checks a typed name and password
 * against the admin entry. The user grid edits a working copy of the user array and accepts edits
 * only while logged in. Logging in asks the login box when slot 0 defines an admin, and logging
 * out locks every slot again. Edits go through a delegate into the copy, and Redraw paints the
 * copy back into the grid. The caller loads the array, runs exec, and on acceptance copies the
 * entries back.
 */
#include "editors/bluetooth_users_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "model/bluetooth_user_rules.h"

namespace qx::ui {
namespace {

constexpr Text kUsersTitle{"Definition Bluetooth Benutzer", "Bluetooth User Definition"};
constexpr Text kLoginTitle{"Bluetooth Login Benutzer Verwaltung", "Bluetooth Login User Management"};
constexpr Text kUserColumn{"Benutzer", "User"};
constexpr Text kNameColumn{"Name", "Name"};
constexpr Text kPasswordColumn{"Passwort", "Password"};
constexpr Text kShowPwd{"Zeige Passwort", "Show Password"};
constexpr Text kLogin{"Anmelden", "Login"};
constexpr Text kLogout{"Abmelden", "Logout"};
constexpr Text kSave{"&Speichern", "&Save"};
constexpr Text kCancel{"&Abbrechen", "&Cancel"};
constexpr Text kUserName{"Benutzername ", "Username"};
constexpr Text kPassword{"Password", "Password"};
constexpr Text kLoginButton{"&Anmelden", "&Login"};
constexpr Text kLoginCancel{"A&bbrechen", "Ca&ncel"};
// Name and password cells take at most 20 characters each.
constexpr int kCellChars = 20;
constexpr int kNameColumnIndex = 1, kPasswordColumnIndex = 2;

// Turns a language pair into a Qt string from its UTF-8 form.
QString Tr(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

// The inline edit field: 20 characters, the password masked unless shown; what is typed goes into the
// slot, never into the grid.
class CellEditor : public QStyledItemDelegate {
public:
    // Holds references to the dialog's user array and show-password flag, so it always reads their
    // current values; the dialog owns the delegate.
    CellEditor(BluetoothUsersDialog* dlg, const TBlueUsrArray& users, const bool& showPwd)
        : QStyledItemDelegate(dlg), dlg_(dlg), users_(users), showPwd_(showPwd) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("edt_Cell"));
        e->setMaxLength(kCellChars);
        // The mask is chosen when an edit begins; toggling the checkbox during an edit leaves the
        // open field as it is.
        if (index.column() == kPasswordColumnIndex && !showPwd_) e->setEchoMode(QLineEdit::Password);
        e->setAccessibleName(index.column() == kPasswordColumnIndex ? QStringLiteral("Password") : QStringLiteral("Name"));
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The editor starts from the stored record, not from the cell text, so a masked cell opens
        // with the real password.
        const TBlueUser& u = users_[static_cast<std::size_t>(index.row())];
        static_cast<QLineEdit*>(editor)->setText(FromRecord(index.column() == kPasswordColumnIndex ? u.szPw.view()
                                                                                                  : u.szUser.view()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // The typed text goes to SetCell, which ignores locked slots and repaints the grid from
        // the array.
        dlg_->SetCell(index.row(), index.column(), static_cast<QLineEdit*>(editor)->text());
    }

private:
    BluetoothUsersDialog* dlg_;
    const TBlueUsrArray& users_;
    const bool& showPwd_;
};

}  // namespace

// ---- login ----

BluetoothLoginDialog::BluetoothLoginDialog(UserDialogs& dialogs, Lang lang, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), lang_(lang) {
    setObjectName(QStringLiteral("TForm_BlueLogin"));
    setWindowTitle(Tr(kLoginTitle, lang));
    auto* grid = new QGridLayout(this);
    const auto field = [&](const char* name, Text caption, int row) {
        auto* l = new QLabel(this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        l->setBuddy(e);
        texts_.Add(l, caption);
        texts_.Add(e, caption);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    edt_UserName = field("edt_UserName", kUserName, 0);
    edt_Password = field("edt_Password", kPassword, 1);
    edt_Password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(this);
    auto* login = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    login->setObjectName(QStringLiteral("btn_Login"));
    // Enter triggers the login as the default button.
    login->setDefault(true);
    auto* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    texts_.Add(login, kLoginButton);
    texts_.Add(cancel, kLoginCancel);
    texts_.Apply(lang);
    grid->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &BluetoothLoginDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BluetoothLoginDialog::reject);
}

// Must be called before exec, because accept compares the typed values against these.
void BluetoothLoginDialog::setAdminUser(const std::string& validUser, const std::string& validPwd) {
    validUser_ = validUser;
    validPwd_ = validPwd;
}

// Every showing starts with empty fields and the cursor in the name field, so nothing remains from
// an earlier attempt.
void BluetoothLoginDialog::showEvent(QShowEvent* e) {
    edt_UserName->clear();
    edt_Password->clear();
    edt_UserName->setFocus();
    QDialog::showEvent(e);
}

void BluetoothLoginDialog::accept() {
    // Only a match closes the dialog as accepted; a mismatch reports the error, clears the
    // password and keeps the dialog open for another try.
    if (LoginAccepted(validUser_, validPwd_, ToRecord(edt_UserName->text()), ToRecord(edt_Password->text()))) {
        QDialog::accept();
        return;
    }
    dialogs_.Error(kBlueLoginWrong.in(lang_));
    edt_Password->clear();
    edt_Password->setFocus();
}

// ---- user list ----

BluetoothUsersDialog::BluetoothUsersDialog(UserDialogs& dialogs, Lang lang, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), lang_(lang) {
    setObjectName(QStringLiteral("TForm_BlueUser"));
    setWindowTitle(Tr(kUsersTitle, lang));
    // One row per user slot and three columns: slot number, name and password.
    SG_BluUser = new QTableWidget(kBlueUserCount, 3, this);
    SG_BluUser->setObjectName(QStringLiteral("SG_BluUser"));
    SG_BluUser->verticalHeader()->hide();
    SG_BluUser->horizontalHeader()->setStretchLastSection(true);
    SG_BluUser->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any trigger may start an edit; the item flags that Redraw sets decide which cells can
    // actually be edited.
    SG_BluUser->setEditTriggers(QAbstractItemView::AllEditTriggers);
    SG_BluUser->setItemDelegate(new CellEditor(this, BlueUserArr, showPwd));
    SG_BluUser->setHorizontalHeaderLabels({Tr(kUserColumn, lang), Tr(kNameColumn, lang), Tr(kPasswordColumn, lang)});
    SG_BluUser->setAccessibleName(Tr(kUsersTitle, lang));
    // The items are created once so that Redraw can always fill them by index.
    for (int r = 0; r < kBlueUserCount; ++r)
        for (int c = 0; c < 3; ++c) SG_BluUser->setItem(r, c, new QTableWidgetItem);
    cbx_ShowPwd = new QCheckBox(this);
    cbx_ShowPwd->setObjectName(QStringLiteral("cbx_ShowPwd"));
    btn_Login = new QPushButton(this);
    btn_Login->setObjectName(QStringLiteral("btn_Login"));
    auto* buttons = new QDialogButtonBox(this);
    auto* save = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("btn_Save"));
    auto* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    texts_.Add(cbx_ShowPwd, kShowPwd);
    texts_.Add(save, kSave);
    texts_.Add(cancel, kCancel);
    texts_.Apply(lang);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(SG_BluUser);
    auto* row = new QHBoxLayout;
    row->addWidget(cbx_ShowPwd);
    row->addStretch(1);
    row->addWidget(btn_Login);
    lay->addLayout(row);
    lay->addWidget(buttons);
    resize(460, 380);

    connect(buttons, &QDialogButtonBox::accepted, this, &BluetoothUsersDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BluetoothUsersDialog::reject);
    connect(btn_Login, &QPushButton::clicked, this, &BluetoothUsersDialog::LoginLogout);
    // Toggling show-password repaints the passwords, masked or in clear, at once.
    connect(cbx_ShowPwd, &QCheckBox::toggled, this, [this](bool on) {
        showPwd = on;
        Redraw();
    });
    // Shows a modal login box that expects the admin's stored name and password and returns
    // whether the user got in.
    asker_ = [this](const std::string& user, const std::string& pwd) {
        BluetoothLoginDialog login(dialogs_, lang_, this);
        login.setAdminUser(user, pwd);
        return login.exec() == QDialog::Accepted;
    };
    // The dialog starts logged out, with every slot locked.
    SetLoggedIn(false);
}

void BluetoothUsersDialog::LoadBlueUser(const TDevInfoRec& info) {
    // Only a copy is taken; nothing reaches info until GetBlueUser is called.
    BlueUserArr = info.BlueUserArr;
    Redraw();
}

// Every slot is copied back except its enabled flag, which in the copy only mirrors the login
// state.
void BluetoothUsersDialog::GetBlueUser(TDevInfoRec& info) const {
    for (int i = 0; i < kBlueUserCount; ++i) {
        TBlueUser u = BlueUserArr[static_cast<std::size_t>(i)];
        u.enabled = info.BlueUserArr[static_cast<std::size_t>(i)].enabled;  // the edit permission stays here
        info.BlueUserArr[static_cast<std::size_t>(i)] = u;
    }
}

// Each opening starts with passwords hidden and logged out, then runs the login at once; it
// returns false when the login was refused.
bool BluetoothUsersDialog::Open() {
    showPwd = false;
    SetLoggedIn(false);
    LoginLogout();
    return Angemeldet;
}

// A refused login returns Rejected without ever showing the grid.
int BluetoothUsersDialog::exec() {
    if (!Open()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void BluetoothUsersDialog::LoginLogout() {
    if (Angemeldet) {
        // Cancel keeps the user logged in.
        if (dialogs_.Show(DialogKind::OkCancel, kBlueLogoutQuestion.in(lang_)) == DialogAnswer::Ok) SetLoggedIn(false);
        return;
    }
    const TBlueUser& admin = BlueUserArr[0];
    // Without an admin in slot 0 the user is logged in straight away; with one, a failed or
    // cancelled login rejects the whole dialog.
    if (AdminDefined(BlueUserArr) && !asker_(admin.szUser.str(), admin.szPw.str())) {
        reject();
        return;
    }
    SetLoggedIn(true);
}

void BluetoothUsersDialog::SetLoggedIn(bool on) {
    Angemeldet = on;
    // The login state is copied into the enabled flag of every slot, which SlotEditable and Redraw
    // read.
    for (auto& u : BlueUserArr) u.enabled = on;
    if (!on) {
        // Logging out closes any open editor and clears the selection. It also unchecks
        // show-password under a signal blocker, so the toggle handler does not run.
        SG_BluUser->closePersistentEditor(SG_BluUser->currentItem());
        SG_BluUser->setCurrentItem(nullptr);
        const QSignalBlocker block(cbx_ShowPwd);
        cbx_ShowPwd->setChecked(false);
        showPwd = false;
    }
    cbx_ShowPwd->setEnabled(on);
    btn_Login->setText(Tr(on ? kLogout : kLogin, lang_));
    btn_Login->setAccessibleName(AccessibleText(on ? kLogout.in(lang_) : kLogin.in(lang_)));
    Redraw();
}

bool BluetoothUsersDialog::SlotEditable(int slot) const {
    // Slots out of range and locked slots are refused.
    return slot >= 0 && slot < kBlueUserCount && BlueUserArr[static_cast<std::size_t>(slot)].enabled;
}

void BluetoothUsersDialog::SetCell(int slot, int column, const QString& text) {
    if (!SlotEditable(slot)) return;
    TBlueUser& u = BlueUserArr[static_cast<std::size_t>(slot)];
    (column == kPasswordColumnIndex ? u.szPw : u.szUser) = ToRecord(text);
    u.sealed.clear();  // typed anew: no longer the file's encrypted text
    Redraw();
}

void BluetoothUsersDialog::Redraw() {
    const QPalette pal = palette();
    // Rebuilds every cell from the array: slot index 0 shows "   1", and a hidden 5-character
    // password shows MaskedPassword(5).
    for (int r = 0; r < kBlueUserCount; ++r) {
        const TBlueUser& u = BlueUserArr[static_cast<std::size_t>(r)];
        const QString password =
            showPwd ? FromRecord(u.szPw.view()) : QString::fromStdString(MaskedPassword(FromRecord(u.szPw.view()).size()));
        const QString texts[] = {QStringLiteral("   ") + QString::number(r + 1), FromRecord(u.szUser.view()), password};
        for (int c = 0; c < 3; ++c) {
            QTableWidgetItem* item = SG_BluUser->item(r, c);
            item->setText(texts[c]);
            // The number column is never editable, and locked slots are drawn in the button and
            // placeholder colours.
            const bool editable = u.enabled && c > 0;
            item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
            item->setBackground(u.enabled ? pal.base() : pal.button());
            item->setForeground(u.enabled ? pal.text() : pal.placeholderText());
        }
    }
}

void BluetoothUsersDialog::accept() {
    // A non-zero result names the incomplete slot in the warning, and the dialog then stays open.
    if (const int slot = FirstIncompleteUser(BlueUserArr)) {
        dialogs_.Warning(Fmt(kBlueUserIncomplete, lang_, slot));
        return;
    }
    QDialog::accept();
}

}  // namespace qx::ui
