// The import readers on arbitrary bytes: the first byte picks the reader, its options and how the
// user answers, the length the device's capacity; the rows then go through addImportMsg into a list
// that already holds texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/text_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    if (size == 0) return 0;
    const std::uint8_t pick = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    static constexpr char kDelimiters[] = {',', ';', '\t'};
    static constexpr DialogAnswer kAnswers[] = {DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::YesToAll,
                                                DialogAnswer::NoToAll};
    TextImportOptions o;
    o.delimiter = kDelimiters[(pick >> 3) % 3];
    o.FirstRow = (pick >> 5) % 3;
    o.TextMode = static_cast<TTextMode>((pick >> 3) % 3);
    o.DataSelection = static_cast<TDataSelection>((pick >> 5) % 3);
    o.Esser_SteuerLinien = (pick & 0x80) != 0;
    o.maxRows = size % 2 ? 3 : kMaxImportRows;  // a small device meets its limit within a short input
    SilentDialogs dialogs(kAnswers[(pick >> 3) % 4]);
    const auto kind = static_cast<ImportSource>(pick % kImportSourceCount + 1);
    const ImportRows rows = ReadImportBytes(kind, bytes, o, dialogs, Lang::De);

    std::vector<TFatDataType> list(2);
    list[0].sLinie = "1";
    list[1].sLinie = "2";
    const auto before = list;
    const ImportCounts n = addImportMsg(list, rows, dialogs, Lang::En);
    const bool kept = std::equal(before.begin(), before.end(), list.begin());
    if (!kept || n.imported + n.duplicates + n.noRoom != static_cast<int>(rows.size()) ||
        rows.size() > o.maxRows || !std::all_of(rows.begin(), rows.end(), AcceptableImportRow) ||
        list.size() != before.size() + static_cast<std::size_t>(n.imported))
        std::abort();
    return 0;
}
