/*
 * Runs each page check a device has on a heap copy of its record and turns every refusal into a
 * DataFinding. A finding holds the device index, bus address, name, page and the check's texts
 * joined on one line. Pages that HasPage does not give the device are skipped, so they never
 * produce findings. The list overload applies the device overload to each device and appends the
 * findings in list order. DescribeFindings formats one CR LF-ended line per finding in the chosen
 * language.
 */
#include "model/device_data_findings.h"

#include <memory>

#include "model/codepage.h"
#include "model/device_data_checks.h"
#include "model/device_pages.h"
#include "model/program_messages.h"

namespace qx {
namespace {

// The first %d is the 1-based device number. The %s after it is empty or a blank plus the quoted
// name, so an unnamed device reads "Device 3 at address 5, ...".
constexpr Text kNamed{"Gerät %d%s an Adresse %d, %s: %s", "Device %d%s at address %d, %s: %s"};

// The check's texts on one line; the "set to 0" notes of the area check come with the refusal.
std::string OneLine(const std::vector<ScriptedDialogs::Shown>& shown) {
    std::string out;
    // Texts are joined with "; ", CR is dropped and LF becomes a blank, and trailing blanks are
    // trimmed after each text. For example, "A\r\nB " followed by "C" gives "A B; C".
    for (const auto& s : shown) {
        if (!out.empty()) out += "; ";
        for (char c : s.text) {
            if (c == '\r') continue;
            out += c == '\n' ? ' ' : c;
        }
        while (out.ends_with(' ')) out.pop_back();
    }
    return out;
}

// Every page other than areas and zelvarQ is named as the ESPA page. Only these three kinds reach
// a finding here.
const Text& PageName(TreeDataType page) {
    switch (page) {
        case tBereiche: return kTreeDisplayAreas;
        case tZelvarqCfg: return kTreeZelvarQ;
        default: return kTreeEspa;
    }
}

// The user's name is trimmed of trailing blanks. Only when that leaves nothing is the type name
// from deviceInfo used, and it is taken untrimmed.
std::string NameOf(const TDeviceData& d) {
    std::string name = Cp1252ToUtf8(d.cfg.deviceConf.szDeviceName.view());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name.empty() ? Cp1252ToUtf8(d.cfg.deviceInfo.DeviceName.view()) : name;
}

}  // namespace

std::vector<DataFinding> FindDataProblems(const TDeviceData& device, int deviceIndex, Lang lang) {
    // The area check fills empty values in: it works on a copy.
    auto copy = std::make_unique<TDeviceData>(device);
    struct Check {
        TreeDataType page;
        int (*run)(TDeviceData&, UserDialogs&, Lang);
    };
    static constexpr Check kChecks[] = {
        {tBereiche, [](TDeviceData& d, UserDialogs& u, Lang l) { return CheckRangeDaten(d.BereichArr, u, l); }},
        {tEspaCfg, [](TDeviceData& d, UserDialogs& u, Lang l) { return CheckEspaDaten(d.cfgEspa, u, l); }},
        {tZelvarqCfg, [](TDeviceData& d, UserDialogs& u, Lang) { return CheckZelvarqDaten(d.cfgZelvarQ, u); }},
    };
    std::vector<DataFinding> out;
    for (const Check& c : kChecks) {
        if (!HasPage(*copy, c.page)) continue;
        // A fresh instance for each check, so every finding carries only the texts of its own
        // check.
        ScriptedDialogs heard({}, DialogAnswer::No);
        // Any result other than kCheckValid, including kCheckInvalid, counts as a finding. Checks
        // run in table order: areas, ESPA, zelvarQ.
        if (c.run(*copy, heard, lang) == kCheckValid) continue;
        out.push_back({deviceIndex, copy->cfg.deviceConf.cVexoAdr, NameOf(*copy), c.page, OneLine(heard.shown)});
    }
    return out;
}

std::vector<DataFinding> FindDataProblems(const DeviceList& devices, Lang lang) {
    std::vector<DataFinding> out;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        auto found = FindDataProblems(*devices[i], static_cast<int>(i), lang);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

std::string DescribeFindings(const std::vector<DataFinding>& findings, Lang lang) {
    std::string out;
    // deviceIndex is 0-based, so the first device in the list is shown as "1".
    for (const DataFinding& f : findings)
        out += Fmt(kNamed, lang, f.deviceIndex + 1, f.name.empty() ? std::string() : " \"" + f.name + "\"", f.address,
                   PageName(f.page).in(lang), f.message) + "\r\n";
    return out;
}

}  // namespace qx
