#include "common/display_preview.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "model/codepage.h"

namespace qx::ui {
namespace {

constexpr Text kCaption{"FAT Vorschau", "FAT Preview"};
constexpr Text kGridName{"Anzeige des Geräts", "Device display"};
// The system colour "money green": the display's own backlight colour.
const QColor kCellBackground(192, 220, 192);

}  // namespace

DisplayPreview::DisplayPreview(QWidget* parent, int rows)
    : QWidget(parent), rows_(std::clamp(rows, 2, 3)), grid_(new QTableWidget(rows_, kColumns, this)) {
    setObjectName("TForm_Preview");
    grid_->setObjectName("sg_Preview");
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setFocusPolicy(Qt::NoFocus);
    QFont bold = grid_->font();
    bold.setBold(true);
    grid_->setFont(bold);
    const QFontMetrics fm(bold);
    const int w = fm.horizontalAdvance(QLatin1Char('W')) + 8;
    const int h = fm.height() + 8;
    for (int c = 0; c < kColumns; ++c) grid_->setColumnWidth(c, w);
    for (int r = 0; r < rows_; ++r) {
        grid_->setRowHeight(r, h);
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(QStringLiteral(" "));
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(kCellBackground);
            item->setFont(bold);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid_->setItem(r, c, item);
        }
    }
    const int frame = 2 * grid_->frameWidth();
    grid_->setFixedSize(w * kColumns + frame, h * rows_ + frame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SetLanguage(Lang::De);
}

void DisplayPreview::SetText(const std::string& text) {
    const int cells = rows_ * kColumns;
    std::string shown = text.substr(0, static_cast<std::size_t>(cells));
    shown.resize(static_cast<std::size_t>(cells), ' ');
    // Every byte is one code point of the basic plane, so character i is cell i.
    const QString chars = QString::fromUtf8(Cp1252ToUtf8(shown));
    for (int i = 0; i < cells; ++i) grid_->item(i / kColumns, i % kColumns)->setText(chars.at(i));
}

void DisplayPreview::SetCursor(int cell) {
    if (cell < 1 || cell > rows_ * kColumns) return;
    grid_->setCurrentCell((cell - 1) / kColumns, (cell - 1) % kColumns);
}

void DisplayPreview::SetCursorText(const std::string& posted) {
    int cell = 0;
    const char* end = posted.data() + posted.size();
    const auto [p, ec] = std::from_chars(posted.data(), end, cell);
    if (ec == std::errc() && p == end) SetCursor(cell);
}

void DisplayPreview::SetLanguage(Lang lang) {
    setWindowTitle(QString::fromUtf8(kCaption.in(lang)));
    setAccessibleName(windowTitle());
    grid_->setAccessibleName(QString::fromUtf8(kGridName.in(lang)));
}

QString DisplayPreview::CellText(int row, int column) const {
    const QTableWidgetItem* item = grid_->item(row, column);
    return item ? item->text() : QString();
}

std::pair<int, int> DisplayPreview::CursorCell() const {
    const auto selected = grid_->selectedItems();
    if (selected.isEmpty()) return {-1, -1};
    return {selected.front()->row(), selected.front()->column()};
}

}  // namespace qx::ui
