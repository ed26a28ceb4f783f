/*
 * Declares the log's table model, which owns the parsed entries and the header language, and the
 * table view that owns one such model and forwards added lines and language changes to it.
 */
#pragma once
// The log pane: stamped log lines in six columns, at most 10 000, the newest at the end.
#include <QAbstractTableModel>
#include <QTableView>
#include <deque>

#include "model/language.h"
#include "model/log_entries.h"

namespace qx::ui {

class LogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 10000;
    using QAbstractTableModel::QAbstractTableModel;

    void Add(const std::string& stampedLine);
    void SetLanguage(Lang lang);
    // There is no range check: row must lie in 0 to rowCount() - 1.
    const LogEntry& entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The oldest entry sits at the front, so trimming at the cap is a pop_front.
    std::deque<LogEntry> entries_;
    Lang lang_ = Lang::De;
};

class LogPane : public QTableView {
    Q_OBJECT
public:
    explicit LogPane(QWidget* parent = nullptr);
    void Add(const std::string& stampedLine);
    void Relabel(Lang lang) { model_.SetLanguage(lang); }
    LogModel& model() { return model_; }

private:
    LogModel model_;
};

}  // namespace qx::ui
