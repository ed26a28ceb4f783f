#pragma once
// The program's version and build date, compiled in.
#include <string>
#include <string_view>

namespace qx {

struct TLblData {
    std::string LblDateiVersionN;  // "%d.%d.%d.%d"
    std::string LblDateiVersion;   // file version text
    std::string LblBeschreibung;   // description
    std::string LblCopyright;
    std::string LblLanguage;
    std::string LblVersionDate;  // build date "dd.mm.yyyy"
    std::string VersionDate;     // build date "yyyymmdd"
};

// From a version "major.minor.patch[.build]" and a build date "yyyy-mm-dd"; an unreadable date
// counts as 1 January 1970, missing version numbers as 0.
TLblData MakeVersionInfo(std::string_view version, std::string_view buildDate, std::string_view description);
// This program's record.
const TLblData& ProgramVersionInfo();

}  // namespace qx
