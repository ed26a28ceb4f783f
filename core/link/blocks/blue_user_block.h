#pragma once
// Bluetooth users (commands 'U' / 'u'): written as one stream, read one user per answer.
#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx::blocks {

inline constexpr std::size_t kBlueUserStreamSize = 430;
inline constexpr std::size_t kBlueUserHeaderSize = 10;  // "BlueUsr02" and a 0 byte
inline constexpr std::size_t kBlueUserSlot = 21;
inline constexpr std::size_t kBlueUserAnswers = kBlueUserCount + 1;  // 10 users, then the closing answer

// "BlueUsr02", 0, then per user name and password in 21-byte NUL-padded slots.
Bytes EncodeBlueUsers(const TBlueUsrArray& users);
// Offset of user i's password slot in the stream.
std::size_t BlueUserPasswordAt(int i);

// What one read answer carried.
struct BlueUserAnswer {
    bool end = false;  // the 6-byte 'N' answer: no more users
    TBlueUser user;    // enabled is false
    bool operator==(const BlueUserAnswer&) const = default;
};
// Name from data byte 1 up to the first ';', password after it up to the third-last data byte.
BlueUserAnswer DecodeBlueUserAnswer(ByteSpan answer);

// The device's answer data for user `index` (0..9): index byte, "name;password", two spare bytes.
Bytes BlueUserAnswerData(const TBlueUser& user, int index);
// The data of the answer that says "no more users".
Bytes BlueUserEndData();

}  // namespace qx::blocks
