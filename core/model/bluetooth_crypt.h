#pragma once
// Bluetooth logins in the project file: AES-256-CBC, PKCS#7, random IV in front, Base64.
#include <string>
#include <string_view>

#include "model/log_sink.h"

namespace qx {

// Default of the credential key setting: 32 ASCII characters used as the 32 key bytes.
inline constexpr std::string_view kDefaultBlueUserKey = "Qx7Lm2Rt9Vb4Nc8Hs3Kd6Wf1Zp5Gj0+A";
static_assert(kDefaultBlueUserKey.size() == 32);

struct BlueCredential {
    std::string user;      // Windows-1252, blanks trimmed
    std::string password;  // Windows-1252, blanks trimmed
    // False when the text is not a credential under this key; user and password are then empty.
    bool decrypted = false;
};

// User and password padded to 20 with blanks, joined by a TAB. On failure the Base64 form of one
// zero byte comes back and an ERR7051 line is logged.
std::string EncryptBlueUser(std::string_view user, std::string_view password,
                            std::string_view key = kDefaultBlueUserKey, const LogSink& log = {});
// Anything that does not decrypt to more than 40 characters gives an empty user and password. A wrong
// key mostly shows as a bad pad (ERR7050); padding that is not all pad bytes or text without the TAB
// after the padded user also counts as not decrypted. About one wrong-key text in 2500 still passes.
BlueCredential DecryptBlueUser(std::string_view text, std::string_view key = kDefaultBlueUserKey,
                               const LogSink& log = {});

}  // namespace qx
