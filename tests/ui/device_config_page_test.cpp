/*
 * Tests DeviceConfigPage through an Editor helper that seeds one device record in the fixture's
 * document, loads it into the page and then works the page's widgets by their object names. Store
 * writes the widgets back into the document, and the tests then check the stored record, the
 * window events the page announced and the log lines it wrote. Bold is checked as the mark of a
 * value that is not the default. The last test relabels the page in both languages and saves a
 * screenshot.
 */
#include "editors/device_config_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "editor_fixture.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

using test::Bold;
using test::Child;

// The order matters: the record is edited, stored into the document, the page relabelled, and only
// then loaded, so the page shows the edited record.
struct Editor {
    test::EditorFixture f;
    DeviceConfigPage page{f.ctx};

    // With no edit function the record stays as the fixture has it; device 1 is the default.
    explicit Editor(const std::function<void(TDeviceData&)>& edit = {}, int device = 1) {
        TDeviceData d = f.doc.device(device);
        if (edit) edit(d);
        f.doc.StoreIfChanged(device, d);
        page.Relabel(f.language);
        page.Load(device);
    }
    QCheckBox* Box(const char* n) { return Child<QCheckBox>(page, n); }
    QRadioButton* Radio(const char* n) { return Child<QRadioButton>(page, n); }
    // Reads the document, so it shows only what Store wrote and not what the widgets show.
    const TDevConfData& Stored(int device = 1) { return f.doc.device(device).cfg.deviceConf; }
};

TEST(DeviceConfigPage, ExternalProtocolIsShownMarkedStoredAndAnnounced) {
    // cExtDevice 4 is shown as rg_extern_3; clicking rg_extern_4 gives 8, so each step up doubles
    // the value.
    Editor s([](TDeviceData& d) { d.cfg.deviceConf.cExtDevice = 4; });
    EXPECT_TRUE(s.Radio("rg_extern_3")->isChecked());
    EXPECT_TRUE(Bold(s.Radio("rg_extern_3")));
    EXPECT_FALSE(s.Radio("rg_extern_2")->isEnabled()) << "SMS is never offered";
    s.Radio("rg_extern_4")->click();
    // The click alone announces the new protocol value as a window event, before any Store.
    EXPECT_EQ(s.f.Events(), (std::vector<WindowEvent>{{WindowEventKind::ExternalProtocol, 8}}));
    EXPECT_TRUE(s.page.Store());
    EXPECT_EQ(s.Stored().cExtDevice, 8);
    // The log line names device index 1 as changed and saved.
    EXPECT_EQ(s.f.LogLines(), std::vector<std::string>{"D DBG0057 QuelixPro Index >1< Device Configuration Changed and saved"});
}

TEST(DeviceConfigPage, PanelInterfaceControlsFollowTheirSwitches) {
    Editor s([](TDeviceData& d) {
        // Bit 0 of cDevIf turns the panel interface on; cBmzIfDef 2 shows as rg_IfDef_1, and
        // rg_IfDef_0 stores as 1 below.
        d.cfg.deviceConf.cDevIf = 1;
        d.cfg.deviceConf.cBmzIfDef = 2;
        d.cfg.deviceConf.cBmzArg1 = 0;
        d.cfg.deviceConf.cBmzArg2 = 1;
    });
    EXPECT_TRUE(s.Radio("rg_IfDef_1")->isChecked());
    EXPECT_TRUE(s.Box("cb_BmzArg2_Terminierung")->isEnabled());
    EXPECT_FALSE(s.Box("cb_BmzArg1_ListenOnly")->isEnabled()) << "only with Lumaport";
    // The first interface type disables the termination switch.
    s.Radio("rg_IfDef_0")->click();
    EXPECT_FALSE(s.Box("cb_BmzArg2_Terminierung")->isEnabled());

    // Turning the panel interface off puts its controls back to their defaults and disables the
    // address field.
    s.Box("cb_BmzActive")->click();
    EXPECT_TRUE(s.Radio("rg_IfDef_0")->isChecked());
    EXPECT_TRUE(s.Box("cb_BmzArg1_ClockBMZ")->isChecked());
    EXPECT_FALSE(s.Box("cb_BmzArg2_Terminierung")->isChecked());
    EXPECT_FALSE(Child<QLineEdit>(s.page, "edt_BmzAdr")->isEnabled());
    EXPECT_TRUE(Bold(s.Box("cb_BmzActive")) == false) << "cleared equals the default";
    s.page.Store();
    // Stored: bit 0 cleared, interface 1, clock switch as 1, termination as 0.
    EXPECT_EQ(s.Stored().cDevIf & 1, 0);
    EXPECT_EQ(s.Stored().cBmzIfDef, 1);
    EXPECT_EQ(s.Stored().cBmzArg1, 1);
    EXPECT_EQ(s.Stored().cBmzArg2, 0);

    s.Box("cb_RuheTexte")->setChecked(false);
    EXPECT_FALSE(Child<QLineEdit>(s.page, "edt_Ruhe1")->isEnabled());
    s.Box("cb_RuheTexte")->setChecked(true);
    EXPECT_TRUE(Child<QLineEdit>(s.page, "edt_Ruhe3")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(s.page, "edt_Ruhe4")->isEnabled());
}

TEST(DeviceConfigPage, RedundancyBusPanelEditsItsOwnFields) {
    Editor s([](TDeviceData& d) {
        // Short name "REDB" puts the page into its redundancy-bus form; the panel-interface switch
        // is off and cannot be used.
        d.cfg.deviceInfo.ShortBMZ = "REDB";
        d.cfg.deviceConf.cDevIf = 1;
        d.cfg.deviceConf.cRedbAdr = 4;
        d.cfg.deviceConf.cRedbAnz = 6;
        d.cfg.deviceConf.cVexoAdr = 9;
    });
    EXPECT_TRUE(s.Box("cb_RedActive")->isChecked());
    EXPECT_FALSE(s.Box("cb_BmzActive")->isChecked());
    EXPECT_FALSE(s.Box("cb_BmzActive")->isEnabled());
    auto* adr = Child<QLineEdit>(s.page, "edt_RedAdr");
    EXPECT_EQ(adr->text(), QStringLiteral("4"));
    adr->selectAll();
    // Typing over the selected "4" replaces it with 5.
    QTest::keyClicks(adr, QStringLiteral("5"));
    s.page.Store();
    EXPECT_EQ(s.Stored().cRedbAdr, 5);
    EXPECT_EQ(s.Stored().cRedbAnz, 6);
    // Storing in this form sets cVexoAdr and cVexoAnz to 1; the seeded 9 is not kept.
    EXPECT_EQ(s.Stored().cVexoAdr, 1);
    EXPECT_EQ(s.Stored().cVexoAnz, 1);
}

TEST(DeviceConfigPage, ContactsNameAndIdleTextsAreStored) {
    Editor s([](TDeviceData& d) {
        // 250 has no entry, so the combo shows index 0 and is not bold.
        d.cfg.deviceConf.cDeviceIn1 = 250;  // no such function
        d.cfg.deviceConf.cDeviceOut1 = 1;
        d.cfg.deviceConf.cViewRText = 1;
    });
    auto* in1 = Child<QComboBox>(s.page, "cbx_DeviceIn1");
    ASSERT_GT(in1->count(), 1);
    EXPECT_EQ(in1->currentIndex(), 0);
    EXPECT_FALSE(Bold(in1));
    in1->setCurrentIndex(1);
    EXPECT_TRUE(Bold(in1));
    // The item data holds the function number, here 1.
    EXPECT_EQ(Child<QComboBox>(s.page, "cbx_DeviceOut1")->currentData().toInt(), 1);
    Child<QLineEdit>(s.page, "edt_DevName")->setText(QStringLiteral("Flur Süd"));
    Child<QLineEdit>(s.page, "edt_Ruhe2")->setText(QStringLiteral("Guten Tag"));
    s.page.Store();
    EXPECT_EQ(s.Stored().cDeviceIn1, in1->currentData().toInt());
    // The name is stored in a single-byte encoding in which ü is 0xFC, as in Latin-1.
    EXPECT_EQ(s.Stored().szDeviceName, "Flur S\xfc" "d");
    EXPECT_EQ(s.Stored().recRuheText.Zeile2, "Guten Tag");
    // Devices 0 and 2 still have equal configurations after device 1 is stored.
    EXPECT_EQ(s.f.doc.device(0).cfg.deviceConf, s.f.doc.device(2).cfg.deviceConf) << "others untouched";
}

// A device as read: interface kind 0 and an unknown contact function. The page shows RS232 and the first
// function; neither is the user's change, so neither reaches the record.
TEST(DeviceConfigPage, VisitingOrEditingKeepsWhatTheUserDidNotChange) {
    Editor s([](TDeviceData& d) {
        d.cfg.deviceConf.cDevIf = 0;
        d.cfg.deviceConf.cBmzIfDef = 0;
        d.cfg.deviceConf.cBmzArg1 = 0;
        d.cfg.deviceConf.cDeviceIn1 = 250;
    });
    // The record exactly as it was before anything is stored.
    const TDevConfData asRead = s.Stored();
    EXPECT_TRUE(s.Radio("rg_IfDef_0")->isChecked());
    // Marking the document saved clears its changed flag, so a Store that writes nothing leaves it
    // clear.
    s.f.doc.MarkSaved(s.f.doc.fileName());
    EXPECT_TRUE(s.page.Store());
    EXPECT_FALSE(s.f.doc.changed()) << "a visit changes nothing";
    EXPECT_TRUE(s.f.LogLines().empty());

    auto* name = Child<QLineEdit>(s.page, "edt_DevName");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Nord"));
    EXPECT_TRUE(s.page.Store());
    // Only the name differs: cBmzIfDef 0, cBmzArg1 0 and cDeviceIn1 250 survive, although the page
    // shows other values for them.
    TDevConfData expected = asRead;
    expected.szDeviceName = "Nord";
    EXPECT_TRUE(s.Stored() == expected) << "only the name: cBmzIfDef " << int(s.Stored().cBmzIfDef) << ", cBmzArg1 "
                                        << int(s.Stored().cBmzArg1) << ", cDeviceIn1 " << int(s.Stored().cDeviceIn1);
}

TEST(DeviceConfigPage, RelabelsInEnglish) {
    Editor s;
    s.page.Relabel(Lang::En);
    // Texts are compared exactly, leading spaces included.
    EXPECT_EQ(s.Radio("rg_Cursor_2")->text(), QStringLiteral(" Show Time"));
    EXPECT_EQ(s.Radio("rg_extern_4")->text(), QStringLiteral(" Forward FACP Protocol"));
    EXPECT_EQ(s.Box("cb_BmzArg2_Terminierung")->toolTip(), QStringLiteral("Termination with 120 Ohm"));
    test::ExpectAccessibleNames(s.page);
    s.page.Relabel(Lang::De);
    EXPECT_EQ(s.Box("cb_RedActive")->text(), QStringLiteral("   VEXO-BUS  Aktiv"));
    EXPECT_EQ(s.Box("cb_BmzArg1_ListenOnly")->toolTip(), QStringLiteral("ACHTUNG  Das Gerät sendet keine Daten zur BMZ"));
    EXPECT_EQ(Child<QComboBox>(s.page, "cbx_DeviceIn1")->itemText(0), QStringLiteral("Nicht benutzt"));
    // At least 900 × 560, so the screenshot shows the whole page.
    s.page.resize(s.page.sizeHint().expandedTo(QSize(900, 560)));
    s.page.show();
    SaveScreenshot(s.page, QStringLiteral("device_config_page_de"));
}

}  // namespace
}  // namespace qx::ui
