/*
 * Builds the fixture projects and file helpers the project tests share. FullProject adds two
 * devices through FillDevice, the first with the flag set, so only the first writes LZ, area and
 * Bluetooth user sections. It also fills fields the file does not store, so a round trip must
 * reset them, and its text rows hold every byte from 1 to 255. EdgeBytesProject adjusts that
 * project for escaping and empty-element cases, and FixedWriterInfo pins the writer's path,
 * version and dates so output can be compared byte for byte. ScratchDir, ReadBytes, WriteBytes and
 * Collecting give a temporary folder, whole-file binary I/O and a loader context that keeps its
 * log lines.
 */
#include "project_test_support.h"

#include <fstream>
#include <iterator>
#include <random>

namespace qx::test {

namespace {

// n numbers the device in its id and texts and offsets the byte values below; the flag chooses
// between two firmware and manufacturer sets and so decides which optional sections get written.
void FillDevice(TDeviceData& d, int n, bool bosch) {
    auto& i = d.cfg.deviceInfo;
    i.DeviceId = "A1B2C3D4E5F" + std::to_string(n);
    i.szFirmware = bosch ? "BOSC_FPA5_QFAT_12a01" : "ESSR_IQ8C_QPFK_07b02";
    i.Build = "240101";
    i.Hersteller = bosch ? "Bosch" : "Esser";
    i.ShortH = bosch ? "BOSC" : "ESSR";
    i.Zentrale = "Zentrale \x80 " + std::to_string(n);
    i.ShortBMZ = "FPA5";
    i.Prozessor = "RX63N";
    i.DeviceName = "Ger\xE4t " + std::to_string(n);
    i.ShortDevice = "QFAT";  // derived, not stored
    i.Checksum = "ABCD";
    i.szDevRel = "12";
    i.devRelease = 12;
    i.devVer = "a";
    i.devOpt = "01";
    i.DeviceType = static_cast<TGeraet>(3);
    i.minQuelixVer = "1.2.3";
    i.minQuelixRel = 3;
    // Only the flagged device fills slot 0, so only it writes Bluetooth users; slot 3 holds texts
    // longer than 20 characters.
    if (bosch) i.BlueUserArr[0] = {"service", "p\xE4ss word", true};
    i.BlueUserArr[3] = {"a user name longer than 20", "a password longer than twenty", true};

    auto& c = d.cfg.deviceConf;
    c.szDeviceId = i.DeviceId.view();
    c.szDeviceName = "Foyer \x9C";
    // v starts at 10 times n and each listed field takes the next value, so all differ: device 1
    // gets 11 to 32 here and 33 to 44 in msgConf, device 2 gets 21 to 42 and 43 to 54.
    std::uint8_t v = static_cast<std::uint8_t>(10 * n);
    for (std::uint8_t* f : {&c.cDevIf, &c.cDevSys, &c.cBmzAdr, &c.cBmzIfDef, &c.cBmzArg1, &c.cBmzArg2, &c.cDevOptA,
                            &c.cFbfPara1, &c.cOptIf1, &c.cOptIf2, &c.cSpecialOption, &c.cLanguage, &c.cVexoAdr,
                            &c.cVexoAnz, &c.cRedDef1, &c.cRedbAdr, &c.cRedbAnz, &c.cDeviceIn1, &c.cDeviceIn2,
                            &c.cDeviceOut1, &c.cViewRText, &c.cViewCursor})
        *f = ++v;
    c.cExtDevice = bosch ? 1 : 2;
    c.cESPAVersion = 9;      // not stored
    c.czelvarQVersion = 8;   // not stored
    c.recRuheText = {"Willkommen", "Feuerwehr \x84", "dritte", ">>"};

    auto& m = d.cfg.msgConf;
    for (std::uint8_t* f : {&m.cAppPlugPlay, &m.cAppMsg1, &m.cAppMsg2, &m.cAppSys1, &m.cAppSys2, &m.cAppSummer,
                            &m.cAppLed, &m.cAppPar1, &m.cAppExt1, &m.cAppExt2, &m.cAppExt3, &m.cAppExt4})
        *f = ++v;
    // Set after the loop so bit 0x02, which decides the area section, is on for the flagged device
    // only.
    m.cAppSys2 = bosch ? 0x02 : 0x01;
    m.cTxtformat = 5;
    m.szTxtFormat = "000";
    m.szTxtOffset = "250";
    m.iCountAll = 100, m.iCountAl = 50, m.iCountSt = 20, m.iCountAb = 30, m.iCountSysSt = 1, m.iCountSysAb = 2;
    m.MaxMsg = 15550;

    // The pattern varies with index and device, so a shifted or swapped table shows; entry 0 is n
    // modulo kLzDefCount.
    for (int k = 0; k < kLzCount; ++k) d.LzArr[k] = static_cast<tLzDef>((k * 7 + n) % kLzDefCount);
    for (int k = 0; k < kBereichCount; ++k) {
        // Area k runs from k*100+n to k*100+99, e.g. area 2 of device 1 is 201 to 299.
        d.BereichArr[k] = {std::to_string(k * 100 + n), std::to_string(k * 100 + 99),
                           static_cast<std::uint8_t>(k * 11), static_cast<std::uint8_t>(k + 1)};
    }

    auto& z = d.cfgZelvarQ;
    z.zelvarQVer = "zelvarQ01";  // written as zelvarQ02
    z.tConnection = tmLte;
    z.sProject = "Projekt \x96 Nord", z.sPrjUser = "admin", z.sPrjPw = "geheim";
    z.sQPEID = "QPE-" + std::to_string(n), z.sDatenServer = "srv.example.org";
    z.GsmPin = "1234", z.GsmNetz = "D1", z.GsmAPN = "internet", z.GsmDNS1 = "8.8.8.8", z.GsmDNS2 = "1.1.1.1";
    z.GsmUser = "gsm", z.GsmPW = "gsmpw", z.devVersion = "3.1";
    z.IpUseDhcp = tmMaunell, z.IpAdr = "192.168.1.2", z.IpSubnetMask = "255.255.255.0", z.IpGateWay = "192.168.1.1";
    z.IpOptionA = 0, z.IpOptionB = 7, z.CSzelvarQ = 12345;

    auto& e = d.cfgEspa;
    e.cfgPort = {COM_0, br_57600, pa_Odd, db_7, sb_2, p_RS485HD, "4321"};
    e.ProtDef = 0x81;
    for (int k = 0; k < kEspaHeaderCount; ++k) e.E_Header[k] = "Kopf " + std::to_string(k) + " \x80";
    e.RegelAnz = 3;
    const char* ruleNames[] = {"R001 Brand", "R002 Wasser im Keller", "R003 X"};
    // Rule index 1 has an empty NewText and rule index 2 fills every target slot, the others only
    // two.
    for (int r = 0; r < 3; ++r) {
        TEspaRule& rule = e.RegelArr[r];
        rule.Name = ruleNames[r];
        rule.AlTyp = static_cast<std::uint8_t>(0x11 + r), rule.AlSysTyp = static_cast<std::uint8_t>(r);
        rule.GrpStart = std::to_string(r + 1), rule.GrpEnde = std::to_string(r + 50);
        rule.NewText = r == 1 ? "" : "Ersatztext \x80";
        rule.BeepCode = static_cast<std::uint8_t>(r * 4);
        for (int t = 0; t < (r == 2 ? kEspaTargetCount : 2); ++t) rule.Target[t] = "P00" + std::to_string(t);
    }
    e.GruppeAnz = 2;
    e.GruppeArr[0].Name = "G01 Alle";
    // The first group fills every member slot, the second has only a name.
    for (int t = 0; t < kEspaTargetCount; ++t) e.GruppeArr[0].Member[t] = "P00" + std::to_string(t) + " Name";
    e.GruppeArr[1].Name = "G02 Leer";
    e.PagerAnz = 2;
    e.PagerArr[0] = {"Schulz", "101"};
    e.PagerArr[1] = {"M\xFC" "ller", "102"};

    d.FatTexte.push_back({"1", "1", "Halle", "EG", "Nord", "St\xF6rung", "EG", "Nord", "Abschaltung", "EG", "Nord"});
    d.FatTexte.push_back({"2", "12", "B\xFCro", "OG", "", "Defekt", "Melder", "x", "Aus", "y", "z"});
    // One extra row per piece spreads bytes 1 to 255 over the text columns.
    for (const std::string& piece : AllBytePieces())
        d.FatTexte.push_back({"999", "99", piece, piece, piece, piece, "", "", piece, "", ""});
    d.mustReboot = true;  // not stored
    d.SysTexte.push_back({"S 1 1", {}});  // not stored
}

}  // namespace

// Clears every Bluetooth user, puts each line-break form and markup characters in PrjInfo, and
// forces the last device to write LZ, area and ESPA sections with an all-tLzNo table, a blank
// first rule and control bytes in a pager.
ProjectState EdgeBytesProject() {
    ProjectState s = FullProject();
    for (auto& d : s.devices)
        for (auto& u : d->cfg.deviceInfo.BlueUserArr) u = {};
    s.project.PrjInfo = "a\nb\r\nc\rd\n\n\t\"'<>&]]>";
    // Lengths are given explicitly so the embedded zero bytes stay in the strings.
    s.project.Kde_Name = std::string("\0hidden", 7);
    s.project.Kde_Ort = std::string("shown\0hidden", 12);
    TDeviceData& d = *s.devices.back();
    d.FatTexte.clear();
    d.cfg.deviceInfo.ShortH = "BOSC";
    d.LzArr.fill(tLzNo);
    d.cfg.deviceConf.cExtDevice = 2;
    d.cfg.msgConf.cAppSys2 = 0x02;
    d.BereichArr[0] = {"\r\n\t x", "\"'<>&", 0xAB, 0};
    d.cfgEspa.RegelAnz = 1;
    d.cfgEspa.RegelArr[0] = {};
    d.cfgEspa.RegelArr[0].Name = "R001 \x80\x81\x9F\xA0\xFF";
    d.cfgEspa.GruppeAnz = 0;
    d.cfgEspa.PagerAnz = 1;
    d.cfgEspa.PagerArr[0] = {"line\nbreak", std::string("\x01\x1F\x7F", 3)};
    return s;
}

// Bytes 1 to 255 are cut into 40-byte pieces, six full ones and a last one of 15; zero is left
// out.
std::vector<std::string> AllBytePieces() {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < all.size(); i += 40) pieces.push_back(all.substr(i, 40));
    return pieces;
}

ProjectState FullProject() {
    ProjectState s;
    s.createVersion = "0.9.1";
    TProjectRec& p = s.project;
    p.Prj_File = "ignored";
    p.Prj_Name = "Halle S\xFC" "d", p.Prj_Nr = "4711", p.Prj_Sachb = "Erika", p.Prj_Tel = "0123", p.Prj_EMail = "e@x.org";
    p.Kde_Name = "Stadtwerke & <Bad>", p.Kde_Str = "Weg 1", p.Kde_Ort = "Neustadt", p.Kde_Sachb = "Otto";
    p.Kde_Tel = "0456", p.Kde_Email = "o@x.org";
    p.PrjInfo = "Zeile 1\r\nZeile 2 \x80\r\n\"quoted\" 'single' \t tab";
    p.createDate = "01.02.2026", p.changeDate = "02.02.2026";
    for (int n = 1; n <= 2; ++n) {
        AddNewDevice(s);
        FillDevice(*s.devices.back(), n, n == 1);
    }
    return s;
}

// Fixed values keep written bytes comparable to fixtures; today is what the loaded changeDate is
// expected to be.
ProjectWriterInfo FixedWriterInfo() {
    ProjectWriterInfo info;
    info.appPath = "/opt/quelix/bin/quelixpro";
    info.version = "1.2.3";
    info.versionDate = "2026-01-02";
    info.today = "03.04.2026";
    return info;
}

ScratchDir::ScratchDir() {
    std::random_device rd;
    // Two random numbers in the name make a folder shared between runs unlikely.
    dir_ = std::filesystem::temp_directory_path() / ("qx_project_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Owner permissions are restored before removal, and the error_code overloads keep the
    // destructor from throwing.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

Collecting::Collecting() {
    ctx.lang = Lang::En;
    // Messages are requested in English, and each logged line is kept in lines for Has and the
    // tests.
    ctx.log = [this](const std::string& line) { lines.push_back(line); };
}

// True when any collected line starts with prefix; rfind at position 0 matches only at the start.
bool Collecting::Has(const std::string& prefix) const {
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace qx::test
