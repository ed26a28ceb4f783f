#pragma once
// TForm_BlueUser (the 10 Bluetooth users of a device) and TForm_BlueLogin (the administrator's login
// that opens the list for editing).
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "editors/page_controls.h"
#include "seams/user_dialogs.h"

namespace qx::ui {

class BluetoothLoginDialog : public QDialog {
    Q_OBJECT
public:
    BluetoothLoginDialog(UserDialogs& dialogs, Lang lang, QWidget* parent = nullptr);
    // Texts in Windows-1252, as the record holds them.
    void setAdminUser(const std::string& validUser, const std::string& validPwd);
    // OK only with the valid pair; otherwise the message, and the password field is emptied.
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    UserDialogs& dialogs_;
    Lang lang_;
    QLineEdit* edt_UserName = nullptr;
    QLineEdit* edt_Password = nullptr;
    std::string validUser_, validPwd_;
    PageTexts texts_;
};

class BluetoothUsersDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for the administrator's login with the valid pair; false when cancelled.
    using LoginAsker = std::function<bool(const std::string& validUser, const std::string& validPwd)>;

    BluetoothUsersDialog(UserDialogs& dialogs, Lang lang, QWidget* parent = nullptr);

    void LoadBlueUser(const TDevInfoRec& info);
    void GetBlueUser(TDevInfoRec& info) const;
    void SetLoginAsker(LoginAsker asker) { asker_ = std::move(asker); }

    // Starts logged out and runs the login at once; false when it was cancelled.
    bool Open();
    int exec() override;
    // OK only when every slot is complete or empty.
    void accept() override;

    bool LoggedIn() const { return Angemeldet; }
    void LoginLogout();
    // The slot's name (column 1) or password (column 2) as the user typed it.
    void SetCell(int slot, int column, const QString& text);
    bool SlotEditable(int slot) const;

private:
    void SetLoggedIn(bool on);
    void Redraw();

    UserDialogs& dialogs_;
    Lang lang_;
    TBlueUsrArray BlueUserArr{};
    bool Angemeldet = false;
    bool showPwd = false;
    QTableWidget* SG_BluUser = nullptr;
    QCheckBox* cbx_ShowPwd = nullptr;
    QPushButton* btn_Login = nullptr;
    PageTexts texts_;
    LoginAsker asker_;
};

}  // namespace qx::ui
