/*
 * Serves a bounded line store to Qt views as a two-column table and turns each stored line into
 * readable text through ReadableCp1252 before showing it. Append tells the views which rows leave
 * at the top and which arrive at the bottom, and falls back to a reset when no shown row survives;
 * Replace and Clear always reset.
 */
#include "trace/trace_line_model.h"

#include <QSize>

#include "trace/trace_text.h"

namespace qx::ui {

TraceLineModel::TraceLineModel(std::size_t maxLines, QObject* parent)
    : QAbstractTableModel(parent), lines_(maxLines) {}

int TraceLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int TraceLineModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TraceLineModel::data(const QModelIndex& index, int role) const {
    // An index past the stored rows gives an empty variant instead of reading the store out of
    // range.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            const std::string& line = index.column() == 0 ? lines_.Ascii(row) : lines_.Hex(row);
            return QString::fromStdString(ReadableCp1252(line));
        }
        case Qt::SizeHintRole: {
            // Every row as wide as the longest line: the views take one size for all rows.
            const std::size_t longest = index.column() == 0 ? lines_.LongestAscii() : lines_.LongestHex();
            // Two characters of margin: a longest line of 40 characters with charWidth_ 8 gives a
            // width of 336 pixels.
            return QSize(static_cast<int>(longest + 2) * charWidth_, lineHeight_);
        }
        default: return {};
    }
}

void TraceLineModel::Append(TraceLineStore& batch) {
    if (batch.empty()) return;
    const std::size_t overflow = lines_.OverflowOf(batch);
    if (overflow >= lines_.size() && !lines_.empty()) {
        // Nothing shown stays: one reset is cheaper than removing every row.
        beginResetModel();
        lines_.Append(batch);
        endResetModel();
        return;
    }
    if (overflow > 0) {
        // The dropped rows are announced as rows 0 onward, so the views see the oldest lines leave
        // from the top before the batch goes in after the rows that remain.
        beginRemoveRows({}, 0, static_cast<int>(overflow) - 1);
        lines_.DropOldest(overflow);
        endRemoveRows();
    }
    const int first = static_cast<int>(lines_.size());
    // The insert is capped at maxLines: with an empty store and a limit of 1000, a batch of 5000
    // announces rows 0 to 999.
    const int last = first + static_cast<int>(std::min(batch.size(), lines_.maxLines())) - 1;
    beginInsertRows({}, first, last);
    lines_.Append(batch);
    endInsertRows();
}

void TraceLineModel::Replace(TraceLineStore& lines) {
    beginResetModel();
    lines_.Clear();
    lines_.Append(lines);
    endResetModel();
}

void TraceLineModel::Clear() {
    beginResetModel();
    lines_.Clear();
    endResetModel();
}

void TraceLineModel::SetCharSize(int width, int height) {
    charWidth_ = width;
    lineHeight_ = height;
}

QString TraceLineModel::PaneText(int column) const {
    QString text;
    // Each line ends in a newline, the last one too; an empty store gives an empty string.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += QString::fromStdString(ReadableCp1252(column == 0 ? lines_.Ascii(i) : lines_.Hex(i)));
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace qx::ui
