#pragma once
// Firmware files: a raw memory image, the fixed vector table behind it and, in two file sizes, the
// standard parameters. Reading the file is separate from these checks; any bytes are safe here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/records.h"

namespace qx {

struct SystemCatalogue;

using FirmwareBytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kImage192K = 0x30000;
inline constexpr std::size_t kImage256K = 0x40000;
inline constexpr std::size_t kVectorTableLen = 128;
inline constexpr std::size_t kStdParamLen = 2048;
inline constexpr std::size_t kFileWithParams192 = kImage192K + kVectorTableLen + kStdParamLen;  // 198784
inline constexpr std::size_t kFileWithParams256 = kImage256K + kVectorTableLen + kStdParamLen;  // 264320
inline constexpr std::size_t kImage256KFrom = 261889;  // a file this long or longer holds a 256 KB image
inline constexpr std::size_t kFirmwareBlockLen = 128;
inline constexpr std::size_t kIdCodeLen = 16;
// Where the ID code sits inside the fixed vector table.
inline constexpr std::size_t kIdCodeInVectors = 0x20;

using VectorTable = std::array<std::uint8_t, kVectorTableLen>;
using IdCode = std::array<std::uint8_t, kIdCodeLen>;

struct FirmwareImage {
    std::size_t fileSize = 0;
    bool image256K = false;
    bool hasStdParams = false;
    FirmwareBytes image;       // the image size, 0xFF beyond the end of the file
    std::size_t transferLen = 0;  // bytes of the image the file holds
    VectorTable vectors{};     // 0xFF where the file ends early
    FirmwareBytes stdParams;   // kStdParamLen bytes when the file carries them

    std::size_t imageSize() const { return image.size(); }
    // Index of the last 128-byte block the file fills (0 for an empty file).
    int lastBlock() const { return transferLen == 0 ? 0 : static_cast<int>((transferLen - 1) / kFirmwareBlockLen); }
};

FirmwareImage ParseFirmwareFile(const FirmwareBytes& file);

// The sizes a whole firmware file has: image and vector table, with or without standard parameters.
inline constexpr std::size_t kCompleteFirmwareSizes[] = {kImage192K + kVectorTableLen, kFileWithParams192,
                                                         kImage256K + kVectorTableLen, kFileWithParams256};
// A file of another size was cut short or padded (a broken download): sent only when the user insists.
// A vector table of 0xFF only (or none) leaves a device that never starts: never sent.
enum class FirmwareFileVerdict { Complete, UnusualSize, NoVectorTable };
FirmwareFileVerdict JudgeFirmwareFile(const FirmwareBytes& file);
// The question before a file of unusual size is sent (Yes sends it), and the refusal of a file for
// either verdict; both name the file, its size and the sizes expected.
std::string FirmwareSizeQuestion(std::string_view path, std::size_t size, Lang lang);
std::string FirmwareFileRefusal(FirmwareFileVerdict verdict, std::string_view path, std::size_t size, Lang lang);

// The header block of Part "firmware commands": "PRO " marks it, release and version follow.
struct FirmwareHeader {
    bool found = false;
    std::size_t offset = 0;        // where the block was looked for
    std::string version = "0000";  // four digits, "0000" without a header
    std::string release;           // two characters
    int releaseNumber() const;
};
inline constexpr std::size_t kHeaderSplit = 0x3FF00;  // larger files carry the block here, others at 0x2FF00
inline constexpr std::size_t kHeaderLen = 100;
FirmwareHeader ReadFirmwareHeader(const FirmwareBytes& file);

enum class HeaderVerdict { Accept, NoHeader, NoActiveDevice, AskOlder };
// What the header check decides: `deviceRelease` of the active device, none without one.
HeaderVerdict JudgeFirmwareHeader(const FirmwareHeader& h, std::optional<int> deviceRelease);

// The identity a firmware file name stands for: "HHHH_BBBB_DDDD_RRVOO_yyMMdd.cde".
struct FirmwareFileName {
    std::string firmware;  // the name without its build and extension
    std::string build;     // yyMMdd
};
FirmwareFileName SplitFirmwareFileName(std::string_view path);
// Identity of the file (decoded like a device's firmware string); `Build` is the 6-character build date.
TDevInfoRec IdentityOfFirmwareFile(std::string_view path, const SystemCatalogue& cat, Lang lang);
// The build a device record takes after the firmware went in: build date, ".", header version.
std::string BuildAfterFirmware(const FirmwareFileName& name, const FirmwareHeader& h);

// The memory-size checks of an update, in the order the user meets them.
enum class SizeStep { Refuse, Ask, Show };
struct SizeNotice {
    SizeStep step;
    const Text* text;
};
struct SizePlan {
    int lastBlock = 0;
    std::vector<SizeNotice> notices;
};
SizePlan PlanFirmwareUpdate(const FirmwareImage& fw, int devRelease);
// True when the 129 bytes 0x2FE80..0x2FF00 are all 0xFF (the image fits a 192 KB device).
bool FitsSmallMemory(const FirmwareImage& fw);

// Data files of ours: the boot loader's ID code (32 hex digits; blanks, line ends and '#' comments
// allowed) and the standard parameters for files without them (exactly kStdParamLen bytes).
inline constexpr std::string_view kIdCodeFile = "System/BootIdCode.txt";
inline constexpr std::string_view kStdParamFile = "System/Header.cde";
std::optional<IdCode> ParseIdCodeText(std::string_view text);
std::optional<FirmwareBytes> ParseStdParams(const FirmwareBytes& file);

// Whole-file read; false when it cannot be read.
bool ReadFileBytes(const std::string& path, FirmwareBytes& out);
// The data files read and checked; `error` (ERR9170/ERR9171, naming the file) when they are no good.
struct IdCodeLoad {
    std::optional<IdCode> code;
    std::string error;
};
IdCodeLoad LoadIdCode(const std::string& path, Lang lang);
struct StdParamLoad {
    FirmwareBytes params;
    std::string error;
};
StdParamLoad LoadStdParams(const std::string& path, Lang lang);

// Texts of the checks above.
namespace fwtext {
inline constexpr Text kErr2037{"ERR2037 Keine Headerinformationen gefunden ", "ERR2037 No header information found "};
inline constexpr Text kErr6000{"ERR6000 Es ist kein Gerät ausgewäht \r\nErst ein Gerät auswählen",
                               "ERR6000 No device selected \r\nSelect a device first"};
inline constexpr Text kInf2032{
    "INF2032 Aktuelle Firmware Version ist neuer als zu installierende Firmware\r\n\r\nMit Installation Fortfahren?",
    "INF2032 The current firmware version is newer than the firmware to be installed\r\n\r\nContinue the "
    "installation?"};
inline constexpr Text kWrn9070{
    "WRN9070 Programmspeicher ist unterschiedlich groß\r\nNEU  256 KByte Programmspeicher\r\n\r\nBitte die Funktion "
    "FLASH Firmware verwenden",
    "WRN9070 Program memory size mismatch\r\nNEW  256 KByte program memory\r\n\r\nPlease use the FLASH firmware "
    "function"};
inline constexpr Text kWrn9071{
    "WRN9071 Programmspeicher ist unterschiedlich groß\r\nIST  192 KByte Programmspeicher\r\nNEU  256 KByte "
    "Programmspeicher\r\n\r\nMit FLASH Programmierung fortfahren ?",
    "WRN9071 Program memory size mismatch\r\nCURRENT  192 KByte program memory\r\nNEW      256 KByte program "
    "memory\r\n\r\nContinue with FLASH programming?"};
inline constexpr Text kWrn9072{
    "WRN9072 ACHTUNG\r\nNach erfolgreichem Programm Flash \r\nmüssen Sie das Programm ein zweites mal flashen\r\n"
    "damit die Firmware komplet übertragen wird.",
    "WRN9072 WARNING\r\nAfter successful firmware flashing,\r\nyou must flash the program a second time\r\nto ensure "
    "full firmware transfer."};
inline constexpr Text kWrn9073{
    "WRN9073 ACHTUNG\r\nWenn in dem Geräte Texte hinterlegt sind\r\nmüssen die Texte neu übertragen  werden",
    "WRN9073 WARNING\r\nIf texts are stored on the device,\r\nthey must be re-transferred."};
inline constexpr Text kWrn9074{
    "WRN9074 Programmspeicher ist unterschiedlich groß\r\nIST  256 KByte Programmspeicher\r\nNEU  192 KByte "
    "Programmspeicher\r\nStandard ist 256 KByte Programmspeicher\r\n\r\nMit FLASH Programmierung fortfahren ?",
    "WRN9074 Program memory size mismatch\r\nCURRENT  256 KByte program memory\r\nNEW      192 KByte program "
    "memory\r\nStandard is 256 KByte program memory\r\n\r\nContinue with FLASH programming?"};
inline constexpr Text kWrn9075{
    "WRN9075 ACHTUNG\r\nWenn in dem Geräte Texte hinterlegt sind\r\nmüssen sie neu Übertragen  werden",
    "WRN9075 WARNING\r\nIf texts are stored on the device,\r\nthey must be re-transferred."};
// Results of the firmware commands.
inline constexpr Text kInf2033{"INF2033 Die Daten wurden erfolgreich übertragen \r\n\r\nDauer %d Sekunden",
                               "INF2033 The data was transferred successfully\r\n\r\nDuration %d seconds"};
inline constexpr Text kErr2041{
    "ERR2041 Es ist ein Problem bei der Programmierung aufgetreten \r\n\r\nSie müssen die Firmware nochmals "
    "übertragen",
    "ERR2041 A problem occurred during programming\r\n\r\nYou must transfer the firmware again"};
inline constexpr Text kFlashDone{
    "Flash Firmware erfolgreich beendet\r\nDauer %d Sekunden\r\n\r\nRESET drücken um Gerät zu starten",
    "Flash firmware finished successfully\r\nDuration %d seconds\r\n\r\nPress RESET to start the device"};
inline constexpr Text kCustomerDataErased{
    "Achtung bei der Firmware Programmierung wurden alle Kundendaten gelöscht.\r\n\r\nSie müssen die Kundendaten "
    "neu übertragen !",
    "Warning: the firmware programming erased all customer data.\r\n\r\nYou must transfer the customer data "
    "again!"};
// Data files of ours.
inline constexpr Text kErr9170{
    "ERR9170 Datei %s fehlt oder ist nicht lesbar.\r\nDie Datei aus der Installation wiederherstellen oder eine "
    "gültige Datei in den Ordner System des Datenverzeichnisses legen.",
    "ERR9170 File %s is missing or cannot be read.\r\nRestore it from the installation or put a valid file into "
    "the System folder of the data folder."};
inline constexpr Text kErr9171{
    "ERR9171 Datei %s ist ungültig: %s.\r\nDie Datei aus der Installation wiederherstellen oder eine gültige Datei "
    "in den Ordner System des Datenverzeichnisses legen.",
    "ERR9171 File %s is not valid: %s.\r\nRestore it from the installation or put a valid file into the System "
    "folder of the data folder."};
// Damaged firmware files.
inline constexpr Text kErr9310{
    "ERR9310 Die Firmware Datei %s ist %zu Bytes groß; eine vollständige Firmware Datei hat 196736, 198784, 262272 "
    "oder 264320 Bytes.\r\nSie ist wahrscheinlich unvollständig oder beschädigt: die Datei neu herunterladen.",
    "ERR9310 The firmware file %s has %zu bytes; a complete firmware file has 196736, 198784, 262272 or 264320 "
    "bytes.\r\nIt is probably cut short or damaged: download the file again."};
inline constexpr Text kWrn9311{
    "WRN9311 Die Firmware Datei %s ist %zu Bytes groß; eine vollständige Firmware Datei hat 196736, 198784, 262272 "
    "oder 264320 Bytes.\r\nSie ist wahrscheinlich unvollständig oder beschädigt. Fehlende Bytes werden als 0xFF "
    "programmiert.\r\n\r\nTrotzdem übertragen?",
    "WRN9311 The firmware file %s has %zu bytes; a complete firmware file has 196736, 198784, 262272 or 264320 "
    "bytes.\r\nIt is probably cut short or damaged. Missing bytes are programmed as 0xFF.\r\n\r\nSend it anyway?"};
inline constexpr Text kErr9312{
    "ERR9312 Die Firmware Datei %s (%zu Bytes) hat keine Vektortabelle (nur 0xFF): das Gerät würde danach nicht mehr "
    "starten.\r\nEine vollständige Firmware Datei verwenden.",
    "ERR9312 The firmware file %s (%zu bytes) has no vector table (0xFF only): the device would not start any more.\r\n"
    "Use a complete firmware file."};
inline constexpr Text kIdCodeForm{"32 Hex-Ziffern erwartet", "32 hex digits expected"};
inline constexpr Text kStdParamForm{"genau 2048 Bytes erwartet", "exactly 2048 bytes expected"};
}  // namespace fwtext

}  // namespace qx
