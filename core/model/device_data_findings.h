#pragma once
// Every device's data checked at once before a write or on saving, each problem with the device and
// the page that holds it, so the user can mend them all before one write.
#include <string>
#include <vector>

#include "model/language.h"
#include "model/project_state.h"
#include "model/records.h"

namespace qx {

struct DataFinding {
    int deviceIndex = -1;  // position in the device list
    int address = 0;       // the device's bus address
    std::string name;      // the name the user gave it, else its type name
    TreeDataType page = tUnknown;
    std::string message;   // what the page's check says, on one line
    bool operator==(const DataFinding&) const = default;
};

// The checks of CheckDeviceData, each page on its own; the records are not changed.
std::vector<DataFinding> FindDataProblems(const TDeviceData& device, int deviceIndex, Lang lang);
std::vector<DataFinding> FindDataProblems(const DeviceList& devices, Lang lang);

// One line a finding: "Gerät 2 "Halle" an Adresse 2, FAT Anzeigebereiche: <message>".
std::string DescribeFindings(const std::vector<DataFinding>& findings, Lang lang);

// Shown before a write that the findings stop, and after saving a project that holds them.
inline constexpr Text kErr9501{
    "ERR9501 Schreiben abgebrochen, nichts wurde gesendet: ungültige Einstellungen\r\n%s\r\n"
    "Bitte die genannten Seiten korrigieren und erneut schreiben",
    "ERR9501 Writing stopped, nothing was sent: invalid settings\r\n%s\r\n"
    "Please correct the pages named and write again"};
inline constexpr Text kWrn9502{
    "WRN9502 Projekt gespeichert, aber ein Schreiben in die Geräte wird abgelehnt:\r\n%s\r\n"
    "Bitte die genannten Seiten vor dem Schreiben korrigieren",
    "WRN9502 Project saved, but writing it to the devices will be refused:\r\n%s\r\n"
    "Please correct the pages named before writing"};

}  // namespace qx
