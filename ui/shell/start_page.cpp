/*
 * Builds the file-menu start page as three columns: command buttons from FileMenuItems(), a middle
 * stack of four pages (recent projects, templates, print, help) and a right stack with a
 * description or the program information. A page command goes through ChangePage, which checks its
 * button, switches both stacks and shows the page's description; any other command only emits a
 * signal for the main window to act on. Shown texts are kept as pointers to their Text entries in
 * captions_, description_ and the menu tables, so Relabel can redraw every one of them in another
 * language. SetRecent rebuilds the recent list from a kept copy, and the pin buttons update that
 * copy.
 */
#include "shell/start_page.h"

#include <QButtonGroup>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/shortcut_text.h"
#include "model/codepage.h"

namespace qx::ui {

namespace {

constexpr int kRecentRowHeight = 40;
constexpr int kSeparatorHeight = 5;
constexpr int kSectionPointSize = 12;
// Item data role that holds a recent entry's project path; section, separator and hint rows lack
// it, so activating them opens nothing.
constexpr int kPathRole = Qt::UserRole;
// Marks the row that carries the empty-list hint.
constexpr int kHintRole = Qt::UserRole + 1;

// Every text table here is UTF-8, so all of it is converted through this helper.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// "pin.png" up, "pinned.png" down: drawn here, so the page looks the same with and without an icon theme.
QPixmap PinPixmap(bool pinned) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving the origin to the pixmap's centre lets the shapes be drawn around (0,0), and lets the
    // unpinned pin be rotated 45 degrees around that centre.
    p.translate(10, 10);
    if (!pinned) p.rotate(45);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(QPointF(0, 2), QPointF(0, 9));
    p.setBrush(pinned ? QColor(30, 90, 160) : Qt::white);
    p.drawRoundedRect(QRectF(-4, -8, 8, 8), 2, 2);
    p.drawLine(QPointF(-6, 1), QPointF(6, 1));
    return pm;
}

QIcon PinIcon() {
    QIcon icon;
    // The Off pixmap is the unpinned pin and the On pixmap the pinned one, so a checkable tool
    // button changes its picture with its checked state without any extra code.
    icon.addPixmap(PinPixmap(false), QIcon::Normal, QIcon::Off);
    icon.addPixmap(PinPixmap(true), QIcon::Normal, QIcon::On);
    return icon;
}

// A template's picture: its devices as boxes, linked in bus order.
QIcon TemplateIcon(ProjectTemplate kind) {
    // The template is built only to read its device list; the pixmap shows one box per device.
    const ProjectState project = BuildTemplate(kind, {});
    QPixmap pm(112, 56);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    const int n = static_cast<int>(project.devices.size());
    // Splits the width into n boxes with 8 px gaps, including the outer gaps. Example: 3 devices
    // give (112 - 32) / 3 = 26 px boxes at x 8, 42 and 76. Zero devices skip the loop and leave a
    // blank icon, and the max keeps the division from being by zero.
    const int w = (pm.width() - 8 * (n + 1)) / std::max(n, 1);
    for (int i = 0; i < n; ++i) {
        const QRect box(8 + i * (w + 8), 14, w, 28);
        if (i > 0) p.drawLine(box.left() - 8, box.center().y(), box.left(), box.center().y());
        p.setPen(QColor(31, 78, 121));
        p.setBrush(QColor(222, 235, 247));
        p.drawRoundedRect(box, 4, 4);
        // Device names are held in code page 1252 and are converted to UTF-8 before they become a
        // QString.
        const auto& name = project.devices[static_cast<std::size_t>(i)]->cfg.deviceConf.szDeviceName;
        p.drawText(box, Qt::AlignCenter, QString::fromStdString(Cp1252ToUtf8(name.view())));
    }
    return QIcon(pm);
}

// Keyed on the object name that BuildCommands gives the command column; the checked style marks
// the button of the page in front.
constexpr const char* kStyle = R"(
#AppMenu { background: #1f4e79; }
#AppMenu QPushButton { color: white; border: none; padding: 8px 16px; text-align: left; }
#AppMenu QPushButton:hover { background: #2e75b6; }
#AppMenu QPushButton:checked { background: #2e75b6; font-weight: bold; }
#AppMenu QPushButton:disabled { color: #9fb3c8; background: transparent; }
)";

}  // namespace

StartPage::StartPage(const AppServices& services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrame_Menu"));
    setStyleSheet(Q(kStyle));
    // Index-aligned with FileMenuTemplates() and so with the rows of the template list, which
    // TemplatePath(row) relies on.
    for (std::size_t i = 0; i < FileMenuTemplates().size(); ++i)
        templatePaths_ << QString::fromStdString(TemplateFile(services, i));

    // Each action only re-emits one of the page's signals, so a shortcut and the matching command
    // button reach the same handler in the main window.
    const auto action = [this](const char* name, void (StartPage::*signal)()) {
        auto* a = new QAction(this);
        a->setObjectName(Q(name));
        connect(a, &QAction::triggered, this, signal);
        return a;
    };
    fileOpen_ = action("FileOpenData", &StartPage::fileOpen);
    fileSave_ = action("FileSave", &StartPage::fileSave);
    fileSaveAs_ = action("FileSaveAs", &StartPage::fileSaveAs);
    fileExit_ = action("FileExit", &StartPage::fileExit);
    // The desktop's usual keys; the main window adds the actions, so they work wherever the focus is.
    fileOpen_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    fileSave_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    fileSaveAs_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    fileExit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The middle list takes half the width.
    const std::pair<QWidget*, int> columns[] = {{BuildCommands(), 1}, {BuildMiddle(), 2}, {BuildRight(), 1}};
    for (const auto& [column, stretch] : columns) {
        // With the horizontal policy Ignored, only the stretch factors (1:2:1) decide the column
        // widths, so long texts cannot widen a column; the command column's minimum width still
        // applies.
        column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(column, stretch);
    }
    // Relabel fills every text. SetRecent({}) then builds the recent list with its empty hint, and
    // ShowRecentPage checks the recent button and brings its page to the front.
    Relabel(lang_);
    SetRecent({});
    ShowRecentPage();
}

QWidget* StartPage::BuildCommands() {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("AppMenu"));
    column->setAttribute(Qt::WA_StyledBackground);
    column->setMinimumWidth(170);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 24, 0, 12);
    v->setSpacing(2);
    auto* pages = new QButtonGroup(column);
    const auto items = FileMenuItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* b = new QPushButton;
        b->setObjectName(Q(items[i].name));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        // Only page tags become checkable, and they join one exclusive group, so exactly one page
        // button stays checked; command items stay plain buttons.
        if (items[i].tag >= kPageRecent && items[i].tag <= kPageHelp) {
            b->setCheckable(true);
            pages->addButton(b);
        }
        // Captures the index, and RunCommand looks the item up again in FileMenuItems().
        connect(b, &QPushButton::clicked, this, [this, i] { RunCommand(i); });
        v->addWidget(b);
        // Index i here equals the item's index in FileMenuItems(); ChangePage, Relabel and
        // SetSaveEnabled all index commands_ that way.
        commands_.push_back(b);
    }
    v->addStretch();
    return column;
}

// Leaves the label empty until Relabel fills it from the stored Text pointer, so the Text has to
// outlive the page. A point size of 0 or less keeps the default size and only sets bold.
QLabel* StartPage::Caption(const Text& text, int pointSize) {
    auto* label = new QLabel;
    QFont f = label->font();
    f.setBold(true);
    if (pointSize > 0) f.setPointSize(pointSize);
    label->setFont(f);
    captions_.emplace_back(label, &text);
    return label;
}

QWidget* StartPage::BuildMiddle() {
    // The stack's page order must follow the tags, because ChangePage shows the page at index tag
    // - kPageRecent: recent, new, print, help.
    middle_ = new QStackedWidget;
    middle_->setObjectName(QStringLiteral("pnl_MenuList"));
    middle_->addWidget(BuildRecentPage());
    middle_->addWidget(BuildNewPage());

    printItem_ = new QCommandLinkButton;
    printItem_->setObjectName(QStringLiteral("ImageTextItemPrint"));
    connect(printItem_, &QCommandLinkButton::clicked, this, &StartPage::printProject);
    helpItem_ = new QCommandLinkButton;
    helpItem_->setObjectName(QStringLiteral("ImageTextItemHelp1"));
    helpItem_->setDescription(Q(kMakerHomePage));
    logoItem_ = new QCommandLinkButton(QStringLiteral("Quelix"));
    logoItem_->setObjectName(QStringLiteral("ImgItemLogo"));
    logoItem_->setAccessibleName(QStringLiteral("Quelix"));
    QFont logoFont = logoItem_->font();
    logoFont.setPointSize(20);
    logoFont.setBold(true);
    logoItem_->setFont(logoFont);
    // The help link and the logo both emit the same showHelp address.
    for (auto* help : {helpItem_, logoItem_})
        connect(help, &QCommandLinkButton::clicked, this, [this] { emit showHelp(Q(kMakerHomePage)); });

    const auto linkPage = [this](const char* name, const Text& section, std::initializer_list<QWidget*> items) {
        auto* page = new QWidget;
        page->setObjectName(Q(name));
        auto* v = new QVBoxLayout(page);
        v->addWidget(Caption(section, kSectionPointSize));
        for (auto* item : items) v->addWidget(item);
        v->addStretch();
        return page;
    };
    middle_->addWidget(linkPage("AdvPolyListPrint", menu_text::kPrintSection, {printItem_}));
    middle_->addWidget(linkPage("AdvPolyListHelp", menu_text::kSupportSection, {helpItem_, logoItem_}));
    return middle_;
}

QWidget* StartPage::BuildRecentPage() {
    recentList_ = new QListWidget;
    recentList_->setObjectName(QStringLiteral("AdvPolyListRecent"));
    recentList_->setFrameShape(QFrame::NoFrame);
    recentList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows without a path (section, separator, hint) return an empty string and are ignored here.
    connect(recentList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString path = item->data(kPathRole).toString();
        if (!path.isEmpty()) emit openRecent(path);
    });
    auto* page = new QWidget;
    (new QVBoxLayout(page))->addWidget(recentList_);
    return page;
}

QWidget* StartPage::BuildNewPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(Caption(menu_text::kTemplatesSection, kSectionPointSize));
    v->addWidget(Caption(menu_text::kStandardGroup, 0));
    templates_ = new QListWidget;
    templates_->setObjectName(QStringLiteral("AdvPolyListNew"));
    templates_->setViewMode(QListView::IconMode);
    templates_->setMovement(QListView::Static);
    templates_->setIconSize(QSize(112, 56));
    templates_->setGridSize(QSize(150, 100));
    templates_->setWordWrap(true);
    templates_->setFixedHeight(110);
    templates_->setFrameShape(QFrame::NoFrame);
    // One item per template; the row number is the template index, and the text stays empty until
    // RelabelLists fills it.
    for (const auto& t : FileMenuTemplates()) new QListWidgetItem(TemplateIcon(t.kind), QString(), templates_);
    // Selecting a template replaces the right column's text with that template's description
    // lines.
    connect(templates_, &QListWidget::currentRowChanged, this, &StartPage::OnTemplateSelected);
    connect(templates_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = templates_->row(item);
        // Emits the row together with its path; TemplatePath returns an empty string for a row
        // past the last.
        emit newFromTemplate(row, TemplatePath(row));
    });
    v->addWidget(templates_);
    // "Weitere" holds no templates yet: an empty heading would promise some.
    v->addStretch();
    return page;
}

QWidget* StartPage::BuildRight() {
    // Page 0 shows the description and page 1 the program information; ChangePage shows page 1
    // only for the help page.
    right_ = new QStackedWidget;
    right_->setObjectName(QStringLiteral("pnl_InfoList"));

    auto* infoNew = new QWidget;
    infoNew->setObjectName(QStringLiteral("AdvPolyListInfoNew"));
    auto* v = new QVBoxLayout(infoNew);
    v->addWidget(Caption(menu_text::kInfoSection, kSectionPointSize));
    v->addWidget(Caption(menu_text::kDescriptionLabel, 0));
    info_ = new QPlainTextEdit;
    info_->setObjectName(QStringLiteral("mem_Info"));
    info_->setReadOnly(true);
    info_->setFrameShape(QFrame::NoFrame);
    v->addWidget(info_);
    right_->addWidget(infoNew);

    auto* infoHelp = new QWidget;
    infoHelp->setObjectName(QStringLiteral("AdvPolyListInfoHelp"));
    auto* h = new QVBoxLayout(infoHelp);
    h->addWidget(Caption(menu_text::kProgramSection, kSectionPointSize));
    about_ = new QLabel;
    about_->setObjectName(QStringLiteral("HTMLItemAbout"));
    about_->setTextFormat(Qt::RichText);
    about_->setWordWrap(true);
    about_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    h->addWidget(about_);
    h->addStretch();
    right_->addWidget(infoHelp);
    return right_;
}

void StartPage::RunCommand(std::size_t index) {
    const FileMenuItem& item = FileMenuItems()[index];
    // Page tags go to ChangePage. Anything else switches on the command, and commands that have no
    // case here are ignored.
    if (item.tag != kPageCommand && item.tag != kPageOptions) return ChangePage(item.tag);
    using enum FileMenuCommand;
    switch (item.command) {
        case Save: emit fileSave(); break;
        case SaveAs: emit fileSaveAs(); break;
        case Open: emit fileOpen(); break;
        case Close: emit fileClose(); break;
        case Options: emit showOptions(); break;
        case Exit: emit fileExit(); break;
        default: break;
    }
}

void StartPage::ChangePage(int tag) {
    if (tag < kPageRecent || tag > kPageHelp) return;
    const auto items = FileMenuItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].tag == tag) commands_[i]->setChecked(true);
    middle_->setCurrentIndex(tag - kPageRecent);
    right_->setCurrentIndex(tag == kPageHelp ? 1 : 0);
    // When a page has no description, the previous text and description_ stay as they were.
    if (const Text* text = PageDescription(tag)) {
        description_ = text;
        SetDescription(Q(text->in(lang_)));
    }
}

void StartPage::ShowRecentPage() {
    // Clears any entry still highlighted from the last time the page was open.
    recentList_->clearSelection();
    ChangePage(kPageRecent);
}

void StartPage::ShowNewPage() {
    ChangePage(kPageNew);
    // Only on the first visit is row 0 chosen; the row change runs OnTemplateSelected, which
    // replaces the page description with the template's lines. If a template is already current
    // the row does not change, and the page text that ChangePage set stays.
    if (templates_->currentRow() < 0) templates_->setCurrentRow(0);
    templates_->setFocus(Qt::ShortcutFocusReason);
}

void StartPage::SetSaveEnabled(bool enabled) {
    // FileMenuRow gives the Save item's index in FileMenuItems(), which is also its index in
    // commands_.
    commands_[static_cast<std::size_t>(FileMenuRow(FileMenuCommand::Save))]->setEnabled(enabled);
}

// QStringList::value returns an empty string for any index out of range, negative ones included.
QString StartPage::TemplatePath(int index) const { return templatePaths_.value(index); }

void StartPage::OnTemplateSelected() {
    const int row = templates_->currentRow();
    // The row is -1 while the list has no current item, for example after it is cleared.
    if (row < 0) return;
    QStringList lines;
    for (const char* line : FileMenuTemplates()[static_cast<std::size_t>(row)].description) lines << Q(line);
    // The template lines are plain strings, not Text, so description_ is cleared to keep Relabel
    // from overwriting them with the page text.
    description_ = nullptr;
    SetDescription(lines.join(u'\n'));
}

void StartPage::SetDescription(const QString& text) {
    info_->setPlainText(text);
    // The same text becomes the accessible name, so screen readers read the description.
    info_->setAccessibleName(text);
}

void StartPage::SetRecent(const RecentProjects& list) {
    // The copy is kept because pin toggles change its Pinned flags, and rows refer into it by
    // entry index.
    recent_ = list;
    recentList_->clear();
    for (const RecentRow& row : RecentRows(recent_)) {
        auto* item = new QListWidgetItem(recentList_);
        switch (row.kind) {
            case RecentRow::Kind::Section: {
                item->setText(Q(menu_text::kRecentSection.in(lang_)));
                QFont f = recentList_->font();
                f.setBold(true);
                f.setPointSize(kSectionPointSize);
                item->setFont(f);
                // The section heading is enabled but cannot be selected.
                item->setFlags(Qt::ItemIsEnabled);
                break;
            }
            case RecentRow::Kind::Separator:
                item->setSizeHint(QSize(0, kSeparatorHeight));
                item->setFlags(Qt::NoItemFlags);
                break;
            case RecentRow::Kind::Project:
                // AddRecentRow fills the last item of the list, which is the one created just
                // above.
                AddRecentRow(recent_[static_cast<std::size_t>(row.entry)]);
                break;
        }
    }
    if (recent_.empty()) AddEmptyHint();
}

// An empty list says how a project gets into it.
void StartPage::AddEmptyHint() {
    auto* item = new QListWidgetItem(recentList_);
    item->setFlags(Qt::ItemIsEnabled);
    // Rows that are not empty hints (as well as those that are) read their data by role, so this
    // flag tells the hint row apart from the others.
    item->setData(kHintRole, true);
    auto* hint = new QLabel;
    // The list's clear() deletes the labels of its former rows only later: this one is remembered.
    emptyHint_ = hint;
    emptyItem_ = item;
    hint->setObjectName(QStringLiteral("lbl_RecentEmpty"));
    hint->setWordWrap(true);
    hint->setContentsMargins(8, 8, 8, 8);
    hint->setStyleSheet(QStringLiteral("color: #606060"));
    recentList_->setItemWidget(item, hint);
    RelabelEmptyHint();
}

void StartPage::RelabelEmptyHint() {
    // The hint is only relabelled while it exists and the list is empty. emptyHint_ is a QPointer
    // and reads null once its label has been deleted.
    if (!emptyHint_ || !recent_.empty()) return;
    emptyHint_->setText(Q(menu_text::kRecentEmpty.in(lang_)));
    emptyHint_->setAccessibleName(emptyHint_->text());
    emptyItem_->setData(Qt::AccessibleTextRole, emptyHint_->text());
    // The row height follows the wrapped text at the viewport width, with a floor of 200 px, plus
    // 4 px; a viewport 150 px wide is therefore measured as 200 px.
    emptyItem_->setSizeHint(QSize(0, emptyHint_->heightForWidth(std::max(recentList_->viewport()->width(), 200)) + 4));
}

void StartPage::AddRecentRow(const TRecentPrjRec& entry) {
    // Takes the last item, which SetRecent has just appended for this entry.
    QListWidgetItem* item = recentList_->item(recentList_->count() - 1);
    const QString path = QString::fromStdString(entry.PrjPath);
    const QString name = QString::fromStdString(entry.PrjName);
    item->setData(kPathRole, path);
    item->setData(Qt::AccessibleTextRole, name + QStringLiteral(", ") + path);
    item->setSizeHint(QSize(0, kRecentRowHeight));
    item->setToolTip(path);

    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 2, 4, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* caption = new QLabel(name);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    auto* description = new QLabel(path);
    description->setStyleSheet(QStringLiteral("color: #606060"));
    for (auto* label : {caption, description}) {
        // The Ignored policy cuts off long names and paths instead of widening the row, since the
        // list has no horizontal scroll bar.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(label);
    }
    h->addLayout(texts, 1);

    auto* pin = new QToolButton;
    pin->setObjectName(QStringLiteral("pin"));
    pin->setCheckable(true);
    pin->setChecked(entry.Pinned);
    pin->setAutoRaise(true);
    pin->setIcon(PinIcon());
    // LabelPin reads this property to name the project in the pin's accessible name.
    pin->setProperty("project", name);
    LabelPin(pin);
    // Matches on the path rather than on the entry index, and updates every entry in the copy that
    // has that path.
    connect(pin, &QToolButton::toggled, this, [this, path](bool pinned) {
        // Kept in the copy, shown in its new place the next time the list is built.
        for (auto& e : recent_)
            if (QString::fromStdString(e.PrjPath) == path) e.Pinned = pinned;
        emit pinToggled(path, pinned);
    });
    h->addWidget(pin);
    recentList_->setItemWidget(item, row);
}

void StartPage::Relabel(Lang lang) {
    // Set first because RelabelActions, RelabelLists, RelabelAbout and LabelPin all read lang_.
    lang_ = lang;
    for (const auto& [label, text] : captions_) {
        label->setText(Q(text->in(lang)));
        label->setAccessibleName(label->text());
    }
    const auto items = FileMenuItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        commands_[i]->setText(Q(items[i].caption.in(lang)));
        commands_[i]->setAccessibleName(commands_[i]->text());
        const QAction* keyed = ActionOf(items[i].command);
        // Only commands that have an action get a tooltip, and it includes the action's shortcut;
        // the others get an empty tooltip.
        commands_[i]->setToolTip(keyed ? WithShortcut(commands_[i]->text(), keyed->shortcut()) : QString());
    }
    RelabelActions();
    RelabelLists();
    RelabelAbout();
    // While a template's lines are shown, description_ is null, so those lines stay as they are.
    if (description_) SetDescription(Q(description_->in(lang)));
}

const QAction* StartPage::ActionOf(FileMenuCommand command) const {
    using enum FileMenuCommand;
    switch (command) {
        case Open: return fileOpen_;
        case Save: return fileSave_;
        case SaveAs: return fileSaveAs_;
        case Exit: return fileExit_;
        default: return nullptr;
    }
}

void StartPage::RelabelActions() {
    using namespace menu_text;
    const struct {
        QAction* action;
        const Text& caption;
        const Text& hint;
    } actions[] = {{fileOpen_, kOpenCaption, kOpenHint},
                   {fileSave_, kSaveCaption, kSaveHint},
                   {fileSaveAs_, kSaveAsCaption, kSaveAsHint},
                   {fileExit_, kExitCaption, kExitHint}};
    for (const auto& a : actions) {
        a.action->setText(Q(a.caption.in(lang_)));
        const std::string_view hint = a.hint.in(lang_);
        // The tooltip is built from HintShort of the hint plus the shortcut, and the status bar
        // tip from HintLong.
        a.action->setToolTip(WithShortcut(QString::fromUtf8(HintShort(hint)), a.action->shortcut()));
        a.action->setStatusTip(QString::fromUtf8(HintLong(hint)));
    }
}

void StartPage::RelabelLists() {
    using namespace menu_text;
    printItem_->setText(Q(kPrintProject.in(lang_)));
    // Trimmed so the accessible name carries no surrounding spaces from the caption text.
    printItem_->setAccessibleName(printItem_->text().trimmed());
    helpItem_->setText(Q(kHowToReachUs.in(lang_)));
    helpItem_->setAccessibleName(helpItem_->text());
    const auto templates = FileMenuTemplates();
    // The list was built from the same template table, so each row index is valid in both the list
    // and the table.
    for (int i = 0; i < templates_->count(); ++i) {
        templates_->item(i)->setText(Q(templates[static_cast<std::size_t>(i)].caption.in(lang_)));
        templates_->item(i)->setToolTip(TemplatePath(i));
    }
    templates_->setAccessibleName(Q(kTemplatesSection.in(lang_)));
    recentList_->setAccessibleName(Q(kRecentSection.in(lang_)));
    // Treats the first row of a non-empty list as the section heading.
    if (recentList_->count() > 0) recentList_->item(0)->setText(Q(kRecentSection.in(lang_)));
    // Finds the pins by object name among the list's descendants, because each pin sits inside the
    // widget of its row.
    for (auto* pin : recentList_->findChildren<QToolButton*>(QStringLiteral("pin"))) LabelPin(pin);
    RelabelEmptyHint();
}

void StartPage::LabelPin(QToolButton* pin) const {
    const QString hint = Q(menu_text::kPinHint.in(lang_));
    pin->setToolTip(hint);
    pin->setAccessibleName(hint + QStringLiteral(": ") + pin->property("project").toString());
}

void StartPage::RelabelAbout() {
    const QString caption = Q(menu_text::kAboutCaption.in(lang_));
    // The text is HTML-escaped first and its newlines turned into <br>; the white-space:pre block
    // keeps runs of spaces for the rich-text label.
    QString lines = QString::fromStdString(AboutDescription(ProgramVersionInfo())).toHtmlEscaped();
    lines.replace(u'\n', QStringLiteral("<br>"));
    about_->setText(QStringLiteral("<b>%1</b><div style=\"white-space:pre\">%2</div>")
                        .arg(caption.toHtmlEscaped(), lines));
    about_->setAccessibleName(caption);
}

}  // namespace qx::ui
