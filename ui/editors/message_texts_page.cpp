/*
 * Builds the editor page for one device's message texts: a tab bar that picks the alarm, fault or
 * disablement view, a find bar, a clear button and a table bound to MessageTextsModel. Rows change
 * either through the modal input dialog in RunInput or, in edit mode, through one QLineEdit laid
 * over the current cell. CommitCell checks that editor and writes it back before any move, view
 * switch, deletion, dialog or store. editing_ marks the cell under the editor, and FT1T2Edit_
 * makes texts 1 to 3 one joined field. FBearbeitet_ records unsaved changes until saveFatMeldungen
 * copies the model rows into the document, and while FPreView_ is set the display text and cursor
 * are posted to the window.
 */
#include "editors/message_texts_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt_seams.h"
#include "editors/message_texts_find.h"
#include "editors/message_texts_input.h"
#include "editors/message_texts_keys.h"
#include "editors/message_texts_texts.h"
#include "model/codepage.h"
#include "model/conversions.h"
#include "model/display_text.h"

namespace qx::ui {

using namespace msgtext;

namespace {

// Text holds both language forms; in(l) picks one, which is read as UTF-8.
QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }
// The model keeps Windows-1252 bytes; this and ToBytes convert between those bytes and Qt strings
// by way of UTF-8.
QString FromBytes(std::string_view bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }
std::string ToBytes(const QString& s) { return Utf8ToCp1252(s.toStdString()); }

// Indexed by column; SetColumns reads entries 0 to duplicateColumn() - 1, so the array needs at
// least that many entries.
constexpr int kColumnWidths[] = {100, 70, 130, 200, 180};
constexpr int kDuplicateWidth = 500;
// PreviewRows returns this for text formats 3 and 4, and kPreviewRows for every other format.
constexpr int kPreviewRowsThreeLines = 3;
constexpr int kPreviewRows = 2;

// Characters beyond the format's width drawn on red, so an overlong text shows where it is cut.
class OverflowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // With no overflow (-1) the default painting is used. Otherwise the background is drawn with
    // the text removed, a red box is filled from the pixel where character `from` starts to the
    // end of the text, and the whole text is drawn over it. For example, with "ABCDEFG" and from =
    // 5, only "FG" lies on red.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int from = index.data(MessageTextsModel::OverflowFromRole).toInt();
        if (from < 0) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : nullptr;
        // Without a style nothing is drawn for this cell.
        if (!style) return;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        // The text rectangle is inset by 3 px on each side; both the red box and the text are
        // measured from its left edge and clipped to it.
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(3, 0, -3, 0);
        const int x = r.left() + opt.fontMetrics.horizontalAdvance(text.left(from));
        p->save();
        p->setClipRect(r);
        p->fillRect(QRect(x, r.top(), opt.fontMetrics.horizontalAdvance(text.mid(from)), r.height()), Qt::red);
        const bool selected = opt.state & QStyle::State_Selected;
        // The highlighted-text colour keeps selected rows readable, because the text is drawn by
        // hand and not by the style.
        p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(opt.font);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
        p->restore();
    }
};

}  // namespace

// The model is created before BuildGrid, which binds it to the grid. The tab and button texts stay
// empty until Relabel at the end.
MessageTextsPage::MessageTextsPage(PageContext& ctx, QWidget* parent) : EditorPage(ctx, parent) {
    setObjectName(QStringLiteral("TForm_FatTexte"));
    model_ = new MessageTextsModel(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tc_View"));
    // One tab per view; SetView casts the tab index to TGridView, so the tab order has to follow
    // that enum.
    for (int i = 0; i < 3; ++i) tabs_->addTab(QString());
    clear_ = new QPushButton(this);
    clear_->setObjectName(QStringLiteral("btn_Clear"));
    BuildGrid();
    input_ = new TextInputDialog(ctx.dialogs, this);

    // The find bar works on grid_, so it can only be built after BuildGrid.
    find_ = new TextFindBar(*grid_, this);
    // Ctrl+F while the page is shown, wherever the focus is in the window.
    auto* findKey = new QAction(this);
    findKey->setObjectName(QStringLiteral("act_FindText"));
    findKey->setShortcut(QKeySequence::Find);
    connect(findKey, &QAction::triggered, find_, &TextFindBar::FocusSearch);
    addAction(findKey);

    auto* bar = new QHBoxLayout;
    bar->addWidget(tabs_);
    bar->addWidget(find_, 1);
    bar->addWidget(clear_);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(bar);
    top->addWidget(grid_, 1);

    // A tab click goes through SetView, which commits the open cell before the view changes.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { SetView(static_cast<TGridView>(i)); });
    connect(clear_, &QPushButton::clicked, this, [this] { ReplaceOwnTexts(); });
    UpdateClearButton();
    Relabel(lang());
}

// NoEditTriggers leaves the built-in editors off; cells change only through cell_ or the input
// dialog.
void MessageTextsPage::BuildGrid() {
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("SG_FAT_Daten"));
    grid_->setModel(model_);
    grid_->setItemDelegate(new OverflowDelegate(grid_));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->setVisible(false);
    // Rows are 6 px taller than the font height.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setHighlightSections(false);
    // Right-clicking shows the actions added to the grid below as its context menu.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    actNew_ = new QAction(this);
    actNew_->setObjectName(QStringLiteral("act_NewMsg"));
    actEdit_ = new QAction(this);
    actEdit_->setObjectName(QStringLiteral("act_EditMsg"));
    actDel_ = new QAction(this);
    actDel_->setObjectName(QStringLiteral("act_DelMsg"));
    grid_->addActions({actNew_, actEdit_, actDel_});
    connect(actNew_, &QAction::triggered, this, [this] { NewText(); });
    connect(actEdit_, &QAction::triggered, this, [this] { EditText(); });
    connect(actDel_, &QAction::triggered, this, [this] { DeleteTexts(); });
    // In edit mode a double-click only moves the current cell, and the overlay editor follows it.
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (!enableEditMode_) EditText();
    });
    // A double-click on a column header starts a new text.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { NewText(); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &MessageTextsPage::CurrentChanged);
    // The connection is made again after every model reset; Qt::UniqueConnection keeps it from
    // being doubled while the first one still stands.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &MessageTextsPage::CurrentChanged,
                Qt::UniqueConnection);
    });
    // Scrolling moves the cell under the overlay, so the overlay is moved with it.
    for (QScrollBar* s : {grid_->verticalScrollBar(), grid_->horizontalScrollBar()})
        connect(s, &QScrollBar::valueChanged, this, [this] { RepositionEditor(); });

    // As a child of the viewport, the editor can take visualRect geometry, which is in viewport
    // coordinates, as it stands. Its keys go through eventFilter to CellKey.
    cell_ = new QLineEdit(grid_->viewport());
    cell_->setObjectName(QStringLiteral("edt_Cell"));
    cell_->hide();
    cell_->installEventFilter(this);
    // textEdited fires only on user input and not on setText, so filling the editor posts no
    // preview.
    connect(cell_, &QLineEdit::textEdited, this, [this] { PreviewTyping(); });
}

void MessageTextsPage::SetColumns() {
    for (int c = 0; c < model_->duplicateColumn(); ++c) grid_->setColumnWidth(c, kColumnWidths[c]);
    grid_->setColumnWidth(model_->duplicateColumn(), kDuplicateWidth);
}

// An out-of-range device index leaves the page unchanged.
void MessageTextsPage::Load(int deviceIndex) {
    if (deviceIndex < 0 || deviceIndex >= ctx().doc.deviceCount()) return;
    SetDeviceIndex(deviceIndex);
    const TDeviceData& d = ctx().doc.device(deviceIndex);
    LoadMsgListData(d.FatTexte, d.cfg.msgConf);
}

void MessageTextsPage::LoadMsgListData(const std::vector<TFatDataType>& list, const TMsgConfData& msgConfig) {
    // The overlay and editing_ are dropped before Reset so that no index into the old rows
    // survives.
    cell_->hide();
    editing_ = {};
    cAppSys1_ = msgConfig.cAppSys1;
    model_->Reset(list, msgConfig.cTxtformat);
    SetColumns();
    // SelectRow ignores the call when the model has no row 0.
    SelectRow(0);
    if (enableEditMode_) PlaceEditor(model_->index(0, 0));
    // Filling the model is not an edit.
    FBearbeitet_ = false;
    ctx().posts.PostEvent(WindowEventKind::TextCounts, 1);
}

// Returns false only when a pending cell failed its check; an unedited page or an invalid device
// still counts as success.
bool MessageTextsPage::Store() {
    bool refused = false;
    saveFatMeldungen(&refused);
    return !refused;
}

bool MessageTextsPage::saveFatMeldungen(bool* refused) {
    // Nothing is stored for an invalid device or when nothing was edited.
    if (deviceIndex() < 0 || deviceIndex() >= ctx().doc.deviceCount() || !FBearbeitet_) return false;
    // A refused cell sets *refused and leaves FBearbeitet_ set, so the changes are kept for a
    // later store.
    if (!CommitCell()) {
        if (refused) *refused = true;
        return false;
    }
    // The whole device record is copied, only its texts are replaced, and StoreIfChanged decides
    // whether the document changes.
    TDeviceData rec = ctx().doc.device(deviceIndex());
    rec.FatTexte = model_->records();
    ctx().doc.StoreIfChanged(deviceIndex(), rec);
    FBearbeitet_ = false;
    return true;
}

QString MessageTextsPage::Caption(Lang lang) const { return Q(kCaption, lang); }

void MessageTextsPage::Relabel(Lang lang) {
    const Text* views[] = {&kTabAlarm, &kTabFault, &kTabDisable};
    for (int i = 0; i < 3; ++i) tabs_->setTabText(i, Q(*views[i], lang));
    tabs_->setAccessibleName(Q(kViews, lang));
    // The model builds its headers and marks in the language it is given.
    model_->SetLanguage(lang);
    grid_->setAccessibleName(Q(kGrid, lang));
    cell_->setAccessibleName(Q(kCellEditor, lang));
    const std::pair<QAction*, const Text*> actions[] = {{actNew_, &kActNewMsg}, {actEdit_, &kActEditMsg}, {actDel_, &kActDelMsg}};
    for (const auto& [a, t] : actions) a->setText(Q(*t, lang));
    clear_->setText(Q(kBtnClear, lang));
    UpdateClearButton();
    input_->Relabel(lang);
    find_->Relabel(lang);
}

void MessageTextsPage::UpdateClearButton() {
    const TGridView v = model_->view();
    // Own texts exist only for fault and disablement, so the alarm view disables the button.
    clear_->setEnabled(v != gsAlarm);
    const Text& hint = v == gsAbschalt ? kHintClearDisable : kHintClearFault;
    clear_->setToolTip(Q(hint, lang()));
    clear_->setAccessibleName(Q(kBtnClear, lang()));
    clear_->setAccessibleDescription(Q(hint, lang()));
}

// Turning edit mode on switches to single-cell selection and opens the editor on column 0 of the
// current row (row 0 when there is none).
void MessageTextsPage::SetEditMode(bool editing, bool moveTexts) {
    FT1T2Edit_ = moveTexts;
    const int row = std::max(grid_->currentIndex().row(), 0);
    if (editing) {
        enableEditMode_ = true;
        grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        cell_->hide();
        // When (row, 0) is already current, setCurrentIndex would send no currentChanged, so the
        // editor is placed directly; otherwise MoveTo leads to CurrentChanged, which places it.
        if (grid_->currentIndex() == model_->index(row, 0))
            PlaceEditor(grid_->currentIndex());
        else
            MoveTo(row, 0);
        return;
    }
    // Edit mode ends even when the pending cell is refused; then the grid keeps cell selection and
    // the rows stay unsorted.
    const bool committed = CommitCell();
    cell_->hide();
    editing_ = {};
    enableEditMode_ = false;
    if (!committed) return;
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The record is copied before Sort so that its group/detector key can find where it lands; if
    // FindRow gives -1, row 0 is selected.
    const TFatDataType current = model_->record(row);
    model_->Sort();
    SelectRow(std::max(FindRow(model_->records(), GroupDetectorKey(current.sLinie, current.sMelder)), 0));
}

void MessageTextsPage::SetPreviewFeed(bool feedPreview) { FPreView_ = feedPreview; }

int MessageTextsPage::PreviewRows() const {
    const int f = model_->txtFormat();
    return f == 3 || f == 4 ? kPreviewRowsThreeLines : kPreviewRows;
}

void MessageTextsPage::showEvent(QShowEvent* e) {
    EditorPage::showEvent(e);
    // Each time the page is shown, the window is told the current text format.
    ctx().posts.PostEvent(WindowEventKind::TextFormat, model_->txtFormat());
}

void MessageTextsPage::SetView(TGridView view) {
    // The open cell is committed while the model still shows the old view, so its texts go to the
    // old kind.
    CommitCell();
    model_->SetView(view);
    // When SetView is called from code, the blocker keeps the tab change from calling SetView
    // again.
    if (tabs_->currentIndex() != view) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(view);
    }
    UpdateClearButton();
    // The overlay is filled again with the texts of the new view.
    if (cell_->isVisible()) PlaceEditor(editing_);
    PreviewRow(grid_->currentIndex().row());
    ctx().posts.PostEvent(WindowEventKind::TextCounts, 1);  // panel 3 counts the kind shown
}

void MessageTextsPage::Edited() {
    FBearbeitet_ = true;
    ctx().posts.PostEvent(WindowEventKind::TextCounts, 1);
}

void MessageTextsPage::SelectRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    // In edit mode the current column is kept (0 if none); otherwise the whole row is selected and
    // every other selection is cleared.
    const QModelIndex at = model_->index(row, enableEditMode_ ? std::max(grid_->currentIndex().column(), 0) : 0);
    grid_->setCurrentIndex(at);
    if (!enableEditMode_) grid_->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(at);
}

void MessageTextsPage::NewText() { RunInput(TFatDataType{}); }

void MessageTextsPage::EditText() {
    const int row = grid_->currentIndex().row();
    if (row < 0) return;
    RunInput(model_->record(row));
}

// Each accepted dialog upserts its record and selects it. Copied keeps the dialog open with the
// group/detector from NextNumber, and any other outcome ends the loop.
void MessageTextsPage::RunInput(TFatDataType rec) {
    CommitCell();
    input_->SetFormat(model_->txtFormat());
    // The dialog opens extended outside the alarm view.
    input_->SetExtended(model_->view() != gsAlarm);
    input_->SetRecord(rec);
    for (;;) {
        const int outcome = input_->exec();
        if (outcome == TextInputDialog::Cancelled) break;
        rec = input_->Record();
        DropDefaultTexts(rec);
        // Upsert replaces a row with the same key, so saving an existing group/detector overwrites
        // that row rather than adding one.
        SelectRow(model_->Upsert(rec));
        Edited();
        if (outcome != TextInputDialog::Copied) break;
        const GroupDetector next = NextNumber(rec.sLinie, rec.sMelder);
        rec.sLinie = next.group;
        rec.sMelder = next.detector;
        input_->SetRecord(rec);
    }
    if (enableEditMode_) PlaceEditor(grid_->currentIndex());
}

// Removes the selected rows, or the current row when none is selected. Afterwards the row at the
// smallest removed index is selected, or the last row if that index is past the end. For example,
// removing rows 3 and 4 of 5 leaves 3 rows, and row min(3, 2) = 2 is selected.
void MessageTextsPage::DeleteTexts() {
    CommitCell();
    cell_->hide();
    editing_ = {};
    std::vector<int> rows;
    for (const QModelIndex& i : grid_->selectionModel()->selectedRows()) rows.push_back(i.row());
    if (rows.empty() && grid_->currentIndex().isValid()) rows.push_back(grid_->currentIndex().row());
    if (rows.empty()) return;
    const int first = *std::min_element(rows.begin(), rows.end());
    model_->RemoveRows(rows);
    Edited();
    // When the list has become blank, TextCounts is posted with 0 in place of 1.
    if (model_->blank()) ctx().posts.PostEvent(WindowEventKind::TextCounts, 0);
    SelectRow(std::min(first, model_->rowCount() - 1));
    if (enableEditMode_) PlaceEditor(grid_->currentIndex());
}

void MessageTextsPage::ReplaceOwnTexts() {
    const TGridView v = model_->view();
    // Alarm texts have no own texts to replace.
    if (v == gsAlarm) return;
    CommitCell();
    // The %s of the question receives the kind name in the same language.
    const std::string question = Fmt(kReplaceQuestion, lang(), (v == gsStoer ? kKindFault : kKindDisable).in(lang()));
    // Only Yes goes on; No and Cancel both leave the texts as they are.
    if (ctx().dialogs.Show(DialogKind::YesNoCancel, question) != DialogAnswer::Yes) return;
    model_->ReplaceOwnTexts(v);
    Edited();
    if (cell_->isVisible()) PlaceEditor(editing_);
}

// --- inline editing ---------------------------------------------------------------------------------

void MessageTextsPage::CurrentChanged(const QModelIndex& now, const QModelIndex& before) {
    (void)before;
    // moving_ stops the setCurrentIndex below from re-entering this slot.
    if (moving_) return;
    // When the open cell is refused, the current index goes back to that cell and the focus goes
    // back to the editor, so the user cannot leave a value that is not valid.
    if (enableEditMode_ && cell_->isVisible() && editing_.isValid() && !CommitCell()) {
        moving_ = true;
        grid_->setCurrentIndex(editing_);
        moving_ = false;
        cell_->setFocus();
        return;
    }
    if (enableEditMode_) PlaceEditor(now);
    PreviewRow(now.row());
}

void MessageTextsPage::PlaceEditor(QModelIndex at) {
    // The old overlay is dropped first. `at` is taken by value because callers pass editing_,
    // which is reset here.
    cell_->hide();
    editing_ = {};
    if (!enableEditMode_ || !at.isValid()) return;
    const int row = at.row();
    // Moving onto the duplicate column or beyond goes on to column 0 of the next row; on the last
    // row a row with the NextNumber key is appended first.
    if (at.column() >= model_->duplicateColumn()) {
        if (row + 1 >= model_->rowCount()) {
            TFatDataType rec = model_->record(row);
            const GroupDetector next = NextNumber(rec.sLinie, rec.sMelder);
            rec.sLinie = next.group;
            rec.sMelder = next.detector;
            model_->Append(rec);
            Edited();
        }
        MoveTo(row + 1, 0);
        return;
    }
    const bool joined = Joined(at.column());
    // A joined edit always sits at column 2, whichever text column was chosen.
    editing_ = joined ? model_->index(row, 2) : at;
    const TFatDataType& r = model_->record(row);
    const TGridView v = model_->view();
    if (joined) {
        cell_->setMaxLength(JoinedMaxLength(model_->mask(), model_->isText3()));
        cell_->setText(FromBytes(JoinTexts(ViewText(r, v, 0), ViewText(r, v, 1), ViewText(r, v, 2), model_->mask(),
                                           model_->isText3())));
    } else {
        // The length is at least 1, even when ColumnWidth gives 0.
        cell_->setMaxLength(std::max(ColumnWidth(at.column(), model_->mask()), 1));
        cell_->setText(FromBytes(model_->CellBytes(row, at.column())));
    }
    RepositionEditor();
    cell_->show();
    cell_->setFocus();
    // All text is selected, so typing replaces the cell.
    cell_->selectAll();
}

void MessageTextsPage::RepositionEditor() {
    if (!editing_.isValid()) return;
    QRect r = grid_->visualRect(editing_);
    // A joined editor spans from column 2 to the last text column, 1 + textLines(): with three
    // lines that is columns 2 to 4.
    if (Joined(editing_.column()))
        r = r.united(grid_->visualRect(model_->index(editing_.row(), 1 + model_->textLines())));
    cell_->setGeometry(r);
}

// Returns true when there is no open cell or when its text matches what PlaceEditor showed, built
// the same way, so an untouched cell marks nothing edited.
bool MessageTextsPage::CommitCell() {
    if (!cell_->isVisible() || !editing_.isValid()) return true;
    const int row = editing_.row(), column = editing_.column();
    const bool joined = Joined(column);
    const TGridView v = model_->view();
    TFatDataType rec = model_->record(row);
    const std::string text = ToBytes(cell_->text());
    const std::string shown = joined ? JoinTexts(ViewText(rec, v, 0), ViewText(rec, v, 1), ViewText(rec, v, 2),
                                                 model_->mask(), model_->isText3())
                                     : model_->CellBytes(row, column);
    if (text == shown) return true;
    // Only group and detector are checked; on failure an error is shown and the editor keeps the
    // focus.
    if ((column == 0 && !GroupValid(text)) || (column == 1 && !DetectorValid(text))) {
        const InputField field = column == 0 ? InputField::Group : InputField::Detector;
        ShowCaptioned(ctx().dialogs, DialogKind::Error, kInputErrorCaption, InputErrorText(field).in(lang()), lang());
        cell_->setFocus();
        return false;
    }
    if (column == 0)
        rec.sLinie = TrimText(text);
    else if (column == 1)
        rec.sMelder = TrimText(text);
    else if (joined) {
        const auto parts = SplitJoined(text, model_->mask());
        // The joined text is split by the mask into one part per text line.
        for (int line = 0; line < model_->textLines(); ++line) StoreViewText(rec, v, line, parts[line]);
    } else
        StoreViewText(rec, v, column - 2, text);
    // SetRecord keeps the row in place; sorting waits until edit mode ends.
    model_->SetRecord(row, rec);
    Edited();
    return true;
}

void MessageTextsPage::MoveTo(int row, int column) {
    row = std::clamp(row, 0, model_->rowCount() - 1);
    // The column may reach duplicateColumn(), which lets PlaceEditor jump to the next row.
    column = std::clamp(column, 0, model_->duplicateColumn());
    grid_->setCurrentIndex(model_->index(row, column));
}

void MessageTextsPage::MoveNext() {
    // A joined edit moves past the last text column, so the next step is the duplicate column and
    // from there the next row.
    const int last = Joined(editing_.column()) ? 1 + model_->textLines() : editing_.column();
    const QModelIndex next = model_->index(editing_.row(), last + 1);
    // When the target is already current there is no currentChanged signal, so the editor is
    // placed directly.
    if (grid_->currentIndex() == next)
        PlaceEditor(next);
    else
        grid_->setCurrentIndex(next);
}

// Returns true when the key was handled and must not reach the line edit.
bool MessageTextsPage::CellKey(QKeyEvent* key) {
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const int row = editing_.row(), column = editing_.column();
    // One page is the number of whole rows in the viewport minus one, and at least 1; for example,
    // 400 px / 22 px gives 18, so 17 rows.
    const int pageRows = std::max(grid_->viewport()->height() / std::max(grid_->rowHeight(0), 1) - 1, 1);
    const bool atEnd = cell_->cursorPosition() >= cell_->text().size() && !cell_->hasSelectedText();
    const bool atStart = cell_->cursorPosition() == 0 && !cell_->hasSelectedText();
    const int lastColumn = Joined(column) ? 1 + model_->textLines() : column;
    const auto commitAndMove = [&](int toRow, int toColumn) {
        if (CommitCell()) MoveTo(toRow, toColumn);
        // The key counts as handled even when the commit was refused.
        return true;
    };
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            // Shift+Tab is left to the default handling.
            if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)) return false;
            if (CommitCell()) MoveNext();
            return true;
        case Qt::Key_Escape:
            // A successful commit is followed by reloading the cell from the model.
            if (CommitCell()) PlaceEditor(grid_->currentIndex());
            return true;
        case Qt::Key_Up: return commitAndMove(row - 1, column);
        case Qt::Key_Down: return commitAndMove(row + 1, column);
        case Qt::Key_PageUp: return commitAndMove(row - pageRows, column);
        case Qt::Key_PageDown: return commitAndMove(row + pageRows, column);
        case Qt::Key_Right:
        case Qt::Key_End:
            if (!ctrl && !atEnd) return false;
            // The move stops at duplicateColumn() - 1, the last text column, so these keys never
            // go on to the next row.
            return commitAndMove(row, std::min(lastColumn + 1, model_->duplicateColumn() - 1));
        case Qt::Key_Left:
        case Qt::Key_Home:
            if (!ctrl && !atStart) return false;
            // From column 0 the target -1 is clamped to 0 by MoveTo.
            return commitAndMove(row, column - 1);
        case Qt::Key_Delete:
            if (!ctrl) return false;
            if (CommitCell()) PlaceEditor(grid_->currentIndex());
            return true;
        default: break;
    }
    const QString typed = key->text();
    // Characters that RefusedInNumberCell rejects are swallowed in the group and detector columns.
    if (column <= 1 && !typed.isEmpty() && RefusedInNumberCell(typed.at(0).unicode())) return true;
    return TypeOverwriting(cell_, key);
}

bool MessageTextsPage::eventFilter(QObject* watched, QEvent* e) {
    if (watched != cell_) return EditorPage::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::KeyPress:
            if (CellKey(static_cast<QKeyEvent*>(e))) return true;
            break;
        case QEvent::KeyRelease:
        // Key and mouse releases can move the caret, so its display position is posted again.
        case QEvent::MouseButtonRelease: PreviewCursor(); break;
        default: break;
    }
    return EditorPage::eventFilter(watched, e);
}

// --- preview ----------------------------------------------------------------------------------------

void MessageTextsPage::PreviewRow(int row) {
    if (!FPreView_ || row < 0 || row >= model_->rowCount()) return;
    const TFatDataType& r = model_->record(row);
    const TGridView v = model_->view();
    const str40 t1 = ViewText(r, v, 0), t2 = ViewText(r, v, 1), t3 = ViewText(r, v, 2);
    const std::string text =
        FormatDisplayText({r.sLinie, r.sMelder, t1, t2, model_->isText3() ? t3.view() : ""}, false, model_->mask(), cAppSys1_);
    ctx().posts.Post(PostKind::PreviewText, text);
}

void MessageTextsPage::PreviewTyping() {
    if (!FPreView_ || !editing_.isValid()) return;
    const TFatDataType& r = model_->record(editing_.row());
    const TGridView v = model_->view();
    const std::string typed = ToBytes(cell_->text());
    std::array<std::string, 5> cells = {r.sLinie.str(), r.sMelder.str(), ViewText(r, v, 0).str(),
                                        ViewText(r, v, 1).str(), model_->isText3() ? ViewText(r, v, 2).str() : ""};
    const bool joined = Joined(editing_.column());
    // Only the edited column takes the typed text; for a joined edit column 2 holds the whole
    // joined line, and the flag tells FormatDisplayText so.
    cells[static_cast<std::size_t>(editing_.column())] = typed;
    const std::string text = FormatDisplayText({cells[0], cells[1], cells[2], cells[3], cells[4]}, joined,
                                               model_->mask(), cAppSys1_);
    ctx().posts.Post(PostKind::PreviewText, text);
}

void MessageTextsPage::PreviewCursor() {
    if (!FPreView_ || !editing_.isValid()) return;
    // DisplayCursor turns the column and caret into a display position, which is posted as a
    // decimal string.
    const int cell = DisplayCursor(editing_.column(), cell_->cursorPosition(), ToBytes(cell_->text()), model_->mask());
    ctx().posts.Post(PostKind::PreviewCursor, std::to_string(cell));
}

}  // namespace qx::ui
