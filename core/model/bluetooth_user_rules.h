#pragma once
// The Bluetooth user list of a device: the administrator (slot 0), its login and the check before
// the list is taken.
#include <string>
#include <string_view>

#include "model/language.h"
#include "model/records.h"

namespace qx {

inline constexpr Text kBlueUserIncomplete{"Benutzer %d Benutzer oder Passwort leer \r\n\r\nBitte korrigieren",
                                          "User %d: Username or password is empty.\r\n\r\nPlease correct."};
inline constexpr Text kBlueLoginWrong{"Benutzername oder Passwort falsch.", "Username or password is incorrect."};
inline constexpr Text kBlueLogoutQuestion{"Abmelden an Bluetooth Benutzerverwaltung \r\n",
                                          "Log out of the Bluetooth user management \r\n"};

// Slot 0 has a name or a password: the list opens only after a login with them.
bool AdminDefined(const TBlueUsrArray& users);
// No valid pair set: any login passes. Else the name without regard to letter case and the password exactly.
bool LoginAccepted(std::string_view validUser, std::string_view validPwd, std::string_view user,
                   std::string_view password);
// The first slot (1..10) with a name but no password or a password but no name; 0 when all are
// complete or empty.
int FirstIncompleteUser(const TBlueUsrArray& users);
// What a password looks like while hidden: one "●" per character.
std::string MaskedPassword(std::size_t characters);

}  // namespace qx
