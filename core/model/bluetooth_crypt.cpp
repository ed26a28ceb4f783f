/*
 * Seals a Bluetooth user and password into Base64 text under a 32-character AES-256-CBC key and
 * opens it again. Encryption blank-pads both fields to 20 around a TAB, adds the PKCS#7 bytes
 * itself, draws a fresh IV and encodes IV plus cipher text. Decryption undoes each step and checks
 * padding and layout by hand, since Cbc switches OpenSSL's own padding off. Both public functions
 * catch std::exception, log it and return a failure value.
 */
#include "model/bluetooth_crypt.h"

#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "model/program_messages.h"

namespace qx {

namespace {

constexpr std::size_t kBlock = 16;
constexpr std::size_t kFieldWidth = 20;
constexpr std::size_t kMinPlainText = 41;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// OpenSSL takes unsigned bytes; the view is reinterpreted, not copied.
const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Names longer than 20 stay whole, so the TAB can sit past position 20.
std::string Pad(std::string_view s) {
    std::string out(s);
    if (out.size() < kFieldWidth) out.append(kFieldWidth - out.size(), ' ');
    return out;
}

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// PKCS#7: 1..16 bytes, each holding the count.
bool IsPadding(std::string_view tail, unsigned char pad) {
    if (pad > kBlock) return false;
    for (char c : tail)
        if (static_cast<unsigned char>(c) != pad) return false;
    return true;
}

void CheckKey(std::string_view key) {
    if (key.size() != 32) throw std::runtime_error("credential key must have 32 characters");
}

std::string RandomIv() {
    std::string iv;
    while (iv.size() < kBlock) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) throw std::runtime_error("no random numbers available");
        if (b != 0xFF) iv += static_cast<char>(b);  // the IV bytes are drawn from 0..254
    }
    return iv;
}

// CBC without OpenSSL's padding: the caller pads and unpads.
std::string Cbc(bool encrypt, std::string_view key, std::string_view iv, std::string_view data) {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv), encrypt ? 1 : 0) != 1)
        throw std::runtime_error("cipher initialisation failed");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    std::string out(data.size() + kBlock, '\0');
    int n1 = 0, n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // With padding off, input that is not a whole number of blocks makes EVP_CipherFinal_ex fail,
    // which throws.
    if (EVP_CipherUpdate(ctx.get(), o, &n1, Bytes(data), static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1)
        throw std::runtime_error("cipher operation failed");
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

std::string Base64(std::string_view bytes) {
    // Four characters per three bytes, rounded up, plus one for the NUL that EVP_EncodeBlock
    // writes: 17 bytes need 25.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string FromBase64(std::string_view text) {
    std::string clean;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    if (clean.size() % 4 != 0) throw std::runtime_error("invalid Base64 text");
    std::string out(clean.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(clean),
                                  static_cast<int>(clean.size()));
    if (n < 0) throw std::runtime_error("invalid Base64 text");
    // EVP_DecodeBlock also counts the zero bytes behind '=' fill. Each trailing '=' removes one
    // byte, so a four-character group ending in two '=' yields 1 byte.
    std::size_t fill = 0;
    while (fill < 2 && fill < clean.size() && clean[clean.size() - 1 - fill] == '=') ++fill;
    out.resize(static_cast<std::size_t>(n) - fill);
    return out;
}

}  // namespace

std::string EncryptBlueUser(std::string_view user, std::string_view password, std::string_view key,
                            const LogSink& log) {
    try {
        CheckKey(key);
        std::string plain = Pad(user) + '\t' + Pad(password);
        // Always 1..16 bytes: 41 bytes of text get 7, and a text of 48 would get a whole block of
        // 16.
        const std::size_t pad = kBlock - plain.size() % kBlock;
        plain.append(pad, static_cast<char>(pad));
        const std::string iv = RandomIv();
        // The shortest fields make 41 plain bytes and 48 cipher bytes. With the IV in front that
        // is 64 bytes, or 88 Base64 characters.
        return Base64(iv + Cbc(true, key, iv, plain));
    } catch (const std::exception& e) {
        Emit(log, fmt::format("{}{}", kErr7051EncryptError, e.what()));
        // This failure text decodes to one byte, which DecryptBlueUser rejects at its length
        // check.
        return Base64(std::string(1, '\0'));
    }
}

BlueCredential DecryptBlueUser(std::string_view text, std::string_view key, const LogSink& log) {
    std::string plain;
    try {
        CheckKey(key);
        const std::string raw = FromBase64(text);
        // At least the IV and one block, and only whole blocks, which Cbc needs without padding.
        if (raw.size() < 2 * kBlock || raw.size() % kBlock != 0)
            throw std::runtime_error("credential has a wrong length");
        plain = Cbc(false, key, std::string_view(raw).substr(0, kBlock), std::string_view(raw).substr(kBlock));
        // The length check leaves plain at least one block long, so back() has a byte.
        const auto pad = static_cast<unsigned char>(plain.back());
        if (pad == 0 || pad > plain.size()) {
            Emit(log, kErr7050DecryptPadding);
            return {};
        }
        // Pad values of 17 or more that still fit, and tails with other bytes, end here without a
        // log line.
        if (!IsPadding(std::string_view(plain).substr(plain.size() - pad), pad)) return {};
        plain.erase(plain.size() - pad);
    } catch (const std::exception& e) {
        Emit(log, fmt::format("{}{}", kErr7051DecryptError, e.what()));
        return {};
    }
    // Two padded fields and the TAB need at least 41 bytes.
    if (plain.size() < kMinPlainText) return {};
    // The user ends at the TAB: names of more than 20 characters keep their tail.
    const auto tab = plain.find('\t');
    // A TAB before position 20 cannot follow a padded user field.
    if (tab == std::string::npos || tab < kFieldWidth) return {};
    return {Trim(std::string_view(plain).substr(0, tab)), Trim(plain.substr(tab + 1)), true};
}

}  // namespace qx
