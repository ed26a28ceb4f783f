/*
 * Runs the device's block writes and reads as table-driven procedures. Every write goes through
 * WriteBlock with a WriteSpec and an encoder lambda. Reads answered once go through ReadSingle;
 * reads answered repeatedly go through ReadMulti, with a lambda per answer that decodes,
 * acknowledges and returns whether to go on. Each transfer runs inside s_.Guarded under its error
 * code and operation name, and the link is closed after Guarded returns, whatever the outcome.
 * Reads collect into local records or readers and assign the caller's record only after decoding
 * succeeded.
 */
#include "link/transfers/block_transfers.h"

#include <algorithm>
#include <memory>

#include "link/blocks/area_block.h"
#include "link/blocks/block_secrets.h"
#include "link/blocks/blue_user_block.h"
#include "link/blocks/config_block.h"
#include "link/blocks/espa_block.h"
#include "link/blocks/idle_text_block.h"
#include "link/blocks/lz_block.h"
#include "link/blocks/project_info_block.h"
#include "link/blocks/zelvarq_block.h"
#include "link/transfers/transfer_messages.h"

namespace qx {

using namespace transfertext;
using blocks::BlockKind;

// Everything that differs between block writes: command letter, log and caption texts, buffer
// fill, the extra steps before and after the stream, and the error code and operation name given
// to Guarded.
struct BlockTransfers::WriteSpec {
    BlockKind kind;
    std::uint8_t cmd;
    Text label;
    const char* frameLog;
    Text caption;             // with "%d" for streams of several frames
    std::uint8_t bufferFill;  // what TransferBuffer holds before the stream goes in
    // Makes WriteBlock read the device information before connecting; only the configuration write
    // sets it.
    bool needsDevInfo;
    bool ackFirst;            // one ACK byte before the stream (ESPA)
    std::uint8_t endLetter;   // end frame after the last one, 0 for none
    const char* endLog;
    const char* code;
    Text op;
};

// A read whose command brings exactly one data answer.
struct BlockTransfers::SingleReadSpec {
    std::uint8_t cmd;
    Text label;
    const char* name;  // repeat-count name
    const char* dataOkText;
    Text success;
    const char* code;
    Text op;
};

// A read repeating one command until the answer lambda ends it. progressMax is only the progress
// range. endOk or endError goes to clearQuelix depending on the outcome. A null dataOkText
// suppresses the message for a missing data answer.
struct BlockTransfers::MultiReadSpec {
    std::uint8_t cmd;
    Text label;
    const char* name;
    int progressMax;
    const char* dataOkText;
    const char* endOk;
    const char* endError;
};

namespace {

using WS = BlockTransfers::WriteSpec;
// Only the configuration write reads device information first. Areas and zelvarQ close with a 'B'
// end frame, and ESPA sends an ACK first and closes with 'o'.
const WS kWriteConfig{BlockKind::Config, 'b', kInf9053, "Write Configuration ", kCapConfig, 0, true, false, 0, "",
                      "ERR9067", {"WriteConfig", "WriteConfig"}};
const WS kWritePrj{BlockKind::ProjectInfo, 'r', kInf9054, "Write Projekt Informationen ", kCapPrjInfo, 0xFF, false,
                   false, 0, "", "ERR9068", {"WritePrjInfo", "WritePrjInfo"}};
const WS kWriteIdle{BlockKind::IdleTexts, 'c', kInf9056, "Write RTexte ", kCapIdle, 0xFF, false, false, 0, "",
                    "ERR9071", {"WriteRuheText", "WriteIdleText"}};
const WS kWriteLz{BlockKind::Lz, 'd', kInf9057, "Write LZ ", kCapLz, 0xFF, false, false, 0, "", "ERR9075",
                  {"WriteLZ", "WriteLZ"}};
const WS kWriteBlue{BlockKind::BlueUsers, 'u', kInf9058, "Write BlueUser ", kCapBlueUser, 0xFF, false, false, 0, "",
                    "ERR9077", {"WriteBlueUser", "WriteBlueUser"}};
const WS kWriteAreas{BlockKind::Areas, 'm', kInf9059, "Write Anzeigebereiche ", kCapAreas, 0xFF, false, false, 'B',
                     "Anzeigebereiche Ende ", "ERR9079", {"WriteBereiche", "WriteAreas"}};
const WS kWriteZelvarQ{BlockKind::ZelvarQ, 'n', kInf9060, "Write zelvarQ ", kCapZelvarQ, 0, false, false, 'B', "ENDE ",
                       "ERR9081", {"WriteZelvarQ", "WriteZelvarQ"}};
const WS kWriteEspa{BlockKind::Espa, 'o', kInf9061, "Write ESPA ", kCapEspa, 0, false, true, 'o', "Write ESPA Ende ",
                    "ERR9083", {"WriteESPA", "WriteESPA"}};

using SRS = BlockTransfers::SingleReadSpec;
// Each read uses the uppercase form of its write's command letter, as the configuration read's 'B'
// does for 'b'.
const SRS kReadPrj{'R', kInf9046, "READ_PrjInfo", "READ_PrjInfo DataOK", kInf9013, "ERR9069",
                   {"ReadPrjInfo", "ReadPrjInfo"}};
const SRS kReadIdle{'C', kInf9014, "READ_RText", "ReadKText DataOK", kInf9014, "ERR9070",
                    {"ReadRuheText", "ReadIdleText"}};

using MRS = BlockTransfers::MultiReadSpec;
const MRS kReadLz{'D', kInf9030, "READ_LZ", 2, "READ_LZ DataOK", "READ_LZ lesen", "ERROR READ_LZ lesen"};
const MRS kReadBlue{'U', kInf9031, "READ_BlueUsr", 10, "READ_BlueUsr DataOK", "READ_BlueUser lesen",
                    "ERROR READ_BlueUser lesen"};
const MRS kReadAreas{'M', kInf9032, "READ_Range", 25, "ReadRange DataOK", "Bereiche lesen", "Bereiche lesen"};
const MRS kReadZelvarQ{'N', kInf9033, "Read_zelvarQ", 15, "ReadZelvarQ Data ", "Read_zelvarQ lesen",
                       "Read_zelvarQ lesen"};
// A lost ESPA answer ends the read without a message of its own.
const MRS kReadEspa{'O', kInf9034, "READ_ESPA", 245, nullptr, "READ_ESPA lesen", "READ_ESPA lesen"};


// Wraps the output of an encoder that cannot fail into a Decoded with the error left at its
// default, so WriteBlock takes every encoder the same way.
template <typename T>
blocks::Decoded<Bytes> Encoded(T bytes) {
    blocks::Decoded<Bytes> d;
    d.value = Bytes(bytes.begin(), bytes.end());
    return d;
}

// k is the 0-based frame index, so the caption of the first frame is formatted with 0.
std::string Caption(const Text& caption, Lang l, std::size_t k) { return Fmt(caption, l, static_cast<int>(k)); }

}  // namespace

// ------------------------------------------------------------------------------------------ writes

bool BlockTransfers::WriteBlock(const WriteSpec& spec, int devAdr, Progress* pgb,
                                const std::function<blocks::Decoded<Bytes>()>& encode) {
    DeviceLink& link = s_.link();
    bool ok = false;
    // The lambda returns false to stop at any step. ok is set only at the end of the full path,
    // and CloseConnectionOk after Guarded runs even when the failure came before a connection was
    // made.
    s_.Guarded(spec.code, spec.op, [&] {
        auto& buf = s_.ctx().TransferBuffer;
        // The whole buffer is refilled every time, so the bytes after the stream are the spec's
        // fill value and not left over from an earlier transfer.
        std::fill(buf.begin(), buf.end(), spec.bufferFill);
        if (spec.needsDevInfo) {
            TDevCfg info;
            if (!link.ReadDeviceInfo(info, devAdr, pgb)) {
                // Without its ACK the information read is silent; a write must not fail so.
                if (!link.deviceConnected()) link.ShowComError(CmdTimeout, "READ_DevInfo CmdACK ");
                return false;
            }
        }
        // Anything other than CmdAck from MakeConnection ends the write.
        if (link.MakeConnection(pgb, true) != CmdAck) return false;
        if (spec.ackFirst) link.SendAck();
        TransferSteps::Label(pgb, Fmt(spec.label, s_.lang(), devAdr));
        // Encoding happens only after the connection stands, so an encoding error shows its
        // message and the connection is then closed normally.
        const blocks::Decoded<Bytes> stream = encode();
        if (!stream.ok()) {
            s_.ShowError(blocks::BlockErrorText(stream.error, s_.lang()));
            return false;
        }
        // TransferLen records how many stream bytes were copied, at most the buffer's size.
        const std::size_t len = std::min(stream.value.size(), buf.size());
        std::copy_n(stream.value.begin(), len, buf.begin());
        s_.ctx().TransferLen = len;
        // The range counts whole payloads only, because of the integer division.
        TransferSteps::Range(pgb, static_cast<int>(len / blocks::kPayloadSize));
        const auto payloads = blocks::SplitPayloads(spec.kind, stream.value);
        // The clamped address is used only for the logged frame; the frame actually sent uses
        // devAdr as given.
        const int adr = devAdr >= 0 && devAdr <= kMaxDevAdr ? devAdr : 0;
        for (std::size_t k = 0; k < payloads.size(); ++k) {
            const Bytes payload(payloads[k].begin(), payloads[k].end());
            // The log gets a masked copy of each payload, given its byte offset in the stream,
            // while the device gets the payload unchanged.
            const Bytes logged = blocks::MaskedStreamBytes(spec.kind, k * blocks::kPayloadSize, payload);
            s_.WriteFrame(link.BuildDataFrame(spec.cmd, devAdr, payload), BuildFrame(spec.cmd, adr, logged),
                          spec.frameLog);
            TransferSteps::Position(pgb, static_cast<int>(k + 1));
            // Each frame must be confirmed before the next is sent. A missing confirmation stops
            // mid-stream, and no end frame follows.
            if (!link.WaitForFlashOK(Caption(spec.caption, s_.lang(), k), devAdr)) return false;
        }
        if (spec.endLetter) s_.WriteEndFrame(spec.endLetter, spec.endLog);
        ok = true;
        return true;
    });
    link.CloseConnectionOk();
    return ok;
}

bool BlockTransfers::WriteConfig(const TDevCfg& cfg, int devAdr, Progress* pgb) {
    return WriteBlock(kWriteConfig, devAdr, pgb, [&] { return Encoded(blocks::EncodeConfigBlock(cfg)); });
}
bool BlockTransfers::WritePrjInfo(const TProjectRec& prj, int devAdr, Progress* pgb) {
    return WriteBlock(kWritePrj, devAdr, pgb, [&] { return Encoded(blocks::EncodeProjectInfo(prj)); });
}
bool BlockTransfers::WriteRuheText(const TRuheTextRec& rec, int devAdr, Progress* pgb) {
    return WriteBlock(kWriteIdle, devAdr, pgb, [&] { return Encoded(blocks::EncodeIdleTexts(rec)); });
}
bool BlockTransfers::WriteLZ(const TLzArray& lz, int devAdr, Progress* pgb) {
    return WriteBlock(kWriteLz, devAdr, pgb, [&] { return Encoded(blocks::EncodeLz(lz)); });
}
bool BlockTransfers::WriteBlueUser(const TBlueUsrArray& users, int devAdr, Progress* pgb) {
    return WriteBlock(kWriteBlue, devAdr, pgb, [&] { return Encoded(blocks::EncodeBlueUsers(users)); });
}
bool BlockTransfers::WriteBereiche(const TBereichArr& areas, int devAdr, Progress* pgb) {
    return WriteBlock(kWriteAreas, devAdr, pgb, [&] { return Encoded(blocks::EncodeAreas(areas)); });
}
// Stores the stream's checksum into rec only when the build succeeded; a build error is passed on
// for WriteBlock to show.
bool BlockTransfers::WriteZelvarQ(TCfgZelvarQ& rec, int devAdr, Progress* pgb) {
    return WriteBlock(kWriteZelvarQ, devAdr, pgb, [&] {
        const auto s = blocks::BuildZelvarQStream(rec);
        blocks::Decoded<Bytes> d;
        d.error = s.error;
        if (s.ok()) {
            d.value = s.value.bytes;
            rec.CSzelvarQ = s.value.crc;  // the checksum the device will report for this data
        }
        return d;
    });
}
// Runs the write on a heap copy, so the caller's const record keeps its CSzelvarQ.
bool BlockTransfers::WriteZelvarQ(const TCfgZelvarQ& rec, int devAdr, Progress* pgb) {
    auto copy = std::make_unique<TCfgZelvarQ>(rec);
    return WriteZelvarQ(*copy, devAdr, pgb);
}
// The ESPA encoder already returns a Decoded with its own error, so it needs no Encoded wrapper.
bool BlockTransfers::WriteESPA(const TCfgEspa& rec, int devAdr, Progress* pgb) {
    return WriteBlock(kWriteEspa, devAdr, pgb, [&] { return blocks::EncodeEspaStream(rec); });
}

// ------------------------------------------------------------------------------------------ reads

bool BlockTransfers::ExecReadConfig(TDevCfg& myCfg, int devAdr, Progress* pgb) {
    DeviceLink& link = s_.link();
    // A failed open returns false without a message of its own here.
    if (!link.ComOpenQuelix()) return false;
    TransferSteps::Label(pgb, Fmt(kInf9037, s_.lang(), devAdr));
    TransferSteps::Range(pgb, 1);
    TransferSteps::Position(pgb, 1);
    // One request with a 1500 ms timeout. No ACK and a missing data answer are reported with
    // different log texts.
    const auto ex = s_.Request(link.BuildCmdFrame('B', devAdr), "READ_Config ", 1500);
    if (!ex.acked) {
        link.ShowComError(ex.result, "READ_Config CmdACK ");
        return false;
    }
    if (ex.result != CmdDataOk) {
        link.ShowComError(ex.result, "READ_Config DataOK");
        return false;
    }
    const auto decoded = blocks::DecodeConfigAnswer(ex.answer, myCfg);
    // The answer is acknowledged before the decode result is checked, so the device gets its ACK
    // even for an answer that fails to decode.
    link.SendAck();
    if (!decoded.ok()) {
        const std::string logText = blocks::BlockErrorLogText(decoded.error, s_.lang());
        // When the error has no log text of its own, the log line gives the answer's byte count.
        s_.Post('E', logText.empty() ? Fmt(kErr9040, s_.lang(), static_cast<int>(ex.answer.size())) : logText);
        s_.dialogs().Error(blocks::BlockErrorText(decoded.error, s_.lang()));
        return false;
    }
    myCfg = decoded.value;
    s_.Post('I', Fmt(kInf9023, s_.lang(), devAdr));
    return true;
}

bool BlockTransfers::ReadConfig(TDevCfg& myCfg, int devAdr, Progress* pgb) {
    bool ok = false;
    s_.Guarded("ERR9066", {"ReadConfig", "ReadConfig"}, [&] { return ok = ExecReadConfig(myCfg, devAdr, pgb); });
    // This read closes with MyComClose instead of CloseConnectionOk.
    s_.link().MyComClose();
    return ok;
}

bool BlockTransfers::ReadSingle(const SingleReadSpec& spec, int devAdr, Progress* pgb,
                                const std::function<blocks::BlockError(const Bytes& answer)>& take) {
    DeviceLink& link = s_.link();
    bool ok = false;
    // One of three outcomes (no ACK, no data, data taken); the repeat count and clearQuelix follow
    // on each of them, still inside the guard.
    s_.Guarded(spec.code, spec.op, [&] {
        if (!link.ComOpenQuelix()) return false;
        const std::string label = Fmt(spec.label, s_.lang(), devAdr);
        TransferSteps::Label(pgb, label);
        TransferSteps::Range(pgb, 1);
        TransferSteps::Position(pgb, 1);
        const std::string name = spec.name;
        const auto ex = s_.Request(link.BuildCmdFrame(spec.cmd, devAdr), name + " ", 1500);
        if (!ex.acked) {
            link.ShowComError(ex.result, name + " CmdACK ");
        } else if (ex.result != CmdDataOk) {
            link.ShowComError(ex.result, spec.dataOkText);
        } else {
            // The ACK goes out before take, so an answer that does not decode is acknowledged as
            // well.
            link.SendAck();
            const blocks::BlockError err = take(ex.answer);
            if (err) {
                s_.ShowError(blocks::BlockErrorText(err, s_.lang()));
            } else {
                s_.Post('I', Fmt(spec.success, s_.lang(), devAdr));
                ok = true;
            }
        }
        link.ReportRepeats(name, ex.repeatCount);
        link.clearQuelix(name + " lesen");
        return ok;
    });
    link.CloseConnectionOk();
    return ok;
}

bool BlockTransfers::ReadPrjInfo(TProjectRec& prj, int devAdr, Progress* pgb) {
    return ReadSingle(kReadPrj, devAdr, pgb, [&](const Bytes& answer) {
        auto d = blocks::DecodeProjectInfoAnswer(answer, prj);
        if (d.ok()) prj = d.value;
        return d.error;
    });
}

bool BlockTransfers::ReadRuheText(TRuheTextRec& rec, int devAdr, Progress* pgb) {
    return ReadSingle(kReadIdle, devAdr, pgb, [&](const Bytes& answer) {
        auto d = blocks::DecodeIdleTextAnswer(answer);
        if (d.ok()) rec = d.value;
        return d.error;
    });
}

bool BlockTransfers::ReadMulti(const MultiReadSpec& spec, int devAdr, Progress* pgb,
                               const std::function<Step(int n, const Bytes& answer)>& take) {
    DeviceLink& link = s_.link();
    // A failed open returns before the progress bar or any request.
    if (!link.ComOpenQuelix()) return false;
    TransferSteps::Label(pgb, Fmt(spec.label, s_.lang(), devAdr));
    TransferSteps::Range(pgb, spec.progressMax);
    const std::string name = spec.name;
    const Bytes frame = link.BuildCmdFrame(spec.cmd, devAdr);
    int repeats = 0;
    bool ok = false, cancelled = false;
    // n numbers the answers from 1. The loop ends only on cancel, a missing ACK or data answer, or
    // take returning Done or Fail.
    for (int n = 1;; ++n) {
        // Cancellation is checked before each request; it sends the cancel end instead of
        // clearQuelix.
        if ((cancelled = s_.Cancelled(devAdr, name))) break;
        TransferSteps::Position(pgb, n);
        // One send only: the device moves on to its next entry with every request it takes, so a
        // second send after a lost answer would skip one.
        const auto ex = s_.Request(frame, name + " ", 1500, 1);
        // Repeats are summed over all requests and reported once after the loop.
        repeats += ex.repeatCount;
        if (!ex.acked) {
            link.ShowComError(ex.result, name + " CmdACK ");
            break;
        }
        if (ex.result != CmdDataOk) {
            if (spec.dataOkText) link.ShowComError(ex.result, spec.dataOkText);
            break;
        }
        const Step step = take(n, ex.answer);
        if (step == Step::Next) continue;
        // Only Done counts as success; Fail ends the read with endError.
        ok = step == Step::Done;
        break;
    }
    link.ReportRepeats(name, repeats);
    if (cancelled)
        s_.SendCancelEnd(name);
    else
        link.clearQuelix(ok ? spec.endOk : spec.endError);
    return ok;
}

bool BlockTransfers::ReadLZ(TLzArray& myLzArr, int devAdr, Progress* pgb) {
    bool ok = false;
    s_.Guarded("ERR9074", {"ReadLZ", "ReadLZ"}, [&] {
        // Parts collect in a local array, so the caller's array is replaced only when every part
        // arrived.
        TLzArray lz{};
        ok = ReadMulti(kReadLz, devAdr, pgb, [&](int n, const Bytes& answer) {
            // Answers 1 to kLzParts are decoded, acknowledged and placed at part n - 1; answer
            // kLzParts + 1 ends the read.
            if (n > blocks::kLzParts) return Step::Done;  // the closing answer is neither stored nor acknowledged
            const auto part = blocks::DecodeLzAnswer(answer);
            if (!part.ok()) {
                s_.ShowError(blocks::BlockErrorText(part.error, s_.lang()));
                return Step::Fail;
            }
            s_.link().SendAck();
            blocks::PlaceLzPart(lz, n - 1, part.value);
            return Step::Next;
        });
        if (ok) {
            myLzArr = lz;
            s_.Post('I', Fmt(kInf9016, s_.lang(), devAdr));
        }
        return ok;
    });
    s_.link().CloseConnectionOk();
    return ok;
}

bool BlockTransfers::ReadBlueUser(TBlueUsrArray& myBlueUserArr, int devAdr, Progress* pgb) {
    bool ok = false;
    s_.Guarded("ERR9076", {"ReadBlueUser", "ReadBlueUser"}, [&] {
        TBlueUsrArray users{};
        ok = ReadMulti(kReadBlue, devAdr, pgb, [&](int n, const Bytes& answer) {
            // Answers before the last fill users[n - 1], so at most last - 1 users are stored. An
            // end marker before answer last fails the read; answer last ends it whether or not it
            // is marked as the end.
            const int last = static_cast<int>(blocks::kBlueUserAnswers);
            const auto a = blocks::DecodeBlueUserAnswer(answer);
            if (a.end) return n == last ? Step::Done : Step::Fail;
            if (n == last) return Step::Done;
            s_.link().SendAck();
            users[n - 1] = a.user;
            return Step::Next;
        });
        if (ok) {
            myBlueUserArr = users;
            s_.Post('I', Fmt(kInf9017, s_.lang(), devAdr));
        }
        return ok;
    });
    s_.link().CloseConnectionOk();
    return ok;
}

bool BlockTransfers::ReadBereiche(TBereichArr& myBereichArr, int devAdr, Progress* pgb) {
    bool ok = false;
    s_.Guarded("ERR9078", {"ReadBereiche", "ReadAreas"}, [&] {
        // Starts from the caller's areas, so entries the device does not send keep their old
        // values.
        TBereichArr areas = myBereichArr;
        bool complete = false;
        ok = ReadMulti(kReadAreas, devAdr, pgb, [&](int n, const Bytes& answer) {
            // An answer of 6 bytes or fewer marks the end of the list.
            if (answer.size() <= 6) {
                complete = true;
                return Step::Done;
            }
            // complete is set here too, so the information message is posted although the read
            // fails.
            if (n > kBereichCount) {  // more areas than the record holds
                complete = true;
                return Step::Fail;
            }
            s_.link().SendAck();
            // The first answer is decoded with its own flag, and the ACK goes out before decoding.
            const auto a = blocks::DecodeAreaAnswer(answer, n == 1);
            if (!a.ok()) {
                s_.ShowError(blocks::BlockErrorText(a.error, s_.lang()));
                return Step::Fail;
            }
            areas[n - 1] = a.value.area;
            return Step::Next;
        });
        // The message depends on the list having ended; the caller's areas change only when ok.
        if (complete) s_.Post('I', Fmt(kInf9018, s_.lang(), devAdr));
        if (ok) myBereichArr = areas;
        return ok;
    });
    s_.link().CloseConnectionOk();
    return ok;
}

bool BlockTransfers::ExecReadZelvarQ(TCfgZelvarQ& rec, int devAdr, Progress* pgb, bool* damaged) {
    blocks::ZelvarQReader reader;
    // The reader collects every answer. A Short answer ends without an ACK; a Last answer is
    // acknowledged and then ends the read.
    const bool ended = ReadMulti(kReadZelvarQ, devAdr, pgb, [&](int, const Bytes& answer) {
        const blocks::TaggedStep step = reader.Take(answer);
        if (step == blocks::TaggedStep::Short) return Step::Done;
        s_.link().SendAck();
        return step == blocks::TaggedStep::Last ? Step::Done : Step::Next;
    });
    // False when ReadMulti failed or was cancelled; the reader is not finished then.
    if (!ended) return false;
    const blocks::ZelvarQReadResult r = reader.Finish();
    if (r.stopError) {
        s_.ShowError(blocks::BlockErrorText(r.stopError, s_.lang()));
        return false;
    }
    const auto warnings = blocks::ZelvarQWarningTexts(r, s_.lang());
    // The checksum warning and the damage warning are separate dialogs; a damaged record is still
    // returned, and the damage is reported through the optional damaged pointer.
    if (r.checksumMismatch) s_.dialogs().Warning(warnings.front());
    s_.Post('I', Fmt(kInf9019, s_.lang(), devAdr));
    if (!r.hasVersion) s_.Post('W', blocks::ZelvarQNoDataText(devAdr, s_.lang()));
    if (r.damaged) s_.dialogs().Warning(warnings.back());
    if (damaged) *damaged = r.damaged;
    rec = r.record;
    return true;
}

bool BlockTransfers::ReadZelvarQ(TCfgZelvarQ& rec, int devAdr, Progress* pgb, bool* damaged) {
    // Reset first, so every failure path leaves false for the caller.
    if (damaged) *damaged = false;
    bool ok = false;
    s_.Guarded("ERR9080", {"ReadZelvarQ", "ReadZelvarQ"}, [&] { return ok = ExecReadZelvarQ(rec, devAdr, pgb, damaged); });
    s_.link().CloseConnectionOk();
    return ok;
}

bool BlockTransfers::ExecReadESPA(TCfgEspa& rec, int devAdr, Progress* pgb) {
    auto reader = std::make_unique<blocks::EspaReader>();
    bool answered = false;
    // The link is opened and one ACK sent before ReadMulti starts its requests.
    if (!s_.link().ComOpenQuelix()) return false;
    s_.link().SendAck();
    // answered records whether any data answer arrived. kReadEspa has no dataOkText, so a missing
    // answer shows nothing and ends the read as a failure.
    const bool ended = ReadMulti(kReadEspa, devAdr, pgb, [&](int, const Bytes& answer) {
        answered = true;
        const blocks::TaggedStep step = reader->Take(answer);
        if (step == blocks::TaggedStep::Short) return Step::Done;
        s_.link().SendAck();
        return step == blocks::TaggedStep::Last ? Step::Done : Step::Next;
    });
    // Beep-code corrections are shown even when the read then fails.
    for (const auto& fix : reader->BeepCodeFixes()) s_.dialogs().Error(blocks::EspaBeepCodeText(fix, s_.lang()));
    if (!ended || !answered) return false;
    if (reader->StopError()) {
        s_.ShowError(blocks::BlockErrorText(reader->StopError(), s_.lang()));
        return false;
    }
    rec = reader->Record();
    // The record is taken even when the reader reports an error state; that state is shown as an
    // error dialog, yet the read still returns true.
    if (reader->ErrorState() == blocks::kEspaOk)
        s_.Post('I', Fmt(kInf9020, s_.lang(), devAdr));
    else
        s_.dialogs().Error(blocks::EspaStateText(reader->ErrorState(), reader->ErrorName(), s_.lang()));
    return true;
}

bool BlockTransfers::ReadESPA(TCfgEspa& rec, int devAdr, Progress* pgb) {
    bool ok = false;
    s_.Guarded("ERR9082", {"ReadESPA", "ReadESPA"}, [&] { return ok = ExecReadESPA(rec, devAdr, pgb); });
    s_.link().CloseConnectionOk();
    return ok;
}

}  // namespace qx
