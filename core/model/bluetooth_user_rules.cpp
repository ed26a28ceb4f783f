/*
 * Rules for a device's Bluetooth user list: whether slot 0 guards it, whether a login matches the
 * valid pair, which slot is half filled, and how a hidden password is drawn.
 */
#include "model/bluetooth_user_rules.h"

#include "model/conversions.h"

namespace qx {

bool AdminDefined(const TBlueUsrArray& users) { return !users[0].szUser.empty() || !users[0].szPw.empty(); }

bool LoginAccepted(std::string_view validUser, std::string_view validPwd, std::string_view user,
                   std::string_view password) {
    if (validUser.empty() && validPwd.empty()) return true;
    return EqualNoCase(validUser, user) && validPwd == password;
}

int FirstIncompleteUser(const TBlueUsrArray& users) {
    for (int i = 0; i < kBlueUserCount; ++i) {
        const TBlueUser& u = users[static_cast<std::size_t>(i)];
        // A sealed slot never counts as incomplete; the result is 1-based.
        if (u.szUser.empty() != u.szPw.empty() && u.sealed.empty()) return i + 1;
    }
    return 0;
}

std::string MaskedPassword(std::size_t characters) {
    std::string mask;
    for (std::size_t i = 0; i < characters; ++i) mask += "\u25CF";
    return mask;
}

}  // namespace qx
