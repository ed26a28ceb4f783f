#pragma once
// The trace window's two panes as one model: column 0 the readable lines, column 1 the hexadecimal
// ones, read from a bounded line store. New lines arrive in batches; the oldest go at the limit.
#include <QAbstractTableModel>

#include "trace/trace_line_store.h"

namespace qx::ui {

class TraceLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TraceLineModel(std::size_t maxLines, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Moves the batch's lines in behind the shown ones.
    void Append(TraceLineStore& batch);
    // Shows these lines instead of the present ones.
    void Replace(TraceLineStore& lines);
    void Clear();
    // Width of a character and height of a line in the views' font, for the size of a row.
    void SetCharSize(int width, int height);

    const TraceLineStore& lines() const { return lines_; }
    // A pane as people read it (UTF-8), one line each.
    QString PaneText(int column) const;

private:
    TraceLineStore lines_;
    int charWidth_ = 8, lineHeight_ = 16;
};

}  // namespace qx::ui
