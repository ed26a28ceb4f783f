/*
 * A dialog listing, for each bus device, the state of its two channels. BusStatusView owns a
 * BusStatusModel. Report() writes a device's channel activity into it, and a timer calls Tick()
 * for the model's silence check. After each of these, BusStatusTable::Sync() brings the table's
 * row count and cells in line with the model's rows. The table model keeps a reference to status_,
 * which is declared before rows_ so it exists first. Showing the dialog opens the status and
 * starts the timer; hiding it closes the status and stops the timer.
 */
#include "trace/bus_status_view.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qx::ui {

namespace {

constexpr Text kTitle{"VEXOBus Status", "VEXOBus Status"};
constexpr Text kClose{"&Beenden", "&Close"};
constexpr Text kColumns[] = {{"Gerät", "Device"}, {"1", "1"}, {"2", "2"}, {"Beschreibung", "Description"}};
constexpr Text kSymbols[] = {{"OK", "OK"}, {"antwortet nicht", "not answering"}, {"tot", "dead"}};
// Indexed like kSymbols and DrawnSymbol: 0 OK, 1 not answering, 2 dead.
const char* const kIcons[] = {"emblem-default", "dialog-warning", "dialog-error"};

QString T(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

// The symbol drawn here when the desktop has no icon theme (the package requires none): a green disc
// with a tick, an amber one with "!", a red one with a cross.
QIcon DrawnSymbol(std::size_t symbol) {
    // Callers pass values already limited to 0..2 by Clamp.
    static const QColor kDisc[] = {QColor(0x2e, 0x7d, 0x32), QColor(0xe0, 0x8e, 0x00), QColor(0xc6, 0x28, 0x28)};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kDisc[symbol]);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (symbol) {
        case 0: p.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12, 5)})); break;
        case 1:
            p.drawLine(QPointF(8, 4), QPointF(8, 9));
            p.drawPoint(QPointF(8, 12));
            break;
        default:
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            p.drawLine(QPointF(11, 5), QPointF(5, 11));
            break;
    }
    return QIcon(pm);
}

QIcon SymbolIcon(std::size_t symbol) {
    // The three drawn icons are built once, on the first call. The theme icon wins when the
    // desktop has one; otherwise the drawn one is used.
    static const QIcon kDrawn[] = {DrawnSymbol(0), DrawnSymbol(1), DrawnSymbol(2)};
    return QIcon::fromTheme(QString::fromLatin1(kIcons[symbol]), kDrawn[symbol]);
}

}  // namespace

// The status rows as the list shows them: a symbol per channel, the description beside.
class BusStatusTable : public QAbstractTableModel {
public:
    explicit BusStatusTable(const BusStatusModel& m) : m_(m) {}
    // shown_ is the row count the view has been told about, not the model's; Sync brings the two
    // together.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& i, int role) const override {
        // Rejects rows beyond the model's current size, in case the model shrank before the next
        // Sync.
        if (!i.isValid() || i.row() >= static_cast<int>(m_.Rows().size())) return {};
        const BusStatusRow& r = m_.Rows()[static_cast<std::size_t>(i.row())];
        // symbol and channel only matter for columns 1 and 2; columns 0 and 3 take neither branch
        // that uses them.
        const int symbol = i.column() == 1 ? r.symbol1 : r.symbol2;
        const bool channel = i.column() == 1 || i.column() == 2;
        switch (role) {
        case Qt::DisplayRole:
            if (i.column() == 0) return QString::fromStdString(r.caption);
            return i.column() == 3 ? QString::fromStdString(r.description) : QVariant();
        case Qt::DecorationRole:
            return channel ? QVariant(SymbolIcon(Clamp(symbol))) : QVariant();
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            // A channel cell speaks the word for its symbol, e.g. symbol 1 gives "antwortet nicht"
            // in German. The other cells fall back to their display text: the caption in column 0,
            // the description in column 3.
            return channel ? QVariant(T(kSymbols[Clamp(symbol)], lang_)) : data(i, Qt::DisplayRole);
        case Qt::TextAlignmentRole:
            return channel ? QVariant(Qt::AlignCenter) : QVariant();
        default:
            return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || s < 0 || s > 3) return {};
        return T(kColumns[s], lang_);
    }
    void SetLang(Lang l) {
        lang_ = l;
        emit headerDataChanged(Qt::Horizontal, 0, 3);
    }
    // Follows the status rows: new rows inserted, the rest redrawn.
    void Sync() {
        const int n = static_cast<int>(m_.Rows().size());
        // When the model has fewer rows than are shown, the whole table is reset. No dataChanged
        // follows, since the reset redraws everything.
        if (n < shown_) {
            beginResetModel();
            shown_ = n;
            endResetModel();
            return;
        }
        if (n > shown_) {
            // Example: 2 rows shown and 5 in the model inserts rows 2..4; the dataChanged below
            // then covers rows 0..4, so older rows redraw their symbols as well.
            beginInsertRows({}, shown_, n - 1);
            shown_ = n;
            endInsertRows();
        }
        if (n > 0) emit dataChanged(index(0, 0), index(n - 1, 3));
    }

private:
    // Any value outside 0..2 maps to 0, so -1 or 3 shows as OK.
    static std::size_t Clamp(int symbol) { return static_cast<std::size_t>(symbol < 0 || symbol > 2 ? 0 : symbol); }
    const BusStatusModel& m_;
    int shown_ = 0;
    Lang lang_ = Lang::De;
};

BusStatusView::BusStatusView(const Clock& clock, Lang lang, QWidget* parent)
    : QDialog(parent), status_(clock), rows_(std::make_unique<BusStatusTable>(status_)) {
    setObjectName(QStringLiteral("TForm_RedBus"));
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("lv_Status"));
    table_->setModel(rows_.get());
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    QHeaderView* h = table_->horizontalHeader();
    // Every column keeps a fixed width except the description, which takes the rest of the width.
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setSectionResizeMode(3, QHeaderView::Stretch);
    table_->setColumnWidth(0, 60);
    table_->setColumnWidth(1, 25);
    table_->setColumnWidth(2, 25);
    close_ = new QPushButton;
    close_->setObjectName(QStringLiteral("btn_Close"));
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    timer_ = new QTimer(this);
    timer_->setInterval(BusStatusModel::kTimerMs);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(380, 420);
    Relabel(lang);
}

BusStatusView::~BusStatusView() = default;

BusStatusView* BusStatusView::Find(QWidget* parent) {
    // Finds only direct children, so a view created under a different parent is not found.
    return parent ? parent->findChild<BusStatusView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

BusStatusView* BusStatusView::Show(const Clock& clock, Lang lang, QWidget* parent) {
    BusStatusView* w = Find(parent);
    if (!w) w = new BusStatusView(clock, lang, parent);  // kept: its row count lives for the run
    // An existing view is relabelled too, in case the language changed while it was open.
    w->Relabel(lang);
    w->show();
    w->raise();
    return w;
}

void BusStatusView::Relabel(Lang lang) {
    setWindowTitle(T(kTitle, lang));
    rows_->SetLang(lang);
    close_->setText(T(kClose, lang));
    // The accessible name drops the mnemonic marker, e.g. "&Close" becomes "Close".
    close_->setAccessibleName(close_->text().remove(QLatin1Char('&')));
    table_->setAccessibleName(windowTitle());
}

void BusStatusView::Report(int deviceNr, int channel, int source) {
    status_.SetData(deviceNr, channel, source);
    rows_->Sync();
}

void BusStatusView::SetTimerActive(bool on) {
    status_.SetTimerActive(on);
    // The model's flag is always set, but the timer runs only while the view is shown and the
    // timer is switched on.
    if (on && active_)
        timer_->start();
    else
        timer_->stop();
}

void BusStatusView::Tick() {
    status_.OnTimer();
    rows_->Sync();
}

void BusStatusView::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // active_ makes the status open only on the first show after a hide, so repeated show events
    // do not open it twice.
    if (active_) return;
    active_ = true;
    status_.Open();
    rows_->Sync();
    timer_->start();
}

void BusStatusView::hideEvent(QHideEvent* e) {
    // Clearing active_ lets the next show open the status again and lets SetTimerActive know the
    // view is hidden.
    active_ = false;
    status_.Close();
    timer_->stop();
    QDialog::hideEvent(e);
}

}  // namespace qx::ui
