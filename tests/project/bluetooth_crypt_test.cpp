// Bluetooth credentials: the stored layout, round trips and every way a stored text can be broken.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "model/bluetooth_crypt.h"

namespace qx {
namespace {

// Independent AES-256-CBC with OpenSSL's own PKCS#7 handling, to pin the stored layout.
std::string Aes(bool encrypt, const std::string& iv, const std::string& data, bool padding = true) {
    // The cipher always uses kDefaultBlueUserKey. Turning padding off lets tests encrypt
    // plaintexts whose pad bytes they wrote by hand. The output has 32 spare bytes for a possible
    // padding block. If the final step fails, as on bad padding during decryption, an empty string
    // is returned.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kDefaultBlueUserKey.data()),
                      reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0);
    std::string out(data.size() + 32, '\0');
    int a = 0, b = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    EVP_CipherUpdate(ctx, o, &a, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    const int ok = EVP_CipherFinal_ex(ctx, o + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(ok == 1 ? static_cast<std::size_t>(a + b) : 0);
    return out;
}

std::string B64(const std::string& bytes) {
    // Four characters per three bytes, rounded up, plus one for the NUL that EVP_EncodeBlock
    // writes. For example, 64 bytes need 88 characters plus 1. The resize then trims to the length
    // returned.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    out.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                                        static_cast<int>(bytes.size()))));
    return out;
}

std::string UnB64(const std::string& text) {
    // EVP_DecodeBlock counts the bytes that stand for '=' padding as well, so the number of
    // trailing '=' is subtracted. For "AA==", 3 decoded bytes minus 2 gives 1 byte.
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(n) - (text.size() - text.find_last_not_of('=') - 1));
    return out;
}

TEST(BluetoothCrypt, StoredTextIsIvThenCiphertextOfPaddedFieldsJoinedByTab) {
    const std::string stored = EncryptBlueUser("service", "p\xE4ss");
    const std::string raw = UnB64(stored);
    ASSERT_EQ(raw.size(), 16u + 48u);  // 41 plaintext bytes + 7 pad bytes
    for (int k = 0; k < 16; ++k) EXPECT_NE(static_cast<unsigned char>(raw[k]), 0xFF);
    // Decrypting with the helper above shows the layout: user and password each left-aligned and
    // padded with spaces to 20 characters, joined by a TAB.
    EXPECT_EQ(Aes(false, raw.substr(0, 16), raw.substr(16)), std::string("service             \tp\xE4ss                "));
    EXPECT_NE(EncryptBlueUser("service", "p\xE4ss"), stored) << "a fresh IV every time";
}

TEST(BluetoothCrypt, TextOfTheStoredLayoutDecrypts) {
    const std::string iv = "0123456789abcdef";
    // Leading and trailing spaces are dropped from each field, while the space inside "geheim 1"
    // stays.
    const std::string stored = B64(iv + Aes(true, iv, "  otto              \tgeheim 1            "));
    const BlueCredential c = DecryptBlueUser(stored);
    EXPECT_EQ(c.user, "otto");
    EXPECT_EQ(c.password, "geheim 1");
}

// Twenty is the padded field width, so fields of 40 characters must come back whole and not be
// cut. Bytes outside ASCII must also survive the round trip.
TEST(BluetoothCrypt, RoundTripsIncludingFieldsLongerThanTwenty) {
    struct Case {
        std::string user, password;
    };
    const Case cases[] = {
        {"a", "b"},
        {"exactly twenty chars", "exactly twenty chars"},
        {"a user name of 40 characters, full width", "pw"},
        {"u", "a password of 40 characters, full width"},
        {"\x80\x9F\xFF", "\x01\x7F"},
    };
    for (const Case& c : cases) {
        const BlueCredential got = DecryptBlueUser(EncryptBlueUser(c.user, c.password));
        EXPECT_EQ(got.user, c.user);
        EXPECT_EQ(got.password, c.password);
    }
}

// Every broken text yields an empty user and password. Bad Base64 or a wrong block count gives
// ERR7051, and bad padding gives ERR7050. A text that decrypts but is shorter than the layout is
// rejected without a line. Encrypting under a short key gives the Base64 of one zero byte, which
// itself fails to decrypt, and the error line leaves out the password.
TEST(BluetoothCrypt, BrokenTextsGiveEmptyCredentialsAndAnErrorLineWithoutSecrets) {
    const std::string iv(16, 'i');
    struct Case {
        const char* name;
        std::string text;
        const char* line;
    };
    const Case cases[] = {
        {"not Base64", "***", "E ERR7051 Decrypt ERROR "},
        {"only an IV", B64(iv), "E ERR7051 Decrypt ERROR "},
        {"not whole blocks", B64(iv + std::string(20, 'x')), "E ERR7051 Decrypt ERROR "},
        {"pad byte zero", B64(iv + Aes(true, iv, std::string(31, 'x') + '\0', false)),
         "E ERR7050 Decrypt ERROR Ung\xC3\xBCltige Padding-Gr\xC3\xB6\xC3\x9F" "e"},
        {"pad longer than data", B64(iv + Aes(true, iv, std::string(31, 'x') + '\x40', false)), "E ERR7050 "},
        {"40 characters or fewer", B64(iv + Aes(true, iv, "otto\tpw")), nullptr},
        {"one zero byte", B64(std::string(1, '\0')), "E ERR7051 Decrypt ERROR "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        const BlueCredential got = DecryptBlueUser(c.text, kDefaultBlueUserKey, [&](const std::string& l) { lines.push_back(l); });
        EXPECT_TRUE(got.user.empty() && got.password.empty()) << c.name;
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << c.name << ": " << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
    }
    std::vector<std::string> lines;
    const std::string stored = EncryptBlueUser("otto", "TopSecret", "short key", [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(stored, "AA==") << "Base64 of one zero byte";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("E ERR7051 Encrypt ERROR ", 0), 0u);
    EXPECT_EQ(lines[0].find("TopSecret"), std::string::npos);
    EXPECT_TRUE(DecryptBlueUser(EncryptBlueUser("otto", "pw"), "another key of 32 characters!!!").user.empty());
}

// Under a wrong key the last byte is random: about one text in five has a pad length in range, and
// the pad rule alone made one in 40 a garbage login. The full pad and the TAB leave about one in 2500
// (the project file keeps the stored text of an unchanged login, so even those lose nothing).
TEST(BluetoothCrypt, AWrongKeyRarelyGivesALogin) {
    const std::string wrongKey = "another key of 32 characters!!!!";
    ASSERT_EQ(wrongKey.size(), 32u);
    // A decrypt that produces no error line has passed the pad-length check. The decrypted flag
    // must match whether a user came out.
    int inRange = 0, logins = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string stored = EncryptBlueUser("otto", "pw");
        std::vector<std::string> lines;
        const BlueCredential c = DecryptBlueUser(stored, wrongKey, [&](const std::string& l) { lines.push_back(l); });
        inRange += lines.empty() ? 1 : 0;
        logins += c.user.empty() ? 0 : 1;
        EXPECT_EQ(c.decrypted, !c.user.empty()) << stored;
    }
    // Out of 3000 tries, one in five is about 600 and one in 2500 is about 1.2, so both bounds
    // leave a wide margin for chance.
    EXPECT_GT(inRange, 300) << "the pad length alone lets about one in five through";
    EXPECT_LE(logins, 12) << "expected about 1";
}

// Texts that decrypt but are not a login of this layout.
TEST(BluetoothCrypt, OnlyPaddedFieldsJoinedByTabAreALogin) {
    // Each plaintext is 48 bytes and is encrypted without OpenSSL padding, so the test writes the
    // pad bytes itself. Only seven equal 0x07 bytes, with a TAB right after the 20-character user
    // field, make a login. A pad value of 0x11, that is 17, exceeds a 16-byte block.
    const std::string iv(16, 'i');
    const std::string fields = "otto                \tpw                  ";  // 41 characters
    struct Case {
        const char* name;
        std::string plain;  // encrypted without further padding
        bool decrypted;
    } cases[] = {
        {"the stored layout", fields + std::string(7, '\x07'), true},
        {"pad bytes that differ", fields + std::string(6, '\x01') + '\x07', false},
        {"pad longer than a block", fields + std::string(6, 'x') + std::string(1, '\x11'), false},
        {"no TAB", std::string(41, 'x') + std::string(7, '\x07'), false},
        {"TAB inside the user field", "otto\t" + std::string(36, ' ') + std::string(7, '\x07'), false},
    };
    for (const Case& c : cases) {
        const BlueCredential got = DecryptBlueUser(B64(iv + Aes(true, iv, c.plain, false)));
        EXPECT_EQ(got.decrypted, c.decrypted) << c.name;
        EXPECT_EQ(got.user, c.decrypted ? "otto" : "") << c.name;
    }
}

}  // namespace
}  // namespace qx
