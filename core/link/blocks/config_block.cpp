/*
 * Maps the device and message configuration records onto the fixed 128-byte configuration block
 * and back. Both directions walk the same offset tables (DevRuns, kMsgBytes and the offset
 * constants), so moving a field in a table moves it for encoding and decoding alike. The encoder
 * fills a zeroed block and closes it with a CRC and a marker byte. The decoder copies the answer's
 * data bytes over a copy of the caller's base record, so fields the block does not carry keep
 * their base values.
 */
#include "link/blocks/config_block.h"

#include <algorithm>

#include "model/crc16.h"

namespace qx::blocks {

namespace {
constexpr std::size_t kIdAt = 0, kNameAt = 16, kIdLen = 15;
constexpr std::size_t kTxtFormatByteAt = 80, kTxtOffsetAt = 81, kTxtOffsetLen = 6;
constexpr std::size_t kTxtFormatAt = 87, kTxtFormatLen = 8;
constexpr std::size_t kMarkerAt = 125, kCrcAt = 126;

// Byte fields in block order, each run starting at its offset.
using DevByte = std::uint8_t TDevConfData::*;
using MsgByte = std::uint8_t TMsgConfData::*;
// A run of consecutive one-byte fields, where field i sits at byte at + i; for example cLanguage,
// the twelfth field of the run at 32, is byte 43.
struct DevRun {
    std::size_t at;
    std::vector<DevByte> fields;
};

// The runs cover bytes 32..43, 48..54, 96..98 and 104..106, which lie clear of the text slots and
// of the message bytes at 64..75. The table is built once on first use.
const std::vector<DevRun>& DevRuns() {
    static const std::vector<DevRun> runs = {
        {32, {&TDevConfData::cDevIf, &TDevConfData::cDevSys, &TDevConfData::cBmzAdr, &TDevConfData::cBmzIfDef,
              &TDevConfData::cBmzArg1, &TDevConfData::cBmzArg2, &TDevConfData::cDevOptA, &TDevConfData::cFbfPara1,
              &TDevConfData::cOptIf1, &TDevConfData::cOptIf2, &TDevConfData::cSpecialOption, &TDevConfData::cLanguage}},
        {48, {&TDevConfData::cVexoAdr, &TDevConfData::cVexoAnz, &TDevConfData::cRedDef1, &TDevConfData::cViewRText,
              &TDevConfData::cViewCursor, &TDevConfData::cRedbAdr, &TDevConfData::cRedbAnz}},
        {96, {&TDevConfData::cExtDevice, &TDevConfData::cESPAVersion, &TDevConfData::czelvarQVersion}},
        {104, {&TDevConfData::cDeviceIn1, &TDevConfData::cDeviceIn2, &TDevConfData::cDeviceOut1}},
    };
    return runs;
}

constexpr std::size_t kMsgAt = 64;
constexpr MsgByte kMsgBytes[] = {
    &TMsgConfData::cAppPlugPlay, &TMsgConfData::cAppMsg1,   &TMsgConfData::cAppMsg2, &TMsgConfData::cAppSys1,
    &TMsgConfData::cAppSys2,     &TMsgConfData::cAppSummer, &TMsgConfData::cAppLed,  &TMsgConfData::cAppPar1,
    &TMsgConfData::cAppExt1,     &TMsgConfData::cAppExt2,   &TMsgConfData::cAppExt3, &TMsgConfData::cAppExt4,
};

std::string CleanId(ByteSpan raw) { return TrimBelow33(DropNul(AsString(raw))); }
}  // namespace

Payload EncodeConfigBlock(const TDevCfg& cfg) {
    const TDevConfData& d = cfg.deviceConf;
    const TMsgConfData& m = cfg.msgConf;
    // The block starts zeroed, so bytes no slot or run covers, such as 44..47, are sent as 0.
    ByteWriter w(kConfigBlockSize, 0);
    w.Slot(kIdAt, kIdLen, d.szDeviceId.view(), ' ');
    w.Slot(kNameAt, kIdLen, d.szDeviceName.view(), ' ');
    for (const DevRun& run : DevRuns())
        for (std::size_t i = 0; i < run.fields.size(); ++i) w.Byte(run.at + i, d.*run.fields[i]);
    for (std::size_t i = 0; i < std::size(kMsgBytes); ++i) w.Byte(kMsgAt + i, m.*kMsgBytes[i]);
    w.Byte(kTxtFormatByteAt, m.cTxtformat);
    w.Chars(kTxtOffsetAt, kTxtOffsetLen, m.szTxtOffset.view());
    w.Chars(kTxtFormatAt, kTxtFormatLen, m.szTxtFormat.view());
    // The CRC covers bytes 0..124 only and is stored at 126; the marker at 125 lies outside that
    // range, so writing it afterwards does not change the CRC.
    w.U16(kCrcAt, Crc16(ByteSpan(w.bytes()).first(kMarkerAt)));
    w.Byte(kMarkerAt, 1);
    return w.ToPayload();
}

Decoded<TDevCfg> DecodeConfigAnswer(ByteSpan answer, const TDevCfg& base) {
    Decoded<TDevCfg> r;
    // Only the exact answer size is accepted; a short or long answer leaves the value default and
    // reports its actual length.
    if (answer.size() != kConfigAnswerSize) {
        r.error = {BlockErrc::ConfigLength, static_cast<int>(answer.size()), "READ_Config", {}};
        return r;
    }
    const ByteSpan b = AnswerData(answer);
    // Starting from base keeps every field that is not read below.
    r.value = base;
    TDevConfData& d = r.value.deviceConf;
    TMsgConfData& m = r.value.msgConf;
    d.szDeviceId = CleanId(Sub(b, kIdAt, kIdLen));
    d.szDeviceName = CleanId(Sub(b, kNameAt, kIdLen));
    for (const DevRun& run : DevRuns())
        for (std::size_t i = 0; i < run.fields.size(); ++i) d.*run.fields[i] = b[run.at + i];
    for (std::size_t i = 0; i < std::size(kMsgBytes); ++i) m.*kMsgBytes[i] = b[kMsgAt + i];
    m.cTxtformat = b[kTxtFormatByteAt];
    // The text offset is cleaned like the id slots, while the format below is only cut at its
    // first NUL.
    m.szTxtOffset = CleanId(Sub(b, kTxtOffsetAt, kTxtOffsetLen));
    // The format is taken as sent, but a NUL ends it: no record text holds NUL bytes.
    m.szTxtFormat = std::string(UpToNul(AsString(Sub(b, kTxtFormatAt, kTxtFormatLen))));
    return r;
}

}  // namespace qx::blocks
