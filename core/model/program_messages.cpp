#include "model/program_messages.h"

#include "model/text_table.h"

namespace qx {

namespace {
constexpr Text kProgramTexts[] = {
    kCannotCreateFile, kCannotOpenFile,    kCannotCreateDir,  kUnknown,          kUnknownShort,
    kTreeDevices,      kTreeProject,       kTreeDeviceData,   kTreeDeviceConfig, kTreeMessageConfig,
    kTreeMessageTexts, kTreeLzAssignment,  kTreeZelvarQ,      kTreeEspa,         kTreeDisplayAreas,
};

constexpr Text kProgramMessages[] = {
    kDbg1002Data2Tree,  kDbg1003Data,       kErr1001TreeInconsistent, kErr1050SaveConfig,
    kErr1051FileNotFound, kErr1052NotXml,   kErr1053XmlCorrupted,     kErr1054LzValue,
    kErr1060ProjectLoad, kErr1061SystemXml, kWrn1112GetPhp,           kWrn1113PostPhp,
    kWrn1114PostPhp,    kWrn1115EmptyAnswer, kErr1102Html,            kErr1104DeviceIdUnknown,
    kErr1105DeviceIdUnknown, kErr1106Html,  kErr1110GetPhp,           kErr1111PostPhp,
    kErr1112PostPhp,
};

constexpr Text kProjectFileTexts[] = {kProjectErrorDetail, kProjectNotANumber};
constexpr Text kProjectFileMessages[] = {kErr1062ProjectSave, kWrn1063SkippedOverLimit, kWrn1064SkippedBadNumber,
                                         kWrn1065OutsideDevice, kErr1067BlueUserKey};

const TextTableRegistration kRegTexts{"program texts", kProgramTexts, false};
const TextTableRegistration kRegMessages{"program messages", kProgramMessages, true};
const TextTableRegistration kRegProjectTexts{"project file texts", kProjectFileTexts, false};
const TextTableRegistration kRegProjectMessages{"project file messages", kProjectFileMessages, true};
}  // namespace

}  // namespace qx
