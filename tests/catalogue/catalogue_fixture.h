/*
 * Fixture for the catalogue tests: a small catalogue text with edge cases built in, and a
 * temporary folder for catalogue files. The edge cases include padded ids and names, a bad or
 * missing Idx, a repeated short code, two GSMAccess entries and a Hersteller nested under
 * LanguageDevice. Unescape turns the text's \xHH marks into single bytes before LoadSmallCatalogue
 * parses it, so umlauts reach the loader as iso-8859-1 bytes. Anything the loader shows goes to
 * the given ScriptedDialogs, where tests can check it.
 */
#pragma once
// A small catalogue in the installed file's shape, and a temp folder for catalogue files.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "model/system_catalogue.h"
#include "seams/user_dialogs.h"

namespace qx::test {

// iso-8859-1 like the installed file: \xE4 is "ä", \xDC is "Ü".
inline const char* kSmallCatalogueText = R"(<?xml version="1.0" encoding="iso-8859-1"?>
<Katalog>
  <GetDeviceInfo><InfoDomain> info.example.invalid </InfoDomain><InfoPath>/p/</InfoPath>
    <InfoFile>i.json</InfoFile><DownloadPath>/d/</DownloadPath></GetDeviceInfo>
  <QPF_SystemMeldungen>
    <M MsgId=" E123 " MsgText=" Gruppe %s Melder %s "/>
    <M MsgId="E200" MsgText="Neustart"/>
    <M MsgId="E300" MsgText="%s%s|%s"/>
    <M MsgId="E400" MsgText=""/>
  </QPF_SystemMeldungen>
  <DeviceIO>
    <DeviceIn1><F Idx="0" Caption="Nicht benutzt" Caption_EN="Not used"/><F Idx="x" Caption="T\xFCr"/>
      <F Caption="ohne Idx"/><F Idx="300" Caption="zu gro\xDF"/></DeviceIn1>
    <DeviceIn2><F Idx="4" Caption="Lampentest" Caption_EN=""/></DeviceIn2>
    <DeviceOut1/>
  </DeviceIO>
  <GSMAccess NETZ=" D2 " APN="apn.example.invalid" DNS1="192.0.2.1" DNS2="192.0.2.2" User="u" PW="p"/>
  <GSMAccess NETZ="X9" APN="ignored"/>
  <LanguageDevice><Hersteller Caption="never read" ShortName="NEVR"/></LanguageDevice>
  <Hersteller Caption="Unbekannt" ShortName="UNBE">
    <Zentrale Caption="Unbekannt" ShortName="UNBE" BMZAdr="" BMZIf=""/>
  </Hersteller>
  <Hersteller Caption="Boscaro Meldesysteme" ShortName="BOSC">
    <Zentrale Caption="Unbekannt" ShortName="UNBE"/>
    <Zentrale Caption="BMC 400" ShortName="B400" Anpassung=" seriell " BMZAdr="7" BMZIf="RS485V">
      <SysStoerung Caption="Netz" MG="007" MD="01" T1="Systemst\xF6rung" T2="Netz"/>
      <SysAbschaltung Caption="Netz ab" MG="007" MD="01" T1="Abschaltung"/>
      <SysStoerung Caption="Null" MG="0" MD="000" T1="x"/>
    </Zentrale>
    <Zentrale Caption="BMC 800" ShortName="B800" BMZAdr="" BMZIf="CAN"/>
    <Zentrale Caption="BMC 400 zweit" ShortName="B400"/>
  </Hersteller>
  <Hersteller Caption="Dornfeld Systemtechnik" ShortName="DORN">
    <Zentrale Caption="Redundanzbus" ShortName="REDB" BMZAdr="1" BMZIf="RS485H"/>
    <Zentrale Caption="ESPA 4.4.4" ShortName="ESPA" BMZAdr="1" BMZIf="RS232"/>
  </Hersteller>
  <Hersteller Caption="Unknown" ShortName="UNKN">
    <Zentrale Caption="Unknown" ShortName="UNKN"/>
  </Hersteller>
</Katalog>
)";

// Turns the \xHH marks of a raw literal into their bytes.
inline std::string Unescape(std::string_view text) {
    // A \x mark is replaced only when both hex digits follow it; then i moves past all four
    // characters. Anything else is copied as it stands.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A fresh folder below the system temp folder, removed with the fixture.
class TempDir {
public:
    // Two random_device values make the folder name, so separate runs of the fixture get separate
    // folders.
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("qx_catalogue_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // remove_all with an error_code does not throw, so a folder that cannot be removed does
        // not end a test run from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is deleted, so only one object ever owns and removes the folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Write(const std::string& name, const std::string& bytes) const {
        const auto p = path_ / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline SystemCatalogue LoadSmallCatalogue(ScriptedDialogs& dialogs, Lang lang = Lang::De) {
    SystemCatalogue cat;
    // The loader gets the unescaped bytes under the name "test" and shows its messages through
    // dialogs.
    LoadSystemCatalogueFromBytes(cat, Unescape(kSmallCatalogueText), "test", dialogs, lang);
    return cat;
}

}  // namespace qx::test
