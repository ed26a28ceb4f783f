// Records as JSON: field names as keys, UTF-8 texts, ordinals, secrets masked unless revealed.
#include <gtest/gtest.h>

#include "model/record_json.h"
#include "project_test_support.h"

namespace qx::test {
namespace {

TEST(RecordJson, KeysAreFieldNamesTextsUtf8AndSecretsMasked) {
    // FullProject fixes every value checked here. Keys are the record field names, enum values
    // such as tConnection appear as ordinals, and set secrets become kMaskedSecret while an empty
    // one stays empty. RegelArr holds only the rules in use, but LzArr keeps all 256 entries. The
    // dump search shows the plain password appears nowhere unless Reveal is passed.
    const ProjectState s = FullProject();
    const nlohmann::json j = ToJson(s);
    EXPECT_EQ(j["createVersion"], "0.9.1");
    // The literal is split so that "d" is not read as part of the hex escape before it.
    EXPECT_EQ(j["project"]["Prj_Name"], "Halle S\xC3\xBC" "d");
    const auto& dev = j["devices"][0];
    EXPECT_EQ(dev["cfg"]["deviceConf"]["szDeviceName"], "Foyer \xC5\x93");
    EXPECT_EQ(dev["cfg"]["deviceInfo"]["DeviceType"], 3);
    EXPECT_EQ(dev["cfg"]["deviceInfo"]["BlueUserArr"][0]["szUser"], "service");
    EXPECT_EQ(dev["cfg"]["deviceInfo"]["BlueUserArr"][0]["szPw"], kMaskedSecret);
    EXPECT_EQ(dev["cfg"]["deviceInfo"]["BlueUserArr"][1]["szPw"], "");
    EXPECT_EQ(dev["cfgZelvarQ"]["sPrjPw"], kMaskedSecret);
    EXPECT_EQ(dev["cfgZelvarQ"]["tConnection"], tmLte);
    EXPECT_EQ(dev["cfgEspa"]["cfgPort"]["szGsmPin"], kMaskedSecret);
    EXPECT_EQ(dev["cfgEspa"]["RegelArr"].size(), 3u) << "only the rules in use";
    EXPECT_EQ(dev["cfgEspa"]["PagerArr"].size(), 2u);
    EXPECT_EQ(dev["LzArr"].size(), 256u);
    EXPECT_EQ(dev["FatTexte"][0]["StText1"], "St\xC3\xB6rung");
    EXPECT_EQ(dev["cfg"]["msgConf"]["cTxtformat"], 5);
    EXPECT_EQ(j.dump().find("geheim"), std::string::npos);
    EXPECT_EQ(ToJson(s, JsonSecrets::Reveal)["devices"][0]["cfgZelvarQ"]["sPrjPw"], "geheim");
    for (const char* f : {"szPw", "sPrjPw", "GsmPW", "GsmPin", "szGsmPin"}) EXPECT_TRUE(IsSecretField(f)) << f;
    EXPECT_FALSE(IsSecretField("szUser"));
}

}  // namespace
}  // namespace qx::test
