#pragma once
// The device's display as the editors show it while a message text is typed: 2 (or 3) rows of 20 cells,
// the cursor cell selected. Fed by the posted preview text and cursor (the main window forwards them).
#include <QTableWidget>
#include <QWidget>
#include <string>

#include "model/language.h"

namespace qx::ui {

class DisplayPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 20;

    explicit DisplayPreview(QWidget* parent = nullptr, int rows = 2);

    int rows() const { return rows_; }
    // Windows-1252 display text; padded with blanks, cell i shows character i (row i / 20, column i % 20).
    void SetText(const std::string& text);
    // Cell 1.. of the cursor; a cell outside the display keeps the cursor where it is.
    void SetCursor(int cell);
    // The posted form of the cursor: a decimal number, anything else is ignored.
    void SetCursorText(const std::string& posted);
    void SetLanguage(Lang lang);

    // What cell (row, column) shows, and the selected cell (-1, -1 when none); for tests and screen readers.
    QString CellText(int row, int column) const;
    std::pair<int, int> CursorCell() const;

private:
    int rows_;
    QTableWidget* grid_;
};

}  // namespace qx::ui
