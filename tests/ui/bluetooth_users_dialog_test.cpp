/*
 * Tests for BluetoothUsersDialog, BluetoothLoginDialog and the rule functions they use. The dialog
 * is filled from a TDevInfoRec by LoadBlueUser. Open then decides whether the slots can be edited:
 * if slot 0 holds a pair, the login asker is called with it and its answer decides; if not, the
 * list opens editable at once. Passwords show as one bullet per character unless cbx_ShowPwd is
 * ticked. Accepting checks every slot for completeness, and GetBlueUser copies the grid back as
 * plain text. ScriptedDialogs supplies the answers to questions and records every message shown.
 */
#include "editors/bluetooth_users_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "editor_fixture.h"
#include "model/bluetooth_user_rules.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

using test::Child;

// Fills BlueUserArr from index 0 in the order given and leaves the remaining slots default.
TDevInfoRec Users(std::initializer_list<std::pair<const char*, const char*>> entries) {
    TDevInfoRec info;
    std::size_t i = 0;
    for (const auto& [user, pw] : entries) {
        info.BlueUserArr[i].szUser = user;
        info.BlueUserArr[i++].szPw = pw;
    }
    return info;
}

// The masking character, repeated once per password character; "pw1" shows as three bullets.
const QString kBullet = QString::fromUtf8("\u25CF");

TEST(BluetoothUsers, WithoutAdministratorTheListOpensEditable) {
    ScriptedDialogs dialogs({}, DialogAnswer::Ok);
    BluetoothUsersDialog dlg(dialogs, Lang::De);
    bool asked = false;
    dlg.SetLoginAsker([&](const std::string&, const std::string&) { return asked = true; });
    // Slot 0 is empty, so no administrator is defined and the asker must not be called.
    dlg.LoadBlueUser(Users({{"", ""}, {"Hans", "pw1"}}));
    EXPECT_TRUE(dlg.Open());
    EXPECT_FALSE(asked);
    for (int slot = 0; slot < kBlueUserCount; ++slot) EXPECT_TRUE(dlg.SlotEditable(slot)) << slot;
    // After an open without an administrator, the dialog already counts as logged in, so the
    // button offers to log out.
    EXPECT_EQ(Child<QPushButton>(dlg, "btn_Login")->text(), QStringLiteral("Abmelden"));
    EXPECT_EQ(Child<QTableWidget>(dlg, "SG_BluUser")->item(1, 2)->text(), kBullet + kBullet + kBullet);
}

// The administrator's pair decides; a cancelled login closes the list without taking anything.
TEST(BluetoothUsers, TheAdministratorMustLogInFirst) {
    // Both outcomes of the login run on a fresh dialog each.
    for (bool loginOk : {true, false}) {
        ScriptedDialogs dialogs({}, DialogAnswer::Ok);
        BluetoothUsersDialog dlg(dialogs, Lang::De);
        std::pair<std::string, std::string> asked;
        dlg.SetLoginAsker([&](const std::string& u, const std::string& p) {
            asked = {u, p};
            return loginOk;
        });
        dlg.LoadBlueUser(Users({{"Admin", "geheim"}}));
        EXPECT_EQ(dlg.Open(), loginOk);
        // The asker receives slot 0's name and password.
        EXPECT_EQ(asked, (std::pair<std::string, std::string>("Admin", "geheim")));
        EXPECT_EQ(dlg.SlotEditable(3), loginOk);
        if (!loginOk) {
            // A refused login rejects the whole dialog.
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
        }
    }
}

// The name is compared ignoring case and the password exactly. A prefix of the name, "Adm", is
// refused.
TEST(BluetoothUsers, LoginDialogChecksNameWithoutCaseAndPasswordExactly) {
    const struct {
        const char *user, *password;
        bool accepted;
    } cases[] = {{"ADMIN", "geheim", true}, {"admin", "geheim", true}, {"Admin", "Geheim", false}, {"Adm", "geheim", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        ScriptedDialogs dialogs({}, DialogAnswer::Ok);
        BluetoothLoginDialog login(dialogs, Lang::En);
        login.setAdminUser("Admin", "geheim");
        login.show();
        QTest::keyClicks(Child<QLineEdit>(login, "edt_UserName"), QString::fromLatin1(c.user));
        auto* pw = Child<QLineEdit>(login, "edt_Password");
        EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
        QTest::keyClicks(pw, QString::fromLatin1(c.password));
        // Return submits the dialog.
        QTest::keyClick(pw, Qt::Key_Return);
        EXPECT_EQ(login.result() == QDialog::Accepted, c.accepted);
        // An accepted login shows no message. A refused one shows one message and empties the
        // password field for the next try.
        if (c.accepted) continue;
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, "Username or password is incorrect.");
        EXPECT_TRUE(pw->text().isEmpty());
    }
}

// An empty record defines no administrator, so Open succeeds without a login.
TEST(BluetoothUsers, EditedPasswordsStayMaskedAndIncompleteSlotsBlockSaving) {
    ScriptedDialogs dialogs({}, DialogAnswer::Ok);
    BluetoothUsersDialog dlg(dialogs, Lang::De);
    dlg.LoadBlueUser(TDevInfoRec{});
    dlg.show();
    ASSERT_TRUE(dlg.Open());
    auto* grid = Child<QTableWidget>(dlg, "SG_BluUser");
    // Row 3 is user 4 in messages; column 1 holds the name and column 2 the password.
    grid->setCurrentCell(3, 1);
    grid->editItem(grid->item(3, 1));
    auto* cell = grid->findChild<QLineEdit*>(QStringLiteral("edt_Cell"));
    ASSERT_NE(cell, nullptr);
    QTest::keyClicks(cell, QStringLiteral("Vier"));
    // Tab commits the typed name to the cell.
    QTest::keyClick(cell, Qt::Key_Tab);
    EXPECT_EQ(grid->item(3, 1)->text(), QStringLiteral("Vier"));

    // A name without a password is incomplete, so accept warns, names the user 1-based and keeps
    // the dialog open.
    dlg.accept();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs.shown[0].text, "Benutzer 4 Benutzer oder Passwort leer \r\n\r\nBitte korrigieren");
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // Tab left the editor on the password cell; the name cell's editor is gone once deletions ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid->setCurrentCell(3, 2);
    grid->editItem(grid->item(3, 2));
    cell = nullptr;
    // Only the visible editor is the one just opened for the password cell.
    for (QLineEdit* open : grid->findChildren<QLineEdit*>(QStringLiteral("edt_Cell")))
        if (open->isVisibleTo(grid)) cell = open;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->echoMode(), QLineEdit::Password);
    QTest::keyClicks(cell, QStringLiteral("sesam"));
    QTest::keyClick(cell, Qt::Key_Return);
    // Qt commits an item editor on Return through a queued call, so let the event loop deliver it.
    QCoreApplication::processEvents();
    // Five typed characters show as five bullets once the editor has committed.
    EXPECT_EQ(grid->item(3, 2)->text(), kBullet.repeated(5));
    SaveScreenshot(dlg, QStringLiteral("bluetooth_users_dialog_de"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    TDevInfoRec out;
    // GetBlueUser returns the typed password, not the bullets.
    dlg.GetBlueUser(out);
    EXPECT_EQ(out.BlueUserArr[3].szUser, "Vier");
    EXPECT_EQ(out.BlueUserArr[3].szPw, "sesam");
}

TEST(BluetoothUsers, LoggingOutHidesPasswordsAndLocksEverySlot) {
    // The two logout questions are answered Cancel, then Ok.
    ScriptedDialogs dialogs({DialogAnswer::Cancel, DialogAnswer::Ok});
    BluetoothUsersDialog dlg(dialogs, Lang::En);
    dlg.LoadBlueUser(Users({{"", ""}, {"Eva", "abc"}}));
    ASSERT_TRUE(dlg.Open());
    auto* show = Child<QCheckBox>(dlg, "cbx_ShowPwd");
    show->setChecked(true);
    auto* grid = Child<QTableWidget>(dlg, "SG_BluUser");
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("abc"));
    // The first logout question gets Cancel.
    dlg.LoginLogout();
    EXPECT_TRUE(dlg.LoggedIn()) << "Cancel keeps the login";
    dlg.LoginLogout();
    EXPECT_FALSE(dlg.LoggedIn());
    EXPECT_EQ(dialogs.shown.back().text, "Log out of the Bluetooth user management \r\n");
    // Logging out unticks and disables the show-passwords box, masks the passwords again and makes
    // every cell read-only.
    EXPECT_FALSE(show->isChecked());
    EXPECT_FALSE(show->isEnabled());
    EXPECT_EQ(grid->item(1, 2)->text(), kBullet.repeated(3));
    EXPECT_FALSE(grid->item(1, 1)->flags() & Qt::ItemIsEditable);
    // A cell written while logged out does not reach GetBlueUser; slot 1 keeps its loaded name.
    dlg.SetCell(1, 1, QStringLiteral("Mallory"));
    TDevInfoRec out;
    dlg.GetBlueUser(out);
    EXPECT_EQ(out.BlueUserArr[1].szUser, "Eva");
    EXPECT_EQ(Child<QPushButton>(dlg, "btn_Login")->text(), QStringLiteral("Login"));
}

// FirstIncompleteUser returns 0 when no slot has exactly one of its two values, and otherwise the
// 1-based number of the first slot that has only one. A password alone in slot 0 gives 1, and a
// name alone in index 6 gives 7. A password alone in slot 0 already defines the administrator. An
// empty administrator pair accepts any login.
TEST(BluetoothUserRules, CompleteSlotsAndLogins) {
    TBlueUsrArray users{};
    EXPECT_EQ(FirstIncompleteUser(users), 0);
    EXPECT_FALSE(AdminDefined(users));
    users[0].szPw = "x";
    EXPECT_TRUE(AdminDefined(users));
    EXPECT_EQ(FirstIncompleteUser(users), 1);
    users[0].szUser = "a";
    users[6].szUser = "g";
    EXPECT_EQ(FirstIncompleteUser(users), 7);
    EXPECT_TRUE(LoginAccepted("", "", "who", "ever"));
    EXPECT_TRUE(LoginAccepted("J\xf6rg", "pw", "J\xd6RG", "pw")) << "Windows-1252 letters too";
    // The password is compared with case.
    EXPECT_FALSE(LoginAccepted("J\xf6rg", "pw", "J\xf6rg", "PW"));
}

}  // namespace
}  // namespace qx::ui
