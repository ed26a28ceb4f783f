/*
 * Checks the firmware identification text. SplitFirmwareString cuts it into six fields by fixed
 * position, and ReleaseNumber reads the release digits. DecodeFirmwareString and
 * DecodeIdentification fill a TDevInfoRec from the text, using a small catalogue from the shared
 * fixture. Decoding looks up manufacturer, panel and device type by their short codes, falls back
 * to "Unbekannt" or "Unknown" by language, and keeps the text cut to its stored length.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "model/firmware_string.h"

namespace qx {
namespace {

using test::LoadSmallCatalogue;

TEST(FirmwareString, FieldsByPosition) {
    struct Case {
        const char* text;
        // The fields sit at fixed offsets, not at separators: four characters each at 0, 5 and 10,
        // then two at 15, one at 17 and two at 18. Any separator character works, as the dash case
        // shows. A short text leaves the later fields short or empty.
        FirmwareFields f;
    } cases[] = {
        {"BOSC_B400_QDSP_12b01", {"BOSC", "B400", "QDSP", "12", "b", "01"}},
        {"ABCD-EFGH-IJKL-MNOPQ", {"ABCD", "EFGH", "IJKL", "MN", "O", "PQ"}},
        {"BOSC_B400_QD", {"BOSC", "B400", "QD", "", "", ""}},  // fields beyond the end are empty or short
        {"BOS", {"BOS", "", "", "", "", ""}},
        {"BOSC_B400_QDSP_1", {"BOSC", "B400", "QDSP", "1", "", ""}},
        {"BOSC_B400_QDSP_12b0", {"BOSC", "B400", "QDSP", "12", "b", "0"}},
        {"", {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FirmwareFields f = SplitFirmwareString(c.text);
        EXPECT_EQ(f.ShortH, c.f.ShortH);
        EXPECT_EQ(f.ShortBMZ, c.f.ShortBMZ);
        EXPECT_EQ(f.ShortDevice, c.f.ShortDevice);
        EXPECT_EQ(f.szDevRel, c.f.szDevRel);
        EXPECT_EQ(f.devVer, c.f.devVer);
        EXPECT_EQ(f.devOpt, c.f.devOpt);
    }
}

TEST(FirmwareString, ReleaseNumber) {
    // Only text made wholly of digits counts. A leading blank, a sign, a letter or empty text
    // gives 0.
    const std::pair<const char*, int> cases[] = {{"12", 12}, {"07", 7}, {"", 0}, {"1a", 0}, {" 1", 0}, {"-1", 0}};
    for (auto [text, value] : cases) EXPECT_EQ(ReleaseNumber(text), value) << text;
}

TEST(FirmwareString, DecodeSetsIdentity) {
    ScriptedDialogs dialogs;
    const SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    struct Case {
        const char* text;
        Lang lang;
        const char* hersteller;
        const char* zentrale;
        int type;
        const char* deviceName;
        int release;
    } cases[] = {
        {"BOSC_B400_QDSP_12b01", Lang::De, "Boscaro Meldesysteme", "BMC 400", 1, "Quelix Display", 12},
        {"DORN_REDB_QRED_03a00", Lang::En, "Dornfeld Systemtechnik", "Redundanzbus", 3, "Quelix Redundanzmodul", 3},
        {"DORN_ESPA_ESP__07c02", Lang::De, "Dornfeld Systemtechnik", "ESPA 4.4.4", 4, "Quelix ESPA-Modul", 7},
        {"XXXX_B400_qdsp_xxa00", Lang::En, "Unknown", "Unknown", 0, "Unbekannt", 0},
        {"", Lang::De, "Unbekannt", "Unbekannt", 0, "Unbekannt", 0},
    };
    // A code the catalogue lacks gives the fallback captions in the chosen language. The panel is
    // looked up under its manufacturer, so B400 is not found once XXXX is unknown. "qdsp" in
    // lowercase finds no device type. The device name stays the table's "Unbekannt" in English
    // too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TDevInfoRec i;
        // DeviceId is preset to show that DecodeFirmwareString leaves fields outside the firmware
        // identity alone.
        i.DeviceId = "keep me";
        DecodeFirmwareString(i, c.text, cat, c.lang);
        EXPECT_EQ(i.szFirmware, c.text);
        EXPECT_EQ(i.Hersteller, c.hersteller);
        EXPECT_EQ(i.Zentrale, c.zentrale);
        EXPECT_EQ(static_cast<int>(i.DeviceType), c.type);
        EXPECT_EQ(i.DeviceName, c.deviceName);
        EXPECT_EQ(i.devRelease, c.release);
        EXPECT_EQ(i.DeviceId, "keep me") << "other fields stay";
    }
}

TEST(FirmwareString, LengthOfTheKeptText) {
    const SystemCatalogue none;
    struct Case {
        std::string text;
        std::string kept;
    } cases[] = {
        {"BOSC_B400_QDSP_12b01", "BOSC_B400_QDSP_12b01"},
        {"BOSC_B400_QDSP_12b01X", "BOSC_B400_QDSP_12b01X"},  // 21 characters stay whole
        {"BOSC_B400_QDSP_12b01XY", "BOSC_B400_QDSP_12b01"},
        {std::string(300, 'A'), std::string(20, 'A')},
    };
    // A text of 21 characters is kept whole, but anything longer is cut to 20, so 300 'A's keep
    // 20.
    for (const auto& c : cases) {
        TDevInfoRec i;
        DecodeFirmwareString(i, c.text, none, Lang::De);
        EXPECT_EQ(i.szFirmware.str(), c.kept) << c.text.size();
        // devOpt is at most two characters from offset 18 of the kept text: 20 or 21 characters
        // give 2, and 18 or fewer give 0.
        EXPECT_EQ(i.devOpt.size(), std::min<std::size_t>(2, c.kept.size() > 18 ? c.kept.size() - 18 : 0));
    }
}

TEST(FirmwareString, DecodeIdentification) {
    ScriptedDialogs dialogs;
    const SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    struct Case {
        std::string text;
        const char* firmware;
        const char* build;
    } cases[] = {
        {"BOSC_B400_QDSP_12b01 240315 extra", "BOSC_B400_QDSP_12b01", "240315"},
        {"BOSC_B400_QDSP_12b01 2403", "BOSC_B400_QDSP_12b01", "2403"},
        {"BOSC_B400_QDSP_12b01", "BOSC_B400_QDSP_12b01", ""},
        {"BOSC_B400_QDSP_12b01X", "BOSC_B400_QDSP_12b01", ""},  // the 21st character is the separator
        {"BOSC", "BOSC", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TDevInfoRec i;
        // DeviceId and devRelease are preset to show that DecodeIdentification clears the whole
        // record before decoding, unlike DecodeFirmwareString.
        i.DeviceId = "gone";
        i.devRelease = 55;
        DecodeIdentification(i, c.text, cat, Lang::De);
        EXPECT_EQ(i.szFirmware, c.firmware);
        EXPECT_EQ(i.Build, c.build);
        EXPECT_TRUE(i.DeviceId.empty()) << "the identity starts from zero";
        EXPECT_EQ(i.Hersteller, "Boscaro Meldesysteme");
    }
}

}  // namespace
}  // namespace qx
