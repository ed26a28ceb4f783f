/*
 * Builds one sample configuration with every block's fields set to distinct, recognisable values.
 * Transfer tests write it and compare what they read back. The ZelvarQ checksum is computed from
 * the finished ZelvarQ data, and the ESPA part is cleared before its few entries are filled in.
 */
#pragma once
// A device data set that uses every field the blocks carry, for the transfer tests.
#include <memory>
#include <string>

#include "link/blocks/zelvarq_block.h"
#include "model/espa_config.h"
#include "model/records.h"

namespace qx::test {

struct Sample {
    TDevCfg cfg;
    TProjectRec prj;
    TRuheTextRec idle;
    TLzArray lz{};
    TBlueUsrArray users{};
    TBereichArr areas{};
    TCfgZelvarQ zq;
    std::unique_ptr<TCfgEspa> espa = std::make_unique<TCfgEspa>();

    Sample() {
        auto& c = cfg.deviceConf;
        c.szDeviceId = "ABC";
        c.szDeviceName = "Lager Nord";
        c.cDevIf = 3, c.cBmzAdr = 7, c.cLanguage = 1, c.cVexoAdr = 1, c.cVexoAnz = 2, c.cRedbAnz = 4;
        c.cExtDevice = 2, c.cESPAVersion = 1, c.cDeviceOut1 = 9;
        cfg.msgConf.cAppMsg1 = 5, cfg.msgConf.cAppExt4 = 6, cfg.msgConf.cTxtformat = 2;
        cfg.msgConf.szTxtOffset = "000001";
        cfg.msgConf.szTxtFormat = "GGGG/MMM";
        // A 64-character name, so a block carrying it is tested with a long string.
        prj.Prj_Name = std::string(64, 'N');
        prj.Prj_File = "Werk 2.qpf";
        idle.Zeile1 = "Quelix";
        idle.Zeile2 = "Halle 4";
        idle.Zeile3 = "Ruhe";
        idle.Zeile4 = ">>";
        // Values cycle through 0, 1, 2 by index, e.g. lz[4] is 1.
        for (std::size_t i = 0; i < lz.size(); ++i) lz[i] = static_cast<tLzDef>(i % 3);
        for (int i = 0; i < kBlueUserCount; ++i) {
            users[i].szUser = "user" + std::to_string(i);
            users[i].szPw = "Geheim" + std::to_string(i);
        }
        for (int i = 0; i < kBereichCount; ++i) {
            // Area i spans 100+i to 20000+i, e.g. area 2 is "102" to "20002".
            areas[i].AdrStart = std::to_string(100 + i);
            areas[i].AdrEnd = std::to_string(20000 + i);
            // Attribute cycles 0 to 3, e.g. area 5 gets 1.
            areas[i].Attrib1 = static_cast<std::uint8_t>(i % 4);
        }
        zq.zelvarQVer = "zelvarQ02";
        zq.tConnection = tmSER;
        zq.sDatenServer = "daten.example.net";
        zq.sProject = "P-17";
        zq.sPrjUser = "svc";
        zq.sPrjPw = "Zq-Pass";
        zq.sQPEID = "042";
        zq.GsmAPN = "apn.example";
        zq.GsmPW = "GsmSecret";
        zq.GsmPin = "4711";
        zq.IpAdr = "10.0.0.5";
        zq.IpOptionB = 3;
        // Computed after all the other ZelvarQ fields are set, so the sample's checksum matches
        // its content.
        zq.CSzelvarQ = blocks::ZelvarQStreamUnchecked(zq).crc;
        auto& e = *espa;
        // Cleared first so every entry not set below is in its cleared state.
        ClearEspa(e, true);
        e.cfgPort.Baudrate = br_9600;
        e.E_Header[0] = "Kopf";
        // The counts match the entries filled below: two rules, one group, three pagers.
        e.RegelAnz = 2, e.GruppeAnz = 1, e.PagerAnz = 3;
        e.RegelArr[0].Name = "R001 Feuer";
        e.RegelArr[0].GrpStart = "1";
        e.RegelArr[0].GrpEnde = "99";
        e.RegelArr[0].Target[0] = "G01";
        e.RegelArr[1].Name = "R002 Stoerung";
        e.RegelArr[1].GrpStart = "100";
        e.RegelArr[1].GrpEnde = "200";
        e.RegelArr[1].Target[0] = "P003";
        e.GruppeArr[0].Name = "G01 Team";
        e.GruppeArr[0].Member[0] = "P001";
        e.GruppeArr[0].Member[1] = "P002";
        const char* pagers[3][2] = {{"Meier", "101"}, {"Schulz", "102"}, {"Pforte", "103"}};
        // Pager i takes its name and number from row i, e.g. pager 2 is "Pforte", "103".
        for (int i = 0; i < 3; ++i) e.PagerArr[i] = {pagers[i][0], pagers[i][1]};
    }
};

}  // namespace qx::test
