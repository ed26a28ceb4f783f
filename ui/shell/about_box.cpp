/*
 * Builds the about dialog as a column of centred labels: the program name in 18-point bold, the
 * purpose line, the version formatted from version text and build date, the rights notice and the
 * home-page link, then an OK button that accepts the dialog. Each label carries an object name and
 * an accessible name. Show builds one on the stack and blocks in exec until it closes.
 */
#include "shell/about_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/file_menu.h"

namespace qx::ui {

namespace {

QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

QLabel* Line(QVBoxLayout* layout, const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromUtf8(name));
    label->setAlignment(Qt::AlignCenter);
    // The accessible name copies the text as set; for rich text that is the markup, which the
    // home-page label replaces below with the plain address.
    label->setAccessibleName(label->text());
    layout->addWidget(label);
    return label;
}

}  // namespace

AboutBox::AboutBox(Lang lang, const QString& versionText, const QString& buildDate, QWidget* parent)
    : QDialog(parent) {
    using namespace menu_text;
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(Q(kAboutBoxTitle, lang));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(32, 20, 32, 12);
    QLabel* program = Line(v, QStringLiteral("QuelixPro"), "ProductName");
    QFont f = program->font();
    f.setPointSize(18);
    f.setBold(true);
    program->setFont(f);
    Line(v, Q(kAboutBoxPurpose, lang), "Comments");
    const std::string version = Fmt(kAboutBoxVersion, lang, versionText.toStdString(), buildDate.toStdString());
    Line(v, QString::fromStdString(version), "Version");
    Line(v, QString::fromUtf8(kRightsNotice), "Copyright");
    const QString address = QString::fromUtf8(kMakerHomePage);
    // The escaped address fills both %1 places, as the link target and as the shown text.
    QLabel* link = Line(v, QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()), "HomePage");
    link->setAccessibleName(address);
    link->setOpenExternalLinks(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(Q(kAboutBoxOk, lang));
    ok->setAccessibleName(ok->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(buttons);
}

void AboutBox::Show(QWidget* parent, Lang lang, const QString& versionText, const QString& buildDate) {
    AboutBox box(lang, versionText, buildDate, parent);
    box.exec();
}

}  // namespace qx::ui
