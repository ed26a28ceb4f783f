// Readers of files whose fields stand at fixed character positions.
#include <algorithm>
#include <optional>

#include "model/conversions.h"
#include "model/text_import.h"
#include "model/text_import_lines.h"

namespace qx {

using import_detail::Cut;
using import_detail::ForEachLine;
using import_detail::Row;

void ReadTabcon(std::string_view bytes, ImportSink& out) {
    // The first 20 lines are skipped. After that, only lines beginning with one of the six
    // two-letter kinds are rows: group from position 3 (11 characters), detector from 15 (3), text
    // 1 from 19 (20), and text 2 from 40 to the end.
    constexpr int kPreambleLines = 20;
    static constexpr std::string_view kKinds[] = {"AS", "AF", "DS", "DF", "FS", "FF"};
    ForEachLine(bytes, [&](std::string_view line, int number) {
        if (number <= kPreambleLines || std::find(std::begin(kKinds), std::end(kKinds), Cut(line, 0, 2)) == std::end(kKinds))
            return true;
        return out.Add(Row(TrimText(Cut(line, 3, 11)), TrimText(Cut(line, 15, 3)), TrimText(Cut(line, 19, 20)),
                           TrimText(Cut(line, 40))));
    });
}

namespace {

// Columns of a Daitem export, as 1-based positions of their header words (0 when a word is missing).
struct DaitemColumns {
    std::size_t group = 0, text = 0;
};

std::size_t PositionOf(std::string_view header, std::string_view word) {
    const auto at = header.find(word);
    return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace

void ReadDaitem(std::string_view bytes, ImportSink& out) {
    std::optional<DaitemColumns> cols;
    while (!bytes.empty()) {
        // Lines end at CR or at LF, so a CR LF pair also yields an empty line, which the length
        // check below skips.
        const auto end = bytes.find_first_of("\r\n");
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!cols) {
            // Lines before the header starting "Nr. Typ" are ignored; a missing "Bereich" word
            // leaves the group column at 0, so the group is read from the line start.
            if (line.starts_with("Nr. Typ")) cols = DaitemColumns{PositionOf(line, "Bereich"), PositionOf(line, "Text")};
            continue;
        }
        // cols->text is 1-based, so cols->text + 3 is the 0-based position just after the word
        // "Text". A row must reach beyond it; the group takes 2 characters at the "Bereich" column
        // and the detector takes the first 3.
        if (line.size() > cols->text + 4) {
            const std::size_t group = cols->group == 0 ? 0 : cols->group - 1;
            if (!out.Add(Row(TrimText(Cut(line, group, 2)), TrimText(Cut(line, 0, 3)), TrimText(Cut(line, cols->text + 3)))))
                return;
        }
        // A line starting "Texte" ends the reading, after it has itself been tried as a row.
        if (line.starts_with("Texte")) return;
    }
}

}  // namespace qx
