/*
 * Edits the project information record on a grid of line edits built from the kFields table, plus
 * a notes box. Load copies the document's project record into confPrjData_A, the last stored
 * state, and into confPrjData_C, then fills the edits. Collect builds a record from the edits on
 * top of confPrjData_A, and Store passes it with today's date to ProjectEditToStore and writes any
 * result back to the document. edits_ follows the table order, so index 1, the next-to-last entry
 * and the last entry are the project name, the creation date and the last-change date.
 */
#include "editors/project_page.h"

#include <QGridLayout>
#include <QLabel>

#include "model/project_info_rules.h"

namespace qx::ui {
namespace {

// One table row: the object name, the caption pair, the record member it edits, and the grid cell
// of its label; the edit goes one column to the right.
struct Field {
    const char* name;
    Text caption;
    str255 TProjectRec::*member;
    int row, column;
};

// Project on the left, customer on the right; the file name is shown only.
constexpr Field kFields[] = {
    {"edt_FileName", {"Dateiname", "File name"}, &TProjectRec::Prj_File, 0, 0},
    {"edt_PrjName", {"Projekt Name", "Project name"}, &TProjectRec::Prj_Name, 1, 0},
    {"edt_PrjNr", {"Projektnummer", "Project number"}, &TProjectRec::Prj_Nr, 2, 0},
    {"edt_PrjSachb", {"Bearbeiter", "Person in charge"}, &TProjectRec::Prj_Sachb, 3, 0},
    {"edt_PrjTel", {"Telefon", "Phone"}, &TProjectRec::Prj_Tel, 4, 0},
    {"edt_PrjEMail", {"EMail", "EMail"}, &TProjectRec::Prj_EMail, 5, 0},
    {"edt_KdeName", {"Kunde", "Customer"}, &TProjectRec::Kde_Name, 0, 2},
    {"edt_KdeStreet", {"Straße", "Street"}, &TProjectRec::Kde_Str, 1, 2},
    {"edt_KdeCity", {"Ort", "City"}, &TProjectRec::Kde_Ort, 2, 2},
    {"edt_KdeSachb", {"Bearbeiter", "Contact person"}, &TProjectRec::Kde_Sachb, 3, 2},
    {"edt_KdeTel", {"Telefon", "Phone"}, &TProjectRec::Kde_Tel, 4, 2},
    {"edt_KdeEmail", {"EMail", "EMail"}, &TProjectRec::Kde_Email, 5, 2},
    {"edt_create", {"Erstellt", "Created"}, &TProjectRec::createDate, 8, 0},
    {"edt_change", {"letzte Änderung", "Last change"}, &TProjectRec::changeDate, 8, 2},
};
constexpr Text kNotes{"Beschreibung", "Description"};
constexpr Text kCaption{" Projekt Beschreibung ", " Project Description "};
constexpr int kTextMax = 255;

// The file name and the last-change date are read-only; the creation date stays editable.
bool ShownOnly(const Field& f) {
    return f.member == &TProjectRec::Prj_File || f.member == &TProjectRec::changeDate;
}

}  // namespace

ProjectPage::ProjectPage(PageContext& ctx, QWidget* parent) : EditorPage(ctx, parent) {
    auto* grid = new QGridLayout(this);
    for (const Field& f : kFields) {
        auto* label = new QLabel(this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setMaxLength(kTextMax);
        edit->setReadOnly(ShownOnly(f));
        label->setBuddy(edit);
        grid->addWidget(label, f.row, f.column);
        grid->addWidget(edit, f.row, f.column + 1);
        texts_.Add(label, f.caption);
        // The edit gets the same caption so its accessible name matches the label; a line edit is
        // not a button, group or label, so only that name changes.
        texts_.Add(edit, f.caption);
        edits_.push_back(edit);
    }
    auto* notesLabel = new QLabel(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Tab goes on to the next field; the notes are lines, they need no tab characters.
    Memo1->setTabChangesFocus(true);
    notesLabel->setBuddy(Memo1);
    grid->addWidget(notesLabel, 6, 0, Qt::AlignTop);
    // The notes span rows 6-7 and columns 1-3, across the customer side; the stretch on row 7
    // gives them the spare height above the date row 8.
    grid->addWidget(Memo1, 6, 1, 2, 3);
    texts_.Add(notesLabel, kNotes);
    texts_.Add(Memo1, kNotes);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(7, 1);
}

void ProjectPage::Load(int deviceIndex) {
    SetDeviceIndex(deviceIndex);
    confPrjData_A = confPrjData_C = ctx().doc.state().project;
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        edits_[i]->setText(FromRecord((confPrjData_C.*kFields[i].member).view()));
    Memo1->setPlainText(FromRecord(NotesFromRecord(confPrjData_C.PrjInfo.view())));
    // The next-to-last table entry is edt_create; an empty creation date is filled with today's
    // date in the edit only, so Collect takes it into the record at the next Store.
    auto* created = edits_[std::size(kFields) - 2];
    if (created->text().isEmpty())
        created->setText(QString::fromStdString(ShortDate(SystemClock::Instance().Local())));
    edits_[1]->setFocus();
}

TProjectRec ProjectPage::Collect() const {
    // Starting from the stored copy keeps members not listed in kFields; every listed member,
    // including the read-only ones, is taken from its edit.
    TProjectRec r = confPrjData_A;
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        r.*kFields[i].member = ToRecord(edits_[i]->text());
    r.PrjInfo = NotesToRecord(ToRecord(Memo1->toPlainText()));
    return r;
}

bool ProjectPage::Store() {
    confPrjData_C = Collect();
    const auto stored =
        ProjectEditToStore(confPrjData_C, confPrjData_A, ShortDate(SystemClock::Instance().Local()));
    // No result means there is nothing to store; Store still reports success.
    if (!stored) return true;
    ctx().doc.StoreIfChanged(*stored);
    // The stored record becomes the baseline for the next Collect and the next comparison.
    confPrjData_A = *stored;
    edits_.back()->setText(FromRecord(stored->changeDate.view()));
    ctx().posts.PostLogLine(kDbg0056ProjectSaved);
    return true;
}

void ProjectPage::EditName() {
    QLineEdit* name = edits_[1];
    name->setFocus(Qt::OtherFocusReason);
    // end(false) moves the cursor to the end without selecting.
    name->end(false);
}

void ProjectPage::Relabel(Lang lang) { texts_.Apply(lang); }

QString ProjectPage::Caption(Lang lang) const { return QString::fromUtf8(kCaption.in(lang)); }

}  // namespace qx::ui
