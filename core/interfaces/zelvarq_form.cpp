/*
 * Copies a zelvarQ record into a flat form the page edits, and writes the form back.
 * ZelvarqFromForm starts from the loaded record, so any field the form does not hold keeps its
 * loaded value. ZelvarqShown picks which field groups to show for a connection item.
 * ApplyNetworkDefaults overwrites the mobile fields when defaults are present.
 */
#include "interfaces/zelvarq_form.h"

namespace qx {

namespace {
// The connection item index is used directly as the tmConnection value.
constexpr int kItemNone = 0, kItemLan = 1, kItemLte = 2;
constexpr std::uint8_t kHttpsBit = 0x01;
}  // namespace

ZelvarqForm ZelvarqFormOf(const TCfgZelvarQ& zq) {
    ZelvarqForm f;
    const int c = static_cast<int>(zq.tConnection);
    // A connection outside 0..2 becomes -1. ZelvarqFromForm then keeps the loaded connection.
    f.connection = c >= kItemNone && c <= kItemLte ? c : -1;
    f.project = zq.sProject.str();
    f.prjUser = zq.sPrjUser.str();
    f.prjPw = zq.sPrjPw.str();
    f.qpeId = zq.sQPEID.str();
    f.server = zq.sDatenServer.str();
    f.apn = zq.GsmAPN.str();
    f.user = zq.GsmUser.str();
    f.pw = zq.GsmPW.str();
    f.pin = zq.GsmPin.str();
    // Both DNS pairs start from the same record fields; the form keeps separate LAN and mobile
    // copies.
    f.dns1 = f.lanDns1 = zq.GsmDNS1.str();
    f.dns2 = f.lanDns2 = zq.GsmDNS2.str();
    f.ipAdr = zq.IpAdr.str();
    f.subnetMask = zq.IpSubnetMask.str();
    f.gateway = zq.IpGateWay.str();
    f.dhcp = zq.IpUseDhcp == tmDHCP;
    f.https = (zq.IpOptionA & kHttpsBit) != 0;
    return f;
}

TCfgZelvarQ ZelvarqFromForm(const TCfgZelvarQ& loaded, const ZelvarqForm& f) {
    TCfgZelvarQ zq = loaded;
    if (f.connection >= kItemNone && f.connection <= kItemLte) zq.tConnection = static_cast<tmConnection>(f.connection);
    zq.sProject = f.project;
    zq.sPrjUser = f.prjUser;
    zq.sPrjPw = f.prjPw;
    zq.sQPEID = f.qpeId;
    zq.sDatenServer = f.server;
    zq.GsmAPN = f.apn;
    zq.GsmUser = f.user;
    zq.GsmPW = f.pw;
    zq.GsmPin = f.pin;
    // This is tested after the connection has been applied, so the chosen connection decides which
    // DNS pair is stored.
    const bool lan = zq.tConnection == tmLAN;
    zq.GsmDNS1 = lan ? f.lanDns1 : f.dns1;
    zq.GsmDNS2 = lan ? f.lanDns2 : f.dns2;
    zq.IpUseDhcp = f.dhcp ? tmDHCP : tmMaunell;
    zq.IpAdr = f.ipAdr;
    zq.IpSubnetMask = f.subnetMask;
    zq.IpGateWay = f.gateway;
    // Every IpOptionA bit other than the HTTPS bit is cleared here.
    zq.IpOptionA = f.https ? kHttpsBit : 0;
    return zq;
}

ZelvarqGroupsShown ZelvarqShown(int connection) {
    if (connection == kItemLte) return {true, true, false, false};
    // The router's addresses and name servers are set on the LAN group.
    if (connection == kItemLan) return {false, false, true, false};
    return {};
}

void ApplyNetworkDefaults(ZelvarqForm& form, const MobileNetworkDefaults& net) {
    // With no defaults present, the form is left unchanged. Only the mobile DNS pair is
    // overwritten, never the LAN pair.
    if (!net.present) return;
    form.apn = net.GsmAPN.str();
    form.dns1 = net.GsmDNS1.str();
    form.dns2 = net.GsmDNS2.str();
    form.user = net.GsmUser.str();
    form.pw = net.GsmPW.str();
}

}  // namespace qx
