/*
 * Writes the Bluetooth user table as one 430-byte stream and handles the per-user answers of a
 * read, both decoding them and building them as a device sends them. The stream holds the header,
 * then a name slot and a password slot for each user. BlueUserPasswordAt gives the offsets used by
 * both the encoder and the log masking.
 */
#include "link/blocks/blue_user_block.h"

namespace qx::blocks {

namespace {
constexpr std::string_view kMagic = "BlueUsr02";
constexpr std::size_t kEndAnswerSize = 6;
constexpr std::uint8_t kEndTag = 'N';
constexpr std::size_t kSpareBytes = 2;
}  // namespace

std::size_t BlueUserPasswordAt(int i) {
    // E.g. user 0 gives 10 + 21 = 31; user 9 gives 10 + 378 + 21 = 409, its slot ending at 430,
    // the stream's end.
    return kBlueUserHeaderSize + static_cast<std::size_t>(i) * 2 * kBlueUserSlot + kBlueUserSlot;
}

Bytes EncodeBlueUsers(const TBlueUsrArray& users) {
    ByteWriter w(kBlueUserStreamSize, 0);
    // The 9 magic characters, then the 0 padding as the tenth header byte.
    w.Slot(0, kBlueUserHeaderSize, kMagic, 0);
    for (int i = 0; i < kBlueUserCount; ++i) {
        // Each user's name slot lies just before the password slot.
        w.Slot(BlueUserPasswordAt(i) - kBlueUserSlot, kBlueUserSlot, users[i].szUser.view(), 0);
        w.Slot(BlueUserPasswordAt(i), kBlueUserSlot, users[i].szPw.view(), 0);
    }
    return std::move(w).bytes();
}

BlueUserAnswer DecodeBlueUserAnswer(ByteSpan answer) {
    BlueUserAnswer r;
    const ByteSpan data = AnswerData(answer);
    // Only an exact 6-byte answer with the single data byte 'N' ends the read; anything else is
    // decoded as a user.
    if (answer.size() == kEndAnswerSize && data.size() == 1 && data[0] == kEndTag) {
        r.end = true;
        return r;
    }
    // Drops the index byte and the two spare bytes, e.g. data "3bob;pw\0\0" gives "bob;pw"; 3 data
    // bytes or fewer give empty name and password.
    const std::string value = data.size() > 1 + kSpareBytes ? AsString(data.subspan(1, data.size() - 1 - kSpareBytes)) : "";
    const std::size_t semi = value.find(';');
    const std::string_view v(value);
    r.user.szUser = UpToNul(v.substr(0, semi));
    // Without a ';' all of it is the name and the password is empty.
    r.user.szPw = semi == std::string::npos ? std::string_view("") : UpToNul(v.substr(semi + 1));
    return r;
}

Bytes BlueUserAnswerData(const TBlueUser& user, int index) {
    // The index goes as one digit character, '0' to '9' for 0..9.
    Bytes d{static_cast<std::uint8_t>('0' + index)};
    for (char c : UpToNul(user.szUser.view())) d.push_back(static_cast<std::uint8_t>(c));
    d.push_back(';');
    for (char c : UpToNul(user.szPw.view())) d.push_back(static_cast<std::uint8_t>(c));
    d.insert(d.end(), kSpareBytes, 0);
    return d;
}

Bytes BlueUserEndData() { return Bytes{kEndTag}; }

}  // namespace qx::blocks
