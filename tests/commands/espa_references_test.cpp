#include "commands/espa_references.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(EspaReferences, MembersAndTargetsShowWhatTheyPointAt) {
    auto e = std::make_unique<TCfgEspa>();
    e->PagerArr[11].Name = "Wache Nord";
    e->PagerArr[199].Name = std::string(40, 'x');
    e->GruppeArr[4].Name = "Einsatzleitung";
    e->GruppeAnz = 2;
    e->RegelAnz = 1;
    auto& members = e->GruppeArr[1].Member;
    members[0] = "P012";
    members[1] = "P200";   // the result is cut to 40 characters
    members[2] = "PABC";   // no number: stays as it came
    members[3] = "P201";   // past the pager list
    e->GruppeArr[2].Member[0] = "P012";  // beyond GruppeAnz: untouched
    auto& targets = e->RegelArr[0].Target;
    targets[0] = "G05";
    targets[1] = "G51";    // past the group list
    targets[2] = "P012";
    targets[3] = "P012 long";  // five characters or more: already a name
    e->RegelArr[1].Target[0] = "G05";  // beyond RegelAnz

    ExpandEspaReferences(*e);

    EXPECT_EQ(members[0], "P012 Wache Nord");
    EXPECT_EQ(members[1].str(), ("P200 " + std::string(40, 'x')).substr(0, 40));
    EXPECT_EQ(members[2], "PABC");
    EXPECT_EQ(members[3], "P201");
    EXPECT_EQ(e->GruppeArr[2].Member[0], "P012");
    EXPECT_EQ(targets[0], "Einsatzleitung");
    EXPECT_EQ(targets[1], "G51");
    EXPECT_EQ(targets[2], "P012 Wache Nord");
    EXPECT_EQ(targets[3], "P012 long");
    EXPECT_EQ(e->RegelArr[1].Target[0], "G05");
}

}  // namespace
}  // namespace qx
