#pragma once
// The zelvarQ page's fields apart from their widgets: which groups a connection kind shows, the
// record built from the fields at saving, and the access data of a mobile network.
#include <string>

#include "model/records.h"
#include "model/system_catalogue.h"

namespace qx {

// Texts as record bytes (Windows-1252).
struct ZelvarqForm {
    int connection = -1;  // selected item: 0 none, 1 LAN router, 2 LTE-M / NB-IoT; -1 nothing selected
    std::string project, prjUser, prjPw, qpeId, server;
    std::string apn, user, pw, pin, dns1, dns2;  // mobile group
    std::string lanDns1, lanDns2;                // LAN group
    std::string ipAdr, subnetMask, gateway;
    bool dhcp = true;
    bool https = false;
    bool operator==(const ZelvarqForm&) const = default;
};

ZelvarqForm ZelvarqFormOf(const TCfgZelvarQ& zq);
// The fields the page does not edit keep their values from `loaded`.
TCfgZelvarQ ZelvarqFromForm(const TCfgZelvarQ& loaded, const ZelvarqForm& form);

// LTE-M / NB-IoT shows the HTTPS box and the mobile group without its name servers; the LAN router
// shows the LAN group; nothing else shows any.
struct ZelvarqGroupsShown {
    bool https = false, mobile = false, lan = false, mobileDns = false;
};
ZelvarqGroupsShown ZelvarqShown(int connection);

// Fills the mobile group from a network's access data; a network the catalogue does not name changes nothing.
void ApplyNetworkDefaults(ZelvarqForm& form, const MobileNetworkDefaults& net);

}  // namespace qx
