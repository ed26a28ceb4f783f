/*
 * Builds a fixed about dialog in the language given at construction, with no later language
 * change. It stacks four centred labels: product name, purpose, file version and build date. The
 * last two are filled from ProgramVersionInfo through the montext templates. An OK button accepts
 * the dialog.
 */
#include "monitor/monitor_about_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/version_info.h"
#include "monitor/monitor_texts.h"

namespace qx::ui {

using namespace montext;

MonitorAboutBox::MonitorAboutBox(Lang lang, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QString::fromUtf8(kAboutTitle.in(lang)));
    const TLblData& version = ProgramVersionInfo();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(32, 20, 32, 12);
    // Fmt fills the template's %s, e.g. "Version : %s" with the file version; each pair also gives
    // the label's object name.
    const std::pair<QString, const char*> lines[] = {
        {QStringLiteral("Tarnwick"), "ProductName"},
        {QString::fromUtf8(kAboutPurpose.in(lang)), "Comments"},
        {QString::fromStdString(Fmt(kAboutVersion, lang, version.LblDateiVersion)), "Version"},
        {QString::fromStdString(Fmt(kAboutDate, lang, version.LblVersionDate)), "BuildDate"}};
    for (const auto& [text, name] : lines) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        label->setAccessibleName(text);
        v->addWidget(label);
    }
    // Finds the first label by the object name set above, so the name and this lookup must stay in
    // step or product is null.
    auto* product = findChild<QLabel*>(QStringLiteral("ProductName"));
    QFont f = product->font();
    f.setPointSize(18);
    f.setBold(true);
    product->setFont(f);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Replaces the standard OK caption with the montext one, so the button follows lang.
    ok->setText(QString::fromUtf8(kAboutOk.in(lang)));
    ok->setAccessibleName(ok->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(buttons);
}

}  // namespace qx::ui
