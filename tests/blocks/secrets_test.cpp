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
        ASSERT_EQ(logged.size(), SplitPayloads(c.kind, c.stream).size() * kPayloadSize);
        for (const auto& s : c.secrets) EXPECT_FALSE(Contains(logged, s)) << s;
        for (const auto& s : c.kept) EXPECT_TRUE(Contains(logged, s)) << s;
    }
    // Blocks without secrets are logged as they are.
    const Bytes plain = B("nothing secret");
    EXPECT_EQ(MaskedStreamBytes(BlockKind::Config, 0, plain), plain);
}

TEST(Secrets, ReadAnswersLoseTheirSecrets) {
    auto e = std::make_unique<TCfgEspa>();
    ClearEspa(*e, true);
    e->cfgPort.szGsmPin = "2468";
    struct Case {
        BlockKind kind;
        Bytes answer;
        std::string secret, kept;
    };
    const Case cases[] = {
        {BlockKind::BlueUsers, Answer('U', BlueUserAnswerData({"anna", "annapw", false}, 0)), "annapw", "anna;"},
        {BlockKind::ZelvarQ, Answer('N', B("Fprojpw")), "projpw", "F"},
        {BlockKind::ZelvarQ, Answer('N', B("M1234")), "1234", "M"},
        {BlockKind::ZelvarQ, Answer('N', B("N5555")), "5555", "N"},
        {BlockKind::ZelvarQ, Answer('N', B("Dproject")), "", "project"},
        {BlockKind::Espa, Answer('O', EspaAnswerData(*e).value.at(0)), "2468", "ESPA01"},
        {BlockKind::Espa, Answer('O', B("PAnna\0" "2468\0")), "", "2468"},
    };
    for (const Case& c : cases) {
        const Bytes logged = MaskedAnswerBytes(c.kind, c.answer);
        ASSERT_EQ(logged.size(), c.answer.size());
        if (!c.secret.empty()) {
            EXPECT_FALSE(Contains(logged, c.secret)) << c.secret;
        }
        EXPECT_TRUE(Contains(logged, c.kept)) << c.kept;
        EXPECT_EQ(logged.back(), c.answer.back());  // checksum untouched
    }
    EXPECT_TRUE(MaskedAnswerBytes(BlockKind::ZelvarQ, Bytes{}).empty());
}

}  // namespace
}  // namespace qx::blocks
