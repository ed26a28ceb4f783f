#pragma once
// The device's pending messages and system events as list rows, their CSV files, and clearing the
// stored messages.
#include <array>
#include <string>
#include <vector>

#include "link/blocks/event_rows.h"
#include "link/transfers/transfer_steps.h"
#include "model/system_catalogue.h"

namespace qx {

using MessageRow = std::array<std::string, 8>;   // group, detector, status, text 1..3, source, VEXO status
using SysEventRow = std::array<std::string, 3>;  // time, event, index

class DeviceLogs {
public:
    explicit DeviceLogs(TransferEnv env) : s_(env) {}

    // `rows` get the rows that came; true only when the device ended its list (no failure, no Cancel),
    // so a false read hands over an incomplete list.
    bool ReadMessages(std::vector<MessageRow>& rows, int devAdr, Progress* pgb);
    bool ReadSysEvents(std::vector<SysEventRow>& rows, int devAdr, Progress* pgb,
                       const blocks::EventTextLookup& lookup);
    // True when the device acknowledged. Address 0 reaches every device of the bus.
    bool ClearMsgOnDevice(int adr = 0);

    struct ListSpec;

private:
    bool ReadList(const ListSpec& spec, int devAdr, Progress* pgb, const std::function<void(const Bytes&)>& addRow);
    TransferSteps s_;
};

// Event texts of the catalogue's system messages ("code=text", Windows-1252) as UTF-8.
blocks::EventTextLookup CatalogueEventLookup(const SystemCatalogue& cat);

// Sorts rows by the text of one column, ordinal and case-sensitive.
template <std::size_t N>
void SortRows(std::vector<std::array<std::string, N>>& rows, std::size_t column, bool ascending);

// CSV in UTF-8: messages as group;detector;status;text 1;text 2; and events as time;event;
std::string MessagesCsv(const std::vector<MessageRow>& rows);
std::string SysEventsCsv(const std::vector<SysEventRow>& rows);

}  // namespace qx
