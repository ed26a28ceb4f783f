/*
 * Checks that a TCfgZelvarQ record survives a round trip through its ZelvarqForm unchanged, and
 * the rules applied when an edited form is saved back. It also checks which option groups each
 * connection index shows and how a mobile network defaults entry fills the form's mobile fields.
 */
#include <gtest/gtest.h>

#include "interfaces/zelvarq_form.h"

namespace qx {
namespace {

// Every field gets a distinct, non-default value, so any field the round trip drops or alters
// shows up as a difference; c picks the connection type under test.
TCfgZelvarQ Filled(tmConnection c) {
    TCfgZelvarQ zq;
    zq.zelvarQVer = "zelvarQ02";
    zq.tConnection = c;
    zq.sProject = "Werk 3";
    zq.sPrjUser = "u";
    zq.sPrjPw = "geheim";
    zq.sQPEID = "042";
    zq.sDatenServer = "data.example";
    zq.GsmPin = "1234";
    zq.GsmNetz = "D1";
    zq.GsmAPN = "apn";
    zq.GsmDNS1 = "1.1.1.1";
    zq.GsmDNS2 = "8.8.8.8";
    zq.devVersion = "v9";
    zq.IpUseDhcp = tmMaunell;
    zq.IpAdr = "10.0.0.2";
    zq.IpOptionA = 1;
    zq.IpOptionB = 7;
    zq.CSzelvarQ = -1;
    return zq;
}

TEST(ZelvarqForm, AnUntouchedFormGivesTheRecordBack) {
    for (tmConnection c : {tmNull, tmLAN, tmLte, tmSER}) {
        const TCfgZelvarQ zq = Filled(c);
        // Saving an unedited form against the record it came from must give that record back
        // exactly, for each of the four connection types in the loop.
        EXPECT_TRUE(ZelvarqFromForm(zq, ZelvarqFormOf(zq)) == zq) << int(c);
    }
}

TEST(ZelvarqForm, SavingRules) {
    TCfgZelvarQ zq = Filled(tmLAN);
    ZelvarqForm f = ZelvarqFormOf(zq);
    // The two DNS fields differ so the saved GsmDNS1 shows which one was taken: with LAN it comes
    // from the LAN field, and after connection index 2 is chosen it comes from the mobile field.
    f.dns1 = "mobile";
    f.lanDns1 = "lan";
    EXPECT_EQ(ZelvarqFromForm(zq, f).GsmDNS1, "lan");
    f.connection = 2;
    EXPECT_EQ(ZelvarqFromForm(zq, f).GsmDNS1, "mobile");

    // IpOptionA 3 shows as https checked and is saved back as 1; clearing https saves 0, and
    // checking dhcp saves tmDHCP.
    zq.IpOptionA = 3;
    f = ZelvarqFormOf(zq);
    EXPECT_TRUE(f.https);
    EXPECT_EQ(ZelvarqFromForm(zq, f).IpOptionA, 1);
    f.https = false;
    f.dhcp = true;
    EXPECT_EQ(ZelvarqFromForm(zq, f).IpOptionA, 0);
    EXPECT_EQ(ZelvarqFromForm(zq, f).IpUseDhcp, tmDHCP);
    f.project = std::string(300, 'p');
    // A 300-character project name is stored cut to 255 characters.
    EXPECT_EQ(ZelvarqFromForm(zq, f).sProject.size(), 255u);
}

TEST(ZelvarqForm, GroupsShownByConnection) {
    // Indices -1, 0 and 3 show none of the four groups; 1 shows LAN without https or mobile; 2
    // shows https and mobile but neither LAN nor mobile DNS.
    for (int c : {-1, 0, 3}) {
        const ZelvarqGroupsShown s = ZelvarqShown(c);
        EXPECT_FALSE(s.https || s.mobile || s.lan || s.mobileDns) << c;
    }
    const ZelvarqGroupsShown lan = ZelvarqShown(1);
    EXPECT_TRUE(lan.lan);
    EXPECT_FALSE(lan.https || lan.mobile);
    const ZelvarqGroupsShown lte = ZelvarqShown(2);
    EXPECT_TRUE(lte.https && lte.mobile);
    EXPECT_FALSE(lte.lan || lte.mobileDns);
}

TEST(ZelvarqForm, NetworkDefaultsFillTheMobileGroup) {
    ZelvarqForm f = ZelvarqFormOf(Filled(tmLte));
    // A default-constructed entry counts as absent even with an APN set, so the APN stays; d1,
    // flagged true, replaces APN, both DNS fields (the second with an empty one), user and
    // password, but leaves the project alone.
    MobileNetworkDefaults absent;
    absent.GsmAPN = "never";
    ApplyNetworkDefaults(f, absent);
    EXPECT_EQ(f.apn, "apn");
    const MobileNetworkDefaults d1{true, "internet.t-d1.de", "193.254.160.1", "", "t-mobile", "tm"};
    ApplyNetworkDefaults(f, d1);
    EXPECT_EQ(f.apn, "internet.t-d1.de");
    EXPECT_EQ(f.dns1, "193.254.160.1");
    EXPECT_EQ(f.dns2, "");
    EXPECT_EQ(f.user, "t-mobile");
    EXPECT_EQ(f.pw, "tm");
    EXPECT_EQ(f.project, "Werk 3");
}

}  // namespace
}  // namespace qx
