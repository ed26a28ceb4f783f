#pragma once
// The firmware identification string a device reports, e.g. "BOSC_B400_QDSP_12b01":
// panel maker, panel, device type, release, version letter and option at fixed positions.
#include <string>
#include <string_view>

#include "model/language.h"
#include "model/records.h"

namespace qx {

struct SystemCatalogue;

inline constexpr std::size_t kFirmwareStringLength = 20;

// The fields by position (a field beyond the end of the text is empty or short).
struct FirmwareFields {
    std::string ShortH, ShortBMZ, ShortDevice, szDevRel, devVer, devOpt;
};
FirmwareFields SplitFirmwareString(std::string_view text);

// Release number of the two release digits; 0 when they are not a number.
int ReleaseNumber(std::string_view szDevRel);

// Sets szFirmware and the fields of the firmware string in `identity`, the panel names from the
// catalogue and the device type. A text of 21 characters is kept whole, a longer one cut to 20.
void DecodeFirmwareString(TDevInfoRec& identity, std::string_view text, const SystemCatalogue& cat, Lang lang);

// A detected device's identity as its new project takes it: the device ID the user accepted and the
// firmware the web service offers for it. Without an offered firmware the record keeps its own
// firmware fields (an empty string would leave the device without a type).
void TakeDetectedIdentity(TDevInfoRec& identity, std::string_view deviceId, std::string_view firmware,
                          const SystemCatalogue& cat, Lang lang);

// A whole identification text (firmware string, blank, build): zeroes `identity` and decodes
// characters 1-20 as the firmware string and 22-27 as the build.
void DecodeIdentification(TDevInfoRec& identity, std::string_view text, const SystemCatalogue& cat, Lang lang);

}  // namespace qx
