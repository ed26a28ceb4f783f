/*
 * Checks that secrets are masked when link traffic is logged. Write streams are split into
 * payloads, and each payload is masked by its block kind and its offset in the stream. Read
 * answers are masked by their command letter and first data byte. Raw line bytes are scanned frame
 * by frame. In every case the length stays the same and only the secret characters become
 * kMaskByte.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "block_test_util.h"
#include "link/blocks/block_secrets.h"
#include "link/blocks/blue_user_block.h"
#include "link/blocks/espa_block.h"
#include "link/blocks/zelvarq_block.h"
#include "model/espa_config.h"

namespace qx::blocks {
namespace {

using test::Answer;
using test::B;

bool Contains(const Bytes& hay, std::string_view needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// Masks every payload as the link logs it and joins them again.
Bytes LoggedStream(BlockKind kind, const Bytes& stream) {
    Bytes out;
    const auto payloads = SplitPayloads(kind, stream);
    for (std::size_t k = 0; k < payloads.size(); ++k) {
        const Bytes m = MaskedStreamBytes(kind, k * kPayloadSize, payloads[k]);
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

TEST(Secrets, WriteStreamsLoseTheirSecretsButKeepEverythingElse) {
    TBlueUsrArray users{};
    users[0] = {"admin", "adminpw", false};
    users[5] = {"sixth", "pw-crossing-a-frame", false};  // slot 5's password spans bytes 251..271
    TCfgZelvarQ z;
    z.sPrjUser = "puser";
    z.sPrjPw = "projpw";
    z.GsmPW = "gsmpw";
    z.GsmPin = "9876";
    auto e = std::make_unique<TCfgEspa>();
    ClearEspa(*e, true);
    e->cfgPort.szGsmPin = "1357";
    struct Case {
        BlockKind kind;
        Bytes stream;
        std::vector<std::string> secrets, kept;
    };
    const Case cases[] = {
        {BlockKind::BlueUsers, EncodeBlueUsers(users), {"adminpw", "pw-crossing-a-frame"}, {"admin", "sixth"}},
        {BlockKind::ZelvarQ, BuildZelvarQStream(z).value.bytes, {"projpw", "gsmpw", "9876"}, {"puser", "zelvarQ02"}},
        {BlockKind::Espa, EncodeEspaStream(*e).value, {"1357"}, {"ESPA01", "ALARM"}},
    };
    for (const Case& c : cases) {
        const Bytes logged = LoggedStream(c.kind, c.stream);
        // The logged stream is a whole number of payloads, so the last one is padded to full size.
        ASSERT_EQ(logged.size(), SplitPayloads(c.kind, c.stream).size() * kPayloadSize);
        for (const auto& s : c.secrets) EXPECT_FALSE(Contains(logged, s)) << s;
        for (const auto& s : c.kept) EXPECT_TRUE(Contains(logged, s)) << s;
    }
    // Blocks without secrets are logged as they are.
    const Bytes plain = B("nothing secret");
    // Config blocks hold nothing to mask and come back byte for byte.
    EXPECT_EQ(MaskedStreamBytes(BlockKind::Config, 0, plain), plain);
}

TEST(Secrets, ReadAnswersLoseTheirSecretsByWhatTheyCarry) {
    auto e = std::make_unique<TCfgEspa>();
    ClearEspa(*e, true);
    e->cfgPort.szGsmPin = "2468";
    struct Case {
        Bytes answer;
        std::string secret, kept;
    };
    // The 'N' answers are told apart by their first data byte: three letters mark secrets and 'D'
    // does not. For 'O', only the port answer carries the PIN, and a pager number with the same
    // digits stays.
    const Case cases[] = {
        {Answer('U', BlueUserAnswerData({"anna", "annapw", false}, 0)), "annapw", "anna;"},
        {Answer('N', B("Fprojpw")), "projpw", "F"},
        {Answer('N', B("M1234")), "1234", "M"},
        {Answer('N', B("N5555")), "5555", "N"},
        {Answer('N', B("Dproject")), "", "project"},
        {Answer('O', EspaAnswerData(*e).value.at(0)), "2468", "ESPA01"},
        {Answer('O', B("PAnna\0" "2468\0")), "", "2468"},
        // Other commands carry no secrets, whatever their bytes look like.
        {Answer('B', B("M1234")), "", "M1234"},
        {Answer('C', BlueUserAnswerData({"anna", "annapw", false}, 0)), "", "annapw"},
    };
    for (const Case& c : cases) {
        const Bytes logged = MaskedAnswerBytes(c.answer);
        ASSERT_EQ(logged.size(), c.answer.size());
        if (!c.secret.empty()) {
            EXPECT_FALSE(Contains(logged, c.secret)) << c.secret;
        }
        EXPECT_TRUE(Contains(logged, c.kept)) << c.kept;
        // The checksum at the end is left as sent, even though the bytes it covers changed.
        EXPECT_EQ(logged.back(), c.answer.back());  // checksum untouched
    }
    EXPECT_TRUE(MaskedAnswerBytes(Bytes{}).empty());
}

TEST(Secrets, OnlySecretCharactersAreHidden) {
    // A user answer: index, "name;password", two spare bytes that stay as they came.
    Bytes user = BlueUserAnswerData({"bo", "pw", false}, 3);
    // A spare byte is set to something nonzero to show that masking stops at the password's end,
    // not at the end of the data.
    user[user.size() - 2] = 0x7E;
    const Bytes answer = Answer('U', user);
    Bytes expected = answer;
    // The answer's data begins after three frame bytes. Data byte 0 is the index, 1 and 2 the
    // name, and 3 the separator.
    expected[3 + 4] = expected[3 + 5] = kMaskByte;  // data bytes 4, 5: "pw"
    EXPECT_EQ(MaskedAnswerBytes(answer), expected);

    // An empty Bluetooth slot is logged as the zeros it is; a filled one keeps its padding.
    TBlueUsrArray users{};
    users[1] = {"u", "abc", false};
    const Bytes stream = EncodeBlueUsers(users);
    const Bytes logged = LoggedStream(BlockKind::BlueUsers, stream);
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // Only slot 1's three password bytes are hidden. NUL padding and empty slots stay as they
        // are.
        const bool secret = i >= BlueUserPasswordAt(1) && i < BlueUserPasswordAt(1) + 3;
        EXPECT_EQ(logged[i], secret ? kMaskByte : stream[i]) << i;
    }
}

TEST(Secrets, LineBytesMaskEveryFrameInThem) {
    const Bytes pin = Answer('N', B("N4711"));
    const Bytes pw = Answer('U', BlueUserAnswerData({"anna", "annapw", false}, 0));
    // Bytes before the first frame start marker 0x02 are kept, and each frame follows its own
    // 0x02.
    Bytes raw{0x06, 0x41};
    for (const Bytes* a : {&pin, &pw}) {
        raw.push_back(0x02);
        raw.insert(raw.end(), a->begin(), a->end());
    }
    // The last frame breaks off inside the PIN, and even the partial digits must be masked.
    raw.insert(raw.end(), {0x02, pin[0], pin[1], pin[2], pin[3], pin[4]});  // cut off inside the PIN
    const Bytes logged = MaskedLineBytes(raw);
    ASSERT_EQ(logged.size(), raw.size());
    EXPECT_FALSE(Contains(logged, "4711"));
    EXPECT_FALSE(Contains(logged, "47"));
    EXPECT_FALSE(Contains(logged, "annapw"));
    EXPECT_TRUE(Contains(logged, "anna;"));
    EXPECT_EQ(Bytes(logged.begin(), logged.begin() + 2), (Bytes{0x06, 0x41}));
}

}  // namespace
}  // namespace qx::blocks
