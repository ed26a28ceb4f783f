/*
 * Keeps parsed log lines in a flat table model capped at kMaxEntries and shows them in a read-only
 * table view that selects whole rows. LogPane::Add hands each stamped line to the model, which
 * drops the oldest row first when the cap is reached, and then scrolls to the newest row. The
 * header texts follow the language set through SetLanguage.
 */
#include "shell/log_pane.h"

#include <QHeaderView>
#include <QIcon>

#include "common/qt_seams.h"
#include "shell/shell_texts.h"

namespace qx::ui {

void LogModel::Add(const std::string& stampedLine) {
    // At the cap the oldest row goes first. With 10 000 entries, row 0 is removed and the new line
    // lands at row 9 999, so the count never passes kMaxEntries.
    if (static_cast<int>(entries_.size()) >= kMaxEntries) {
        beginRemoveRows({}, 0, 0);
        entries_.pop_front();
        endRemoveRows();
    }
    const int row = static_cast<int>(entries_.size());
    beginInsertRows({}, row, row);
    entries_.push_back(ParseLogEntry(stampedLine));
    endInsertRows();
}

void LogModel::SetLanguage(Lang lang) {
    lang_ = lang;
    // Header texts are looked up in headerData on demand, so signalling every section is what
    // makes the view fetch them again in the new language.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int LogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int LogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::size(shelltext::kLogColumns));
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const LogEntry& e = entries_[static_cast<std::size_t>(index.row())];
    // Only column 0 carries an icon, chosen by the entry type; Debug entries get none.
    if (role == Qt::DecorationRole && index.column() == 0) {
        switch (e.type) {
            case LogEntryType::Error: return QIcon::fromTheme(QStringLiteral("dialog-error"));
            case LogEntryType::Warning: return QIcon::fromTheme(QStringLiteral("dialog-warning"));
            case LogEntryType::Information: return QIcon::fromTheme(QStringLiteral("dialog-information"));
            case LogEntryType::Debug: return {};
        }
    }
    if (role != Qt::DisplayRole) return {};
    // Columns 0 to 4 are type, date, time, id and source; column 5 and anything above it fall to
    // the description.
    switch (index.column()) {
        case 0: return QString::fromLatin1(LogEntryTypeName(e.type));
        case 1: return FromCore(e.date);
        case 2: return FromCore(e.time);
        case 3: return FromCore(e.id);
        case 4: return FromCore(e.source);
        default: return FromCore(e.description);
    }
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The section is range-checked against columnCount before it indexes kLogColumns.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return QString::fromUtf8(shelltext::kLogColumns[section].in(lang_));
}

LogPane::LogPane(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("lv_Log"));
    setModel(&model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the log for the next control; the arrow keys move within it.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Wide enough for what each column holds in the font in use.
    const QFontMetrics fm = fontMetrics();
    const char* samples[] = {"Information", "00.00.0000", "00:00:00", "ERR0000", "QuelixPro"};
    // Each of the first five columns gets the width of its sample text plus 28 pixels, and column
    // 0 gets 48 to leave room for its icon; later columns are not sized here, and the last one
    // stretches to the view's edge.
    for (int i = 0; i < 5; ++i) setColumnWidth(i, fm.horizontalAdvance(QLatin1String(samples[i])) + (i == 0 ? 48 : 28));
    horizontalHeader()->setStretchLastSection(true);
}

void LogPane::Add(const std::string& stampedLine) {
    model_.Add(stampedLine);
    scrollToBottom();
}

}  // namespace qx::ui
