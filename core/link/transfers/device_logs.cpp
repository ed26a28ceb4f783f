/*
 * Reads the device's message list and system-event list row by row, turns each answer into table
 * columns, and can clear the message list. It also sorts the rows and exports them as CSV. Both
 * reads share ReadList, driven by one ListSpec row: command letter, log texts, progress behaviour
 * and exception code. ReadList asks for one row per request until an answer shorter than six bytes
 * marks the end. Each row goes to a callback that decodes it. The caller's vector is replaced with
 * the rows read, even when the read failed part way.
 */
#include "link/transfers/device_logs.h"

#include <algorithm>

#include "link/transfers/transfer_messages.h"
#include "model/codepage.h"

namespace qx {

using namespace transfertext;

struct DeviceLogs::ListSpec {
    std::uint8_t cmd;
    Text label;
    const char* frameLog;
    const char* ackText;
    const char* answerText;
    const char* repeatName;
    // For messages the progress range grows by this step; for events it stays at this value.
    int progressStep;
    // When true, progress comes from each answer's index byte instead of the request count.
    bool progressFromIndex;  // events: the position follows the device's index
    const char* code;        // exception log code
};

namespace {
const DeviceLogs::ListSpec kMessages{'P', kInf9010, "Read_Messages ", "Read_Messages CmdACK ", "ReadMessages",
                                     "READ_Messages", 40, false, "ERR9050"};
const DeviceLogs::ListSpec kSysEvents{'p', kInf9026, "Read_SysEvents ", "Read_SysEvents CmdACK ", "ReadSysEvents",
                                      "READ_SysEvents", 60, true, "ERR9051"};
// An answer shorter than this ends the list; it is the only way ReadList returns true.
constexpr std::size_t kMinRowAnswer = 6;
// Position of the event's index byte; the progress position is that index plus one.
constexpr std::size_t kIndexAt = 2;
}  // namespace

// Needs CmdAck from MakeConnection, otherwise nothing is requested and false is returned. Repeats
// from every request are summed and reported once as WRN9002. A cancel ends with SendCancelEnd,
// any other exit with clearQuelix, and the port is always closed.
bool DeviceLogs::ReadList(const ListSpec& spec, int devAdr, Progress* pgb,
                          const std::function<void(const Bytes&)>& addRow) {
    DeviceLink& link = s_.link();
    const std::string name = spec.repeatName;
    int repeats = 0;
    bool ok = false, cancelled = false;
    try {
        if (link.MakeConnection(pgb, true) == CmdAck) {
            link.SendAck();
            TransferSteps::Label(pgb, Fmt(spec.label, s_.lang(), devAdr));
            int max = spec.progressStep;
            TransferSteps::Range(pgb, max);
            const Bytes frame = link.BuildCmdFrame(spec.cmd, devAdr);
            for (int n = 1;; ++n) {
                // Checked before each request, so a cancel never leaves a requested row
                // unacknowledged.
                if ((cancelled = s_.Cancelled(devAdr, name))) break;
                if (!spec.progressFromIndex) {
                    // The range grows by one step when the count reaches it: with step 40, n=40
                    // raises it to 80.
                    if (n >= max) TransferSteps::Range(pgb, max += spec.progressStep);
                    TransferSteps::Position(pgb, n);
                }
                // One send only: the device moves on to its next row with every request it takes.
                const auto ex = s_.Request(frame, spec.frameLog, 1500, 1);
                repeats += ex.repeatCount;
                if (!ex.acked) {
                    link.ShowComError(ex.result, spec.ackText);
                    break;
                }
                if (ex.result != CmdDataOk) {
                    link.ShowComError(ex.result, spec.answerText);
                    break;
                }
                if (ex.answer.size() < kMinRowAnswer) {
                    ok = true;
                    break;
                }
                // Each row is acknowledged before it is decoded.
                link.SendAck();
                addRow(ex.answer);
                if (spec.progressFromIndex) TransferSteps::Position(pgb, ex.answer[kIndexAt] + 1);
            }
        }
    } catch (const std::exception& e) {
        // An exception ends the read as failed and shows ERR9050 in a dialog. The repeat report
        // and port close below still run.
        ok = false;
        link.MyLog(std::string("==> ") + spec.code + " " + spec.answerText + " Exception " + e.what());
        s_.dialogs().Error(Fmt(kErr9050, s_.lang(), e.what()));
    }
    if (repeats) s_.Post('W', Fmt(kWrn9002, s_.lang(), repeats));
    link.MyLog("INF8009 " + name + " RepeatCount " + std::to_string(repeats) + " ");
    if (cancelled)
        s_.SendCancelEnd(name);
    else
        link.clearQuelix(name + " lesen");
    link.MyComClose();
    return ok;
}

bool DeviceLogs::ReadMessages(std::vector<MessageRow>& rows, int devAdr, Progress* pgb) {
    std::vector<MessageRow> read;
    const bool ok = ReadList(kMessages, devAdr, pgb, [&](const Bytes& answer) {
        read.push_back(blocks::MessageRowColumns(blocks::DecodeMessageAnswer(answer)));
    });
    // Rows taken before an error or cancel are kept, so a false return can still come with rows.
    rows = std::move(read);
    return ok;
}

bool DeviceLogs::ReadSysEvents(std::vector<SysEventRow>& rows, int devAdr, Progress* pgb,
                               const blocks::EventTextLookup& lookup) {
    std::vector<SysEventRow> read;
    const bool ok = ReadList(kSysEvents, devAdr, pgb, [&](const Bytes& answer) {
        read.push_back(blocks::SysEventColumns(blocks::DecodeSysEventAnswer(answer), lookup));
    });
    rows = std::move(read);
    return ok;
}

// A single 'Q' frame, acknowledged within 2000 ms. The port is closed without clearQuelix.
bool DeviceLogs::ClearMsgOnDevice(int adr) {
    DeviceLink& link = s_.link();
    if (!link.ComOpenQuelix()) return false;
    link.MyComWrite(link.BuildCmdFrame('Q', adr), "COM2001 Clear Msg ");
    const bool ok = link.WaitForAck(2000) == CmdAck;
    link.MyComClose();
    return ok;
}

blocks::EventTextLookup CatalogueEventLookup(const SystemCatalogue& cat) {
    // Captures the catalogue by reference, so it must outlive the lookup. The "=" in the prefix
    // keeps code "12" from matching an entry "123=". The first match wins, and its text is
    // converted from CP1252 to UTF-8.
    return [&cat](std::string_view code) -> std::optional<std::string> {
        const std::string prefix = std::string(code) + "=";
        for (const auto& m : cat.systemMessages)
            if (m.starts_with(prefix)) return Cp1252ToUtf8(std::string_view(m).substr(prefix.size()));
        return std::nullopt;
    };
}

template <std::size_t N>
void SortRows(std::vector<std::array<std::string, N>>& rows, std::size_t column, bool ascending) {
    if (column >= N) return;
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return ascending ? a[column] < b[column] : b[column] < a[column];
    });
}
// Explicit instantiations for the two row types, which have 8 and 3 columns.
template void SortRows<8>(std::vector<MessageRow>&, std::size_t, bool);
template void SortRows<3>(std::vector<SysEventRow>&, std::size_t, bool);

namespace {
template <std::size_t N>
std::string Csv(const std::vector<std::array<std::string, N>>& rows, std::initializer_list<std::size_t> columns) {
    std::string out;
    for (const auto& r : rows) {
        for (std::size_t c : columns) out += blocks::CsvField(r[c]) + ";";
        out += "\r\n";
    }
    return out;
}
}  // namespace

// Messages export their first five columns, events their first two.
std::string MessagesCsv(const std::vector<MessageRow>& rows) { return Csv(rows, {0, 1, 2, 3, 4}); }
std::string SysEventsCsv(const std::vector<SysEventRow>& rows) { return Csv(rows, {0, 1}); }

}  // namespace qx
