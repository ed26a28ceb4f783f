/*
 * Tests the page that edits a device's zelvarQ settings. Each test builds a Fixture: a project
 * with one device holding a filled-in configuration, loaded into the page and shown. The test then
 * clicks and types into named child widgets and calls Store. Checks read the stored configuration,
 * the document's changed flag and the messages posted to the queue. A change is detected against
 * what was loaded, so clicking back to the loaded choice saves nothing.
 */
#include "interfaces/zelvarq_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include "model/project_state.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

template <class W>
W* Child(const QWidget& parent, const char* name) {
    auto* w = parent.findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Clicks a radio button on its indicator: Qt takes a click only on the indicator and the text,
// and the middle of a button stretched wider than its short text is neither.
void ClickIndicator(QRadioButton* b) {
    // The style computes the indicator rectangle from an option set up like the button's own paint
    // state. The text is copied in because the indicator's place can depend on it.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QTest::mouseClick(b, Qt::LeftButton, {}, b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b).center());
}

// Every field gets a distinct value, so a test can tell whether Store kept a field the page hides.
TCfgZelvarQ Config(tmConnection c) {
    TCfgZelvarQ zq;
    zq.zelvarQVer = "zelvarQ02";
    zq.tConnection = c;
    zq.sProject = "Klinikum Nord";
    zq.sPrjUser = "service";
    zq.sPrjPw = "Geheim-42";
    zq.sQPEID = "017";
    zq.sDatenServer = "data.example.net";
    zq.GsmAPN = "m2m.example";
    zq.GsmDNS1 = "10.1.1.1";
    zq.GsmDNS2 = "10.1.1.2";
    zq.GsmPW = "Funk-99";
    zq.GsmPin = "2468";
    zq.IpUseDhcp = tmDHCP;
    zq.IpOptionA = 1;
    zq.IpOptionB = 5;
    zq.CSzelvarQ = 1234;
    return zq;
}

// Members are built in declaration order. ctx holds references to doc, dialogs, posts, settings
// and catalogue, so those must come before it, and page is built from ctx last.
struct Fixture {
    ProjectDocument doc;
    ScriptedDialogs dialogs{{}, DialogAnswer::Ok};
    PostQueue posts;
    AppSettings settings;
    std::shared_ptr<SystemCatalogue> catalogue = std::make_shared<SystemCatalogue>();
    Lang language = Lang::De;
    // The language callback reads the field on each call, so a test that sets language later
    // changes what the page is told.
    PageContext ctx{doc, dialogs, posts, settings, catalogue, "", [this] { return language; }};
    ZelvarqPage page{ctx};

    explicit Fixture(const TCfgZelvarQ& zq) {
        ProjectState st;
        AddNewDevice(st);
        st.devices[0]->cfgZelvarQ = zq;
        doc.Reset(std::move(st), "");
        // Only this network is in the catalogue, which is why the page's button for another
        // network stays disabled.
        catalogue->networks[netE1] = {true, "internet.e1", "1.2.3.4", "1.2.3.5", "e1", "e1pw"};
        // The size is set before Load and show, so layout and screenshots use the same geometry in
        // every test.
        page.resize(860, 480);
        page.Load(0);
        page.show();
    }
    const TCfgZelvarQ& stored() const { return doc.device(0).cfgZelvarQ; }
    // isVisibleTo judges visibility relative to the page, so the page's own window state does not
    // matter.
    bool Shown(const char* name) { return Child<QWidget>(page, name)->isVisibleTo(&page); }
};

TEST(ZelvarqPage, ConnectionDecidesWhatIsShownAndUnchangedSavesNothing) {
    Fixture f(Config(tmLte));
    EXPECT_TRUE(f.Shown("gb_Mobile"));
    EXPECT_TRUE(f.Shown("cbx_https_Protokoll"));
    EXPECT_FALSE(f.Shown("edt_DNS1"));
    EXPECT_FALSE(f.Shown("gb_Lan"));
    EXPECT_EQ(Child<QLabel>(f.page, "lbl_myVersion")->text(), "zelvarQ02");
    SaveScreenshot(f.page, "zelvarq_page_de");
    // Index 0 is the choice that Store later writes as tmNull. Choosing it hides the mobile group
    // and the https option.
    ClickIndicator(Child<QRadioButton>(f.page, "rg_Connection_0"));
    EXPECT_FALSE(f.Shown("gb_Mobile"));
    EXPECT_FALSE(f.Shown("cbx_https_Protokoll"));
    // Going back to index 2 restores the loaded LTE choice. Store must then report success without
    // marking the document changed or posting anything.
    ClickIndicator(Child<QRadioButton>(f.page, "rg_Connection_2"));
    EXPECT_TRUE(f.page.Store());
    EXPECT_FALSE(f.doc.changed());
    EXPECT_TRUE(f.posts.TakeAll().empty());

    ClickIndicator(Child<QRadioButton>(f.page, "rg_Connection_0"));
    EXPECT_TRUE(f.page.Store());
    EXPECT_EQ(f.stored().tConnection, tmNull);
    // The mobile values are hidden after the switch, yet they are written back unchanged.
    EXPECT_EQ(f.stored().GsmDNS1, "10.1.1.1");  // hidden values travel on
    EXPECT_EQ(f.stored().IpOptionB, 5);
    EXPECT_EQ(f.stored().CSzelvarQ, 1234);
    const auto posted = f.posts.TakeAll();
    ASSERT_EQ(posted.size(), 1u);
    // A saving change posts exactly one debug message.
    EXPECT_EQ(posted[0].text, "D DBG0059 DEBUG zelvarQ Definition Changed and saved");
}

TEST(ZelvarqPage, SavingRulesOfTheRouterAndHttps) {
    TCfgZelvarQ zq = Config(tmLAN);
    // Option A starts at 3. After a store through the LAN group it reads 1.
    zq.IpOptionA = 3;
    Fixture f(zq);
    EXPECT_TRUE(f.Shown("gb_Lan"));
    EXPECT_FALSE(f.Shown("gb_Mobile"));
    EXPECT_FALSE(Child<QWidget>(f.page, "gb_IpAddress")->isEnabled());  // automatic address
    // Switching to a manual address enables the address group, which is disabled while the address
    // is automatic.
    QTest::mouseClick(Child<QRadioButton>(f.page, "rbtn_IP_Manu"), Qt::LeftButton);
    EXPECT_TRUE(Child<QWidget>(f.page, "gb_IpAddress")->isEnabled());
    QTest::keyClicks(Child<QLineEdit>(f.page, "edt_IP_Adr"), "192.168.1.20");
    auto* lanDns = Child<QLineEdit>(f.page, "edt_IP_DNS1");
    // The LAN DNS edit starts with the loaded value, so it is cleared before typing. Its value
    // lands in GsmDNS1, the same field the mobile DNS uses.
    lanDns->clear();
    QTest::keyClicks(lanDns, "192.168.1.1");
    SaveScreenshot(f.page, "zelvarq_page_lan_de");
    EXPECT_TRUE(f.page.Store());
    EXPECT_EQ(f.stored().GsmDNS1, "192.168.1.1");
    EXPECT_EQ(f.stored().IpAdr, "192.168.1.20");
    EXPECT_EQ(f.stored().IpUseDhcp, tmMaunell);
    EXPECT_EQ(f.stored().IpOptionA, 1);
}

TEST(ZelvarqPage, SecretsAreMaskedAndNetworkDefaultsFill) {
    Fixture f(Config(tmLte));
    f.language = Lang::En;
    // The page is relabelled in English while the fixture's language callback already answers
    // English.
    f.page.Relabel(Lang::En);
    auto* pin = Child<QLineEdit>(f.page, "edt_GsmPin");
    pin->clear();
    QTest::keyClicks(pin, "97531");
    EXPECT_FALSE(Child<QPushButton>(f.page, "btn_NetD1")->isEnabled());  // not in the catalogue
    // The network button copies that catalogue entry's settings into the edits, including its
    // password, which Store keeps.
    QTest::mouseClick(Child<QPushButton>(f.page, "btn_NetE1"), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(f.page, "edt_APN")->text(), "internet.e1");
    // Every child widget is checked. An edit is judged by what it displays, a label by its text,
    // anything else by its accessible name. None may show any of the three secrets, and each line
    // edit must carry an accessible name.
    for (const QWidget* w : f.page.findChildren<QWidget*>()) {
        const auto* edit = qobject_cast<const QLineEdit*>(w);
        const auto* label = qobject_cast<const QLabel*>(w);
        const QString shown = edit ? edit->displayText() : label ? label->text() : w->accessibleName();
        for (const char* secret : {"97531", "Geheim-42", "e1pw"})
            EXPECT_FALSE(shown.contains(QString::fromUtf8(secret))) << w->objectName().toStdString();
        if (edit) {
            EXPECT_FALSE(edit->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
    SaveScreenshot(f.page, "zelvarq_page_en");
    // Masking only affects display: the typed PIN, the network's password and the project password
    // all reach the stored configuration.
    EXPECT_TRUE(f.page.Store());
    EXPECT_EQ(f.stored().GsmPin, "97531");
    EXPECT_EQ(f.stored().GsmPW, "e1pw");
    EXPECT_EQ(f.stored().sPrjPw, "Geheim-42");
}

}  // namespace
}  // namespace qx::ui
