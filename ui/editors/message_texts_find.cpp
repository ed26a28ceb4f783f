/*
 * Builds the search row above a grid view and moves the grid's current cell to the next cell whose
 * shown text contains the typed text. Enter in the field and the button both call FindNext with
 * the field's text, and any edit of that text clears the result label. FindNext reads the grid's
 * model at call time, so it searches whatever the model presents at that moment. Relabel stores
 * the language so that a later "not found" appears in it.
 */
#include "editors/message_texts_find.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/shortcut_text.h"

namespace qx::ui {

namespace {
constexpr Text kFind{"Suchen:", "Find:"};
constexpr Text kFindNext{"Weitersuchen", "Find next"};
constexpr Text kNotFound{"nicht gefunden", "not found"};
QString T(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }
}  // namespace

TextFindBar::TextFindBar(QAbstractItemView& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setObjectName(QStringLiteral("pnl_Find"));
    label_ = new QLabel(this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("ed_FindText"));
    search_->setClearButtonEnabled(true);
    label_->setBuddy(search_);
    find_ = new QPushButton(this);
    find_->setObjectName(QStringLiteral("btn_FindNext"));
    found_ = new QLabel(this);
    found_->setObjectName(QStringLiteral("lbl_FindResult"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_);
    row->addWidget(search_, 1);
    row->addWidget(find_);
    row->addWidget(found_);
    connect(search_, &QLineEdit::returnPressed, this, [this] { FindNext(search_->text()); });
    connect(find_, &QPushButton::clicked, this, [this] { FindNext(search_->text()); });
    connect(search_, &QLineEdit::textChanged, found_, &QLabel::clear);
    Relabel(lang_);
}

void TextFindBar::Relabel(Lang lang) {
    lang_ = lang;
    label_->setText(T(kFind, lang));
    // The accessible name is the label text minus its last character, the colon: "Find:" becomes
    // "Find".
    search_->setAccessibleName(label_->text().chopped(1));
    search_->setToolTip(WithShortcut(search_->accessibleName(), QKeySequence::Find));
    find_->setText(T(kFindNext, lang));
    find_->setAccessibleName(find_->text());
    // The result label is only ever empty or showing the not-found text, so a non-empty one is
    // translated in place and an empty one stays empty.
    if (!found_->text().isEmpty()) found_->setText(T(kNotFound, lang));
}

void TextFindBar::FocusSearch() {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
}

bool TextFindBar::FindNext(const QString& text) {
    const QAbstractItemModel* model = grid_.model();
    const int rows = model ? model->rowCount() : 0;
    const int columns = model ? model->columnCount() : 0;
    // An empty search text or an empty or missing model returns false without touching the result
    // label.
    if (text.isEmpty() || rows == 0) return false;
    // The search starts one row below the current one and wraps, so the current row is searched
    // last. For example, with 5 rows and row 3 current, the rows run 4, 0, 1, 2, 3. Within each
    // row the columns are checked left to right.
    const int start = grid_.currentIndex().isValid() ? grid_.currentIndex().row() + 1 : 0;
    for (int n = 0; n < rows; ++n) {
        const int row = (start + n) % rows;
        for (int c = 0; c < columns; ++c) {
            const QModelIndex at = model->index(row, c);
            if (!model->data(at, Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive)) continue;
            grid_.setCurrentIndex(at);
            grid_.scrollTo(at);
            found_->clear();
            return true;
        }
    }
    found_->setText(T(kNotFound, lang_));
    return false;
}

}  // namespace qx::ui
