/*
 * Gathers the web texts declared in web_messages.h into two constant arrays and returns them as
 * two named text tables. The numbered ERR/INF/WRN messages go in the first table, which is flagged
 * true; the failure reasons, captions and window texts go in the second, flagged false.
 */
#include "web/web_messages.h"

namespace qx {

namespace {
// Each numbered message of the header must be listed here: one left out is missing from the "web
// messages" table.
constexpr Text kWebMessages[] = {kErr1120NoHost,        kInf1121Cancelled,         kErr1122DownloadFailed,
                                 kErr1123CannotWrite,   kInf1124NoFilesOfKind,     kWrn1131TooManyFiles,
                                 kErr2401InvalidDeviceId, kErr2402InvalidJson};
// Holds the texts without a message number: failure reasons, the overwrite question, the
// documentation label and the captions.
constexpr Text kWebTexts[] = {kWhyResolve,          kWhyConnect,          kWhyTimeout, kWhyCertificate, kWhyTls,
                              kWhyCaFile,           kWhyProxy,            kWhyTooManyRedirects,
                              kWhyInsecureRedirect, kWhyFileTooLarge,     kWhyOther,   kWhyStatus,  kOverwriteQuestion,
                              kDocumentation,       kCapDeviceInformation, kCapDeviceId, kCapManuals,
                              kCapFirmware,         kCapDescription};
}  // namespace

// Both arrays have static storage, so a table that refers to them stays valid for as long as the
// program runs.
std::vector<TextTable> WebTextTables() {
    return {{"web messages", kWebMessages, true}, {"web texts", kWebTexts, false}};
}

}  // namespace qx
