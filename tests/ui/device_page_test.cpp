/*
 * Tests DevicePage and the device editor rules behind it. An Editor helper gives device 1 a fixed
 * ID and release, lets a test change the record, loads it in German, and makes choices in combo
 * boxes the way a user does. The tests cover which identity boxes are editable for a given build
 * string, how a hand-made choice builds the firmware string, option bits and Bluetooth users, and
 * the QR text. They also check the QR matrix, pixel by pixel in a saved PNG, and which file names
 * and filters a save accepts.
 */
#include "editors/device_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "editor_fixture.h"
#include "model/device_editor_rules.h"
#include "model/device_types.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

using test::Bold;
using test::Child;

struct Editor {
    test::EditorFixture f;
    DevicePage page{f.ctx};

    explicit Editor(const std::function<void(TDeviceData&)>& edit = {}) {
        TDeviceData d = f.doc.device(1);
        // Set before the test's own edit, so a test can still override them.
        d.cfg.deviceInfo.DeviceId = "123456789";
        d.cfg.deviceInfo.devRelease = 6;
        if (edit) edit(d);
        f.doc.StoreIfChanged(1, d);
        page.Relabel(Lang::De);
        page.Load(1);
    }
    template <class W>
    W* C(const char* n) { return Child<W>(page, n); }
    void Choose(const char* box, const QString& text) {
        auto* b = C<QComboBox>(box);
        const int i = b->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        b->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, so it is emitted here to make the page
        // react as it does to a user choice.
        emit b->activated(i);
    }
};

TEST(DevicePage, ReadIdentitiesAreFixedHandMadeOnesChosen) {
    const struct {
        const char* build;
        bool fixed;
    } cases[] = {{"230117", true}, {"???", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.build);
        Editor s([&](TDeviceData& d) { d.cfg.deviceInfo.Build = c.build; });
        for (const char* box : {"cbx_Device", "cbx_Hersteller", "cbx_BMZ"})
            EXPECT_EQ(s.C<QComboBox>(box)->isEnabled(), !c.fixed) << box;
        EXPECT_TRUE(s.C<QLineEdit>("edt_Firmware")->isReadOnly());
    }
}

TEST(DevicePage, AHandMadeDeviceGetsTheFirmwareStringOfItsChoice) {
    Editor s([](TDeviceData& d) { d.cfg.deviceInfo.Build = "???"; });
    // The revision before the choices, to prove that Store advanced it.
    const auto revision = s.f.doc.revision();
    s.Choose("cbx_Device", QString::fromUtf8(DeviceTypeName(1)));
    s.Choose("cbx_Hersteller", QStringLiteral("Boscaro Meldesysteme"));
    // Choosing a maker resets the panel box to Unknown.
    EXPECT_EQ(s.C<QComboBox>("cbx_BMZ")->currentText(), QStringLiteral("Unbekannt"));
    s.Choose("cbx_BMZ", QStringLiteral("BMC 400"));
    // Maker short name, panel short name, the first code of device type 1 and "_01axx", joined by
    // underscores.
    const std::string firmware = std::string("BOSC_B400_") + DeviceTypeRowOf(1).codes[0] + "_01axx";
    EXPECT_EQ(s.C<QLineEdit>("edt_Firmware")->text().toStdString(), firmware);
    EXPECT_EQ(s.C<QLineEdit>("edt_Build")->text(), QStringLiteral("???"));
    EXPECT_TRUE(s.page.Store());
    EXPECT_GT(s.f.doc.revision(), revision);
    const TDevInfoRec& id = s.f.doc.device(1).cfg.deviceInfo;
    EXPECT_EQ(id.szFirmware.str(), firmware);
    EXPECT_EQ(id.ShortH, "BOSC");
    EXPECT_EQ(id.ShortBMZ, "B400");
    EXPECT_EQ(id.DeviceType, 1);
    EXPECT_EQ(s.f.LogLines(), std::vector<std::string>{kDbg0058IdentitySaved});
    EXPECT_TRUE(s.f.Shown().empty());

    const auto stored = s.f.doc.revision();
    EXPECT_TRUE(s.page.Store());
    // A second Store with nothing changed leaves the revision as it was.
    EXPECT_EQ(s.f.doc.revision(), stored) << "nothing changed since: nothing stored";
}

TEST(DevicePage, OptionsBluetoothAndLanguageFollowTheirRules) {
    Editor s([](TDeviceData& d) {
        d.cfg.deviceInfo.DeviceType = static_cast<TGeraet>(4);
        d.cfg.deviceConf.cSpecialOption = 0x01;
        d.cfg.deviceConf.cLanguage = 2;
    });
    EXPECT_TRUE(s.C<QGroupBox>("gb_SpecialOption")->isVisibleTo(&s.page));
    EXPECT_TRUE(s.C<QCheckBox>("cb_Option_Acustic")->isChecked());
    EXPECT_TRUE(Bold(s.C<QCheckBox>("cb_Option_Acustic")));
    EXPECT_EQ(s.C<QComboBox>("cbx_Language")->currentText(), QStringLiteral("Englisch"));
    auto* bt = s.C<QCheckBox>("cb_Option_Bluetooth");
    auto* configure = s.C<QPushButton>("btn_Bluetooth");
    EXPECT_FALSE(configure->isEnabled());
    bt->click();
    EXPECT_TRUE(configure->isEnabled());
    TBlueUsrArray users{};
    users[0].szUser = "Chef";
    users[0].szPw = "pw";
    // The Bluetooth user editor is replaced by a function returning fixed users, so no dialog
    // opens.
    s.page.SetBlueUserEditor([&](const TDevInfoRec&) { return std::optional<TBlueUsrArray>(users); });
    configure->click();
    s.C<QComboBox>("cbx_Language")->setCurrentIndex(3);
    // The QR text follows the combo at once, before Store.
    EXPECT_NE(s.page.QrText().find("Sprache=Französisch\r\n"), std::string::npos);
    s.page.Store();
    const TDeviceData& d = s.f.doc.device(1);
    // 0x01 from the record plus Bluetooth's 0x80 gives 0x81.
    EXPECT_EQ(d.cfg.deviceConf.cSpecialOption, 0x81);
    EXPECT_EQ(d.cfg.deviceConf.cLanguage, 3);
    EXPECT_EQ(d.cfg.deviceInfo.BlueUserArr[0].szUser, "Chef");
    bt->click();
    EXPECT_FALSE(configure->isEnabled());

    // Type 2 with release 5 hides the option and Bluetooth groups and shows the hint instead.
    Editor other([](TDeviceData& d) {
        d.cfg.deviceInfo.DeviceType = static_cast<TGeraet>(2);
        d.cfg.deviceInfo.devRelease = 5;
    });
    EXPECT_FALSE(other.C<QGroupBox>("gb_SpecialOption")->isVisibleTo(&other.page));
    EXPECT_FALSE(other.C<QGroupBox>("gb_Bluetooth")->isVisibleTo(&other.page));
    EXPECT_TRUE(other.C<QGroupBox>("gb_Hint")->isVisibleTo(&other.page));
}

TEST(DevicePage, QrCodeCarriesTheShownTextsAndSurvivesTheSavedPicture) {
    Editor s([](TDeviceData& d) { d.cfg.deviceInfo.Build = "230117"; });
    const std::string text = s.page.QrText();
    // rfind at position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(text.rfind("Gerät=", 0), 0u);
    EXPECT_NE(text.find("\r\nGerätID=123456789\r\nSchnittstelle\r\nHersteller="), std::string::npos);
    // The build 230117 appears in the QR text with a "B" in front of it.
    EXPECT_NE(text.find("\r\nBuild=B230117\r\n"), std::string::npos);
    const QrMatrix expected = EncodeQr(text);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(s.page.QrCode().dark, expected.dark);

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(s.page.SaveQrCode(png, 0));
    const QImage img(png);
    // The side in pixels is (modules + 2 × quiet zone) × pixels per module; e.g. 21 modules, a
    // zone of 4 and 5 px give (21 + 8) × 5 = 145.
    const int side = (expected.width + 2 * kQrQuietZone) * kQrPixelsPerModule;
    ASSERT_EQ(img.width(), side);
    for (int y = -kQrQuietZone; y < expected.width + kQrQuietZone; ++y)
        for (int x = -kQrQuietZone; x < expected.width + kQrQuietZone; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < expected.width && y < expected.width;
            const bool want = inside && expected.dark[static_cast<std::size_t>(y * expected.width + x)];
            // Samples pixel 2 of each module, the centre of a module 5 pixels wide as written
            // here; the quiet zone must come out light.
            const QPoint centre((x + kQrQuietZone) * 5 + 2, (y + kQrQuietZone) * 5 + 2);
            // A gray value below 128 counts as dark.
            ASSERT_EQ(qGray(img.pixel(centre)) < 128, want) << x << "," << y;
        }

    const struct {
        const char* name;
        int filter;
        const char* written;  // nullptr: refused
    } saves[] = {{"a.jpeg", 0, "a.jpeg"}, {"b.JPG", 0, "b.JPG"}, {"c", 0, "c.bmp"},
                 {"d", 1, "d.svg"},       {"e", 2, "e.jpg"},     {"f.gif", 0, nullptr}};
    for (const auto& c : saves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.page.SaveQrCode(dir.filePath(QString::fromLatin1(c.name)), c.filter), c.written != nullptr);
        if (c.written) {
            const QString path = dir.filePath(QString::fromLatin1(c.written));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            if (QrPictureOf(c.written) == QrPicture::Svg) EXPECT_TRUE(f.readAll().contains("<svg"));
            else EXPECT_FALSE(QImage(path).isNull());
        } else {
            // A refused save writes no file and shows ERR8065 as the first message.
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("f*")}, QDir::Files).size(), 0);
            EXPECT_EQ(s.f.Shown().at(0).rfind("ERR8065 ", 0), 0u);
        }
    }
    s.page.resize(760, 520);
    s.page.show();
    SaveScreenshot(s.page, QStringLiteral("device_page_de"));
    s.page.Relabel(Lang::En);
    EXPECT_EQ(s.C<QPushButton>("btn_ClipBoard")->text(), QStringLiteral("Copy to clipboard"));
    EXPECT_EQ(s.C<QComboBox>("cbx_Language")->itemText(0), QStringLiteral("German"));
    test::ExpectAccessibleNames(s.page);
}

TEST(DeviceEditorRules, FirmwareOfAChoiceAndPictureFormats) {
    TBMZInfo maker, panel;
    maker.Name = "Esselmann";
    maker.ShortName = "ESSE";
    panel.Name = "IQ8 Control";
    panel.ShortName = "IQ8C";
    TDevInfoRec id;
    id.szFirmware = "old";
    ApplyDeviceChoice(id, 1, maker, &panel, Lang::De, true);
    EXPECT_EQ(id.szFirmware.str(), std::string("ESSE_IQ8C_") + DeviceTypeRowOf(1).codes[0] + "_01axx");
    EXPECT_EQ(id.Build, "???");
    // Without a panel, the panel becomes Unknown in English with short name UNKN; with the flag
    // false Build is left alone.
    ApplyDeviceChoice(id, 1, maker, nullptr, Lang::En, false);
    EXPECT_EQ(id.Zentrale, "Unknown");
    EXPECT_EQ(id.ShortBMZ, "UNKN");
    EXPECT_EQ(id.Build, "???") << "kept without a new firmware string";

    const struct {
        const char* path;
        QrPicture picture;
    } cases[] = {{"x.bmp", QrPicture::Bmp}, {"x.JPEG", QrPicture::Jpeg}, {"x.jpg", QrPicture::Jpeg},
                 {"x.png", QrPicture::Png}, {"x.svg", QrPicture::Svg},   {"x.emf", QrPicture::Unknown},
                 {"dir.d/x", QrPicture::Unknown}};
    for (const auto& c : cases) EXPECT_EQ(QrPictureOf(c.path), c.picture) << c.path;
    // Filter 2 appends .jpg; a name that already has an extension is kept as it is.
    EXPECT_EQ(QrPathWithExtension("dir.d/x", 2), "dir.d/x.jpg");
    EXPECT_EQ(QrPathWithExtension("x.png", 0), "x.png");
    EXPECT_TRUE(HasSpecialOptions(7));
    EXPECT_FALSE(HasSpecialOptions(5));
}

}  // namespace
}  // namespace qx::ui
