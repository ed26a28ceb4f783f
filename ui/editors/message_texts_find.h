#pragma once
// The search row of the message-text page: a text, "Weitersuchen", and the row found selected in the
// grid. It searches what the grid shows (group, detector and the texts of the view in front), from the
// row after the current one, round the end, without regard to case.
#include <QWidget>

#include "model/language.h"

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qx::ui {

class TextFindBar : public QWidget {
    Q_OBJECT
public:
    explicit TextFindBar(QAbstractItemView& grid, QWidget* parent = nullptr);

    void Relabel(Lang lang);
    // Ctrl+F: the cursor in the search field, its text selected.
    void FocusSearch();
    // The next cell holding `text` becomes current; false (and "nicht gefunden") when none does.
    bool FindNext(const QString& text);

private:
    QAbstractItemView& grid_;
    QLabel* label_;
    QLineEdit* search_;
    QPushButton* find_;
    QLabel* found_;
    Lang lang_ = Lang::De;
};

}  // namespace qx::ui
