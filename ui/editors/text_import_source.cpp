/*
 * Dialog with one radio item per import source, the first checked at creation; SourceIdx records
 * the checked item's id, which equals its position. It is labelled in German at construction and
 * relabelled by its owner before each run.
 */
#include "editors/text_import_source.h"

#include <QPushButton>
#include <QShowEvent>

#include "editors/text_import_texts.h"
#include "editors/text_import_widgets.h"
#include "model/text_import.h"

namespace qx::ui {

using namespace import_text;

TForm_ImportQuelle::TForm_ImportQuelle(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm_ImportQuelle"));
    auto* v = new QVBoxLayout(this);
    box_ = RadioGroup("rg_Quelle", rg_Quelle_, kImportSourceCount);
    v->addWidget(box_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok_ = new QPushButton;
    ok_->setObjectName(QStringLiteral("btn_OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton;
    cancel_->setObjectName(QStringLiteral("btn_Cancel"));
    row->addWidget(ok_);
    row->addWidget(cancel_);
    v->addLayout(row);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Taken before accept; Cancel leaves SourceIdx as it was set when the dialog showed.
        SourceIdx = rg_Quelle_->checkedId();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    Relabel(Lang::De);
}

void TForm_ImportQuelle::Relabel(Lang lang) {
    setWindowTitle(Q(kSourceTitle, lang));
    Label(box_, kSourceGroup, lang);
    for (int i = 0; i < kImportSourceCount; ++i) Label(rg_Quelle_->button(i), kSourceItems[i], lang);
    Label(ok_, kNext, lang);
    Label(cancel_, kCancel, lang);
}

void TForm_ImportQuelle::showEvent(QShowEvent* e) {
    // Resyncs SourceIdx with the checked item each time the dialog opens.
    SourceIdx = rg_Quelle_->checkedId();
    QDialog::showEvent(e);
}

}  // namespace qx::ui
