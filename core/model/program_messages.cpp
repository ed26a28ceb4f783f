/*
 * Collects the program-wide Text constants into four named tables for ProgramTextTables.
 */
#include "model/program_messages.h"

#include "model/text_table.h"

namespace qx {

namespace {
// Texts without a code: file errors, the unknown markers and the tree captions.
constexpr Text kProgramTexts[] = {
    kCannotCreateFile, kCannotOpenFile,    kCannotCreateDir,  kUnknown,          kUnknownShort,
    kTreeDevices,      kTreeProject,       kTreeDeviceData,   kTreeDeviceConfig, kTreeMessageConfig,
    kTreeMessageTexts, kTreeLzAssignment,  kTreeZelvarQ,      kTreeEspa,         kTreeDisplayAreas,
};

// The third TextTable field is true for both coded-message tables and false for the plain-text
// tables.
constexpr Text kProgramMessages[] = {
    kDbg1002Data2Tree,  kDbg1003Data,       kErr1001TreeInconsistent, kErr1050SaveConfig,
    kErr1051FileNotFound, kErr1052NotXml,   kErr1053XmlCorrupted,     kErr1054LzValue,
    kErr1060ProjectLoad, kErr1061SystemXml, kWrn1112GetPhp,           kWrn1113PostPhp,
    kWrn1114PostPhp,    kWrn1115EmptyAnswer, kErr1102Html,            kErr1104DeviceIdUnknown,
    kErr1105DeviceIdUnknown, kErr1106Html,  kErr1110GetPhp,           kErr1111PostPhp,
    kErr1112PostPhp,
};

// Texts that the project file messages below insert or show beside them.
constexpr Text kProjectFileTexts[] = {kErrorWithClass, kNoXmlNode, kProjectNotANumber, kPreviousFileUnchanged};
constexpr Text kProjectFileMessages[] = {kErr1062ProjectSave,   kWrn1063SkippedOverLimit, kWrn1064SkippedBadNumber,
                                         kWrn1065OutsideDevice, kErr1067BlueUserKey,      kErr1068NotAProject,
                                         kErr1069TooManyDevices, kErr1070BlueUserSealed,  kErr1071SealedRefused,
                                         kErr9176BackupSave,    kInf9177NoBackups};

}  // namespace

// The plain const char* log lines of program_messages.h are not Text values, so no table holds
// them.
std::vector<TextTable> ProgramTextTables() {
    return {{"program texts", kProgramTexts, false},
            {"program messages", kProgramMessages, true},
            {"project file texts", kProjectFileTexts, false},
            {"project file messages", kProjectFileMessages, true}};
}

}  // namespace qx
