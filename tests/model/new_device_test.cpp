#include <gtest/gtest.h>

#include "model/project_state.h"

namespace qx {
namespace {

// A device added to a project is the device the defaults make of any record, used or not.
TEST(NewDevice, IsWhatTheDefaultsMakeOfAnyRecord) {
    ProjectState s;
    s.newDeviceNames = {"ABCD", "Hersteller", "Zentrale", "Gerät"};
    AddNewDevice(s);
    AddNewDevice(s);
    ASSERT_EQ(s.activeDevice, 1);

    auto used = std::make_unique<TDeviceData>();
    used->cfgEspa.RegelAnz = 3;
    used->cfgEspa.RegelArr[399].Target[9] = "P1";
    used->cfgEspa.PagerArr[7].Name = "Pager";
    used->cfgEspa.cfgPort.szGsmPin = "1234";
    used->FatTexte.resize(5);
    ApplyNewDeviceDefaults(*used, s.newDeviceNames);
    for (const auto& d : s.devices) {
        EXPECT_TRUE(*d == *used);
        EXPECT_EQ(d->cfg.deviceInfo.ShortH, "ABCD");
        EXPECT_EQ(d->cfgEspa.E_Header[0], used->cfgEspa.E_Header[0]);
        EXPECT_FALSE(d->cfgEspa.E_Header[0].empty());
    }
}

}  // namespace
}  // namespace qx
