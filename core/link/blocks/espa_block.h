#pragma once
// ESPA block: the write stream (command 'o') with its offset table and item area, and the
// tagged answers of the read (command 'O') with reference expansion and error states.
#include <memory>
#include <optional>

#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"
#include "model/espa_record.h"

namespace qx::blocks {

inline constexpr std::size_t kEspaOffsetTableAt = 222;
inline constexpr std::size_t kEspaOffsetEntries = 400;
inline constexpr std::size_t kEspaItemsAt = 1024;
inline constexpr ByteRange kEspaPinSlot{16, 4};
inline constexpr std::size_t kEspaMaxStream = 0xFFFF;  // offsets are 16 bits

// The byte a rule target or group member is sent as: pagers 1..200, groups 201..250.
// Empty when the reference holds no valid number (it would end or misdirect the list).
std::optional<std::uint8_t> EspaReferenceByte(std::string_view reference);
// The text of a name after its code ("R001 Fire" -> "Fire"); a name without a blank whole.
std::string_view EspaNameWithoutCode(std::string_view name);

// Counts beyond the limits, a stream beyond 16-bit offsets (EspaTooLarge) and references
// without a valid number (EspaBadReference) give no stream.
Decoded<Bytes> EncodeEspaStream(const TCfgEspa& e);

// Error states of a read (shown in ERR9061).
// kEspaPortData: the 'I' answer was too short or held values without a setting.
enum EspaState { kEspaOk = 0, kEspaProtocol = 1, kEspaPagers = 2, kEspaGroups = 3, kEspaRules = 4, kEspaPortData = 5 };

struct BeepCodeFix {
    int rule;  // the rule's number (1-based)
    int code;  // the code the device sent; the rule got 0
    bool operator==(const BeepCodeFix&) const = default;
};

// Takes the 'O' answers one by one into a working copy that starts from the defaults; pure.
class EspaReader {
public:
    EspaReader();
    TaggedStep Take(ByteSpan answer);  // answer: LEN through CS

    // Nothing was taken: the device was not reached and the caller keeps its record.
    bool ReachedDevice() const { return answers_ > 0; }
    const TCfgEspa& Record() const { return *rec_; }
    int ErrorState() const { return state_; }
    const std::string& ErrorName() const { return stateName_; }  // Windows-1252
    const BlockError& StopError() const { return stop_; }       // ERR9054 / ERR9055
    const std::vector<BeepCodeFix>& BeepCodeFixes() const { return beepFixes_; }
    // Counts the device reported in its 'I' answer (informational).
    int DeviceRules() const { return devRules_; }
    int DeviceGroups() const { return devGroups_; }
    int DevicePagers() const { return devPagers_; }

private:
    bool TakePort(ByteSpan v);
    bool TakeRule(ByteSpan v);
    bool TakeGroup(ByteSpan v);
    bool TakePager(ByteSpan v);
    void SetState(int state, std::string_view name);

    std::unique_ptr<TCfgEspa> rec_;
    int answers_ = 0, headers_ = 0, state_ = kEspaOk;
    std::string stateName_;
    BlockError stop_;
    std::vector<BeepCodeFix> beepFixes_;
    int devRules_ = 0, devGroups_ = 0, devPagers_ = 0;
};

// The device's answers (data bytes: tag, value) for a configuration: 'I', 8 'H', the rules,
// groups and pagers, 'O'. Fails like EncodeEspaStream.
Decoded<std::vector<Bytes>> EspaAnswerData(const TCfgEspa& e);

// ERR9061 with the text of the error state (UTF-8); empty for kEspaOk.
std::string EspaStateText(int state, std::string_view name, Lang lang);
// The error box for a beep code the device sent out of range.
std::string EspaBeepCodeText(const BeepCodeFix& fix, Lang lang);

}  // namespace qx::blocks
