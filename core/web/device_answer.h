#pragma once
// The device-information exchange with the web service: the device ID rule, the request body and
// what the JSON answer says about the device and the files offered for it.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"

namespace qx {

inline constexpr std::size_t kDeviceIdLength = 12;

// Exactly 12 characters (UTF-8).
bool IsValidDeviceId(std::string_view id);
// {"device_id": "<id>"} without other blanks or a line end; the ID as a JSON string.
std::string DeviceInfoRequestBody(std::string_view id);

enum class FileCategory { Manual, Firmware, Description };
inline constexpr int kFileCategoryCount = 3;

struct OfferedFile {
    std::string id, name, url;
};

struct DeviceAnswer {
    std::optional<std::string> error;          // the service's "error": nothing else counts then
    std::optional<std::string> deviceId;
    std::optional<std::string> capabilityText;  // CR LF line ends
    std::array<std::vector<OfferedFile>, kFileCategoryCount> files;
    std::string szFirmware;                    // name of the first firmware file
    std::vector<std::string> posts;            // "I INF JSON ..." lines for the message list
    int filesOffered = 0;                      // files the answer lists, kept or not
    // Beyond kMaxOfferedFiles the files are left out, and this is WRN1131 (else empty).
    std::string tooManyFiles;

    const std::vector<OfferedFile>& of(FileCategory c) const { return files[static_cast<int>(c)]; }
};

// ERR2402 in `lang` when the text is not a JSON object (or nests deeper than any answer would).
struct DeviceAnswerResult {
    std::optional<DeviceAnswer> answer;
    std::string errorMessage;
};
DeviceAnswerResult DecodeDeviceAnswer(std::string_view jsonText, Lang lang);

inline constexpr int kMaxAnswerDepth = 32;
// Files of one answer that are listed (each becomes a link in the window); a service offers a few.
inline constexpr int kMaxOfferedFiles = 200;

// CR LF and lone CR become LF, then every LF becomes CR LF.
std::string UnifyLineEnds(std::string_view text);

}  // namespace qx
