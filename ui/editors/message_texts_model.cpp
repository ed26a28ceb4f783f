/*
 * Table model over a vector of message text records, showing group, detector, the three text lines
 * of the current view and a duplicate-mark column. An empty list is held as one blank record with
 * blank_ set, so the grid always has a row, and the counters stay zero until a real record
 * arrives. Reset, Sort and RemoveRows re-sort the rows and re-mark duplicates, while Upsert,
 * SetRecord and Append update the text counters step by step with AdjustCounters. Cells are stored
 * as Windows-1252 bytes and converted for display.
 */
#include "editors/message_texts_model.h"

#include <QColor>
#include <algorithm>

#include "common/qt_seams.h"
#include "editors/message_texts_texts.h"
#include "model/codepage.h"
#include "model/conversions.h"

namespace qx::ui {

namespace {
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kDuplicateGrey(0xC0, 0xC0, 0xC0);
}  // namespace

MessageTextsModel::MessageTextsModel(QObject* parent) : QAbstractTableModel(parent) {
    // Starts with one empty record and one mark, so data() can index duplicate_ by row from the
    // start.
    rows_.resize(1);
    duplicate_.resize(1);
}

void MessageTextsModel::Reset(std::vector<TFatDataType> rows, int cTxtformat) {
    beginResetModel();
    txtFormat_ = cTxtformat;
    isText3_ = IsText3Format(cTxtformat);
    blank_ = rows.empty();
    rows_ = std::move(rows);
    // Empty input becomes one placeholder record, and the counters computed over it are zeroed
    // below.
    if (blank_) rows_.resize(1);
    SortRows(rows_);
    MarkDuplicates();
    counters_ = CountTexts(rows_, isText3_);
    if (blank_) counters_ = {};
    endResetModel();
}

void MessageTextsModel::MarkDuplicates() {
    duplicate_ = DuplicateMarks(rows_);
    duplicates_ = static_cast<int>(std::count(duplicate_.begin(), duplicate_.end(), true));
}

void MessageTextsModel::AllChanged() {
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void MessageTextsModel::SetView(TGridView view) {
    view_ = view;
    AllChanged();
}

void MessageTextsModel::SetLanguage(Lang lang) {
    lang_ = lang;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    AllChanged();
}

void MessageTextsModel::Sort() {
    beginResetModel();
    SortRows(rows_);
    MarkDuplicates();
    endResetModel();
}

int MessageTextsModel::Upsert(const TFatDataType& rec) {
    // While blank, nothing is searched, so the placeholder is never overwritten; it is dropped and
    // the record appended.
    const int found = blank_ ? -1 : FindRow(rows_, GroupDetectorKey(rec.sLinie, rec.sMelder));
    if (found >= 0) {
        SetRecord(found, rec);
        return found;
    }
    if (blank_) {
        rows_.clear();
        counters_ = {};
        blank_ = false;
    }
    rows_.push_back(rec);
    // Adjusting from an empty record adds all of the new record's texts to the counters.
    AdjustCounters(counters_, TFatDataType{}, rec, isText3_);
    ++counters_.rows;
    Sort();
    // The row is looked up again because Sort may have moved the new record.
    return FindRow(rows_, GroupDetectorKey(rec.sLinie, rec.sMelder));
}

void MessageTextsModel::SetRecord(int row, const TFatDataType& rec) {
    if (row < 0 || row >= rowCount()) return;
    auto& target = rows_[static_cast<std::size_t>(row)];
    if (blank_) {
        blank_ = false;
        // The placeholder becomes a real row: the counters restart at {1, 0, 0}, and
        // AdjustCounters then adds the new texts.
        counters_ = {1, 0, 0};
    }
    AdjustCounters(counters_, target, rec, isText3_);
    target = rec;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int MessageTextsModel::Append(const TFatDataType& rec) {
    // Append neither sorts nor re-marks duplicates; the new row stays unmarked until the next Sort
    // or Reset.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.push_back(rec);
    duplicate_.push_back(false);
    AdjustCounters(counters_, TFatDataType{}, rec, isText3_);
    ++counters_.rows;
    blank_ = false;
    endInsertRows();
    return row;
}

void MessageTextsModel::RemoveRows(std::vector<int> rows) {
    // Erasing in descending order keeps the lower indexes valid, and dropping repeated indexes
    // stops a row from being erased twice.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    beginResetModel();
    for (int r : rows) {
        if (r < 0 || r >= static_cast<int>(rows_.size())) continue;
        // The placeholder row adds nothing to the counters, so nothing is subtracted for it.
        if (!blank_) {
            AdjustCounters(counters_, rows_[static_cast<std::size_t>(r)], TFatDataType{}, isText3_);
            --counters_.rows;
        }
        rows_.erase(rows_.begin() + r);
    }
    // Removing every row brings the blank placeholder back.
    if (rows_.empty()) {
        rows_.resize(1);
        blank_ = true;
        counters_ = {};
    }
    MarkDuplicates();
    endResetModel();
}

void MessageTextsModel::ReplaceOwnTexts(TGridView view) {
    qx::ReplaceOwnTexts(rows_, view);
    counters_ = blank_ ? TextCounters{} : CountTexts(rows_, isText3_);
    AllChanged();
}

std::string MessageTextsModel::CellBytes(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    const TFatDataType& r = rows_[static_cast<std::size_t>(row)];
    if (column == 0) return r.sLinie.str();
    if (column == 1) return r.sMelder.str();
    // The duplicate column shows the translated duplicate word in Windows-1252, so it follows the
    // same conversion path as the stored cells.
    if (column == duplicateColumn())
        return duplicate_[static_cast<std::size_t>(row)] ? Utf8ToCp1252(msgtext::kDuplicate.in(lang_)) : std::string();
    return ViewText(r, view_, column - 2).str();
}

int MessageTextsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MessageTextsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : duplicateColumn() + 1;
}

QVariant MessageTextsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row(), column = index.column();
    const bool isText = column >= 2 && column < duplicateColumn();
    const bool dup = duplicate_[static_cast<std::size_t>(row)];
    // Own texts are highlighted only outside the alarm view.
    const bool own = isText && OwnText(record(row), view_, column - 2).size() > 0 && view_ != gsAlarm;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole: return FromCore(Cp1252ToUtf8(CellBytes(row, column)));
        case Qt::BackgroundRole:
            // Sky blue for an own text wins over duplicate grey.
            if (own) return kSkyBlue;
            if (dup) return kDuplicateGrey;
            return {};
        case OverflowFromRole: {
            const int width = ColumnWidth(column, mask());
            const int length = static_cast<int>(CellBytes(row, column).size());
            // Gives the column width from which the text overflows, otherwise -1: a 20-byte cell
            // in a 16-wide column returns 16. The duplicate column always returns -1.
            return column < duplicateColumn() && length > width ? width : -1;
        }
        case DuplicateRole: return dup;
        case OwnTextRole: return own;
        default: return {};
    }
}

QVariant MessageTextsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static constexpr const Text* kHeads[] = {&msgtext::kColGroup, &msgtext::kColDetector, &msgtext::kColText1,
                                             &msgtext::kColText2, &msgtext::kColText3};
    // The duplicate column has an empty header; sections 0 to 4 take their titles from kHeads.
    if (section == duplicateColumn()) return QString();
    if (section >= 0 && section < 5) return QString::fromUtf8(kHeads[section]->in(lang_));
    return {};
}

}  // namespace qx::ui
