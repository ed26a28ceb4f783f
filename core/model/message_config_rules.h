#pragma once
// The message configuration page's rules: its check boxes, the text source and format choices, the
// buzzer groups, the defaults, and the group offset of the parameter dialog.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/editor_bits.h"
#include "model/language.h"
#include "model/records.h"

namespace qx {

struct MsgConfigBox {
    const char* name;
    Text caption;
    BitField<TMsgConfData> bit;
};
std::span<const MsgConfigBox> MsgConfigBoxes();
int MsgConfigBoxIndex(const char* name);

// Captions of the page's choices; the write confirmation names the fields by them too.
inline constexpr Text kMsgConfigPlugPlay{"Meldungstexte", "Message Texts"};
inline constexpr Text kMsgConfigPlugPlayItems[] = {{"  Plug and Play ", "  Plug and Play "},
                                                   {"  Quelix Texte", "  Quelix Texts"},
                                                   {"  Quelix sonst Plug and Play", "  Quelix else Plug and Play"},
                                                   {"  Dummy", "  Dummy"}};
inline constexpr Text kMsgConfigFormat{"Text Format", "Text Format"};
inline constexpr Text kMsgConfigFormatItems[] = {{"  Standard ", "  Standard "},
                                                 {"  2x20 Zeichen", "  2x20 Characters"},
                                                 {"  3 Zeilen Standard", "  3 Lines Standard"},
                                                 {"  3x20 Zeichen", "  3x20 Characters"}};
inline constexpr Text kMsgConfigDisplayFormat{"Anzeigeformat", "Display Format"};
inline constexpr Text kMsgConfigOffset{" Meldergruppen Offset ", " Detector group offset "};

// All zero but the four message kinds shown by default.
TMsgConfData MsgConfigDefaults();

// Text source item of cAppPlugPlay (0 counts as 1; 1, 2, 4, 8 give items 0..3; -1 for none) and back.
int PlugPlayItem(std::uint8_t cAppPlugPlay);
std::uint8_t PlugPlayOfItem(int item);
// Text format item of cTxtformat (-1 for none) and what an item stores (the three-digit detector variants).
int FormatItem(std::uint8_t cTxtformat);
std::uint8_t FormatOfItem(int item);
// Buzzer group item (0 off, 1 pulsing, 2 steady) from cAppSummer; `pulseBit` 4 for faults, 6 for disablements.
int BuzzerItem(std::uint8_t cAppSummer, int pulseBit);
inline constexpr int kBuzzerFaultBit = 4, kBuzzerDisableBit = 6;
inline constexpr int kBuzzerOffBit = 2;  // "Summer permanent aus"

// What the controls hold.
struct MsgConfigEntry {
    int plugItem = -1, formatItem = -1;
    std::vector<bool> boxes;  // as MsgConfigBoxes
    int buzzerFault = 0, buzzerDisable = 0;
};
// The entry into the working copy; cAppExt2 becomes 0; with the buzzer permanently off the
// buzzer options and both groups are cleared.
void CollectMsgConfig(const MsgConfigEntry& e, TMsgConfData& work);

inline constexpr const char* kDbg0052MsgSaved = "D DBG0052 DEBUG Message Configuration Data Changed and saved";

// The group offset of the parameter dialog.
inline constexpr Text kOffsetRange{"Offset muß zwischen -9999 und 9999 liegen",
                                   "Offset must be between -9999 and 9999"};
inline constexpr Text kOffsetRangeCaption{"Eingabefehler", "Input error"};
// How many characters the field allows for its text so far (5 with a leading "-", else 4).
int OffsetMaxLength(std::string_view text);
// Digits and "-" are typed; nothing else.
bool OffsetKeyAccepted(char c);
// The text the field keeps when it is left: an empty one becomes "0"; nullopt when it is no whole
// number in -9999..9999.
std::optional<std::string> CheckedOffset(std::string_view text);

}  // namespace qx
