/*
 * Creates seven labels as permanent widgets of the main window's status bar, keeps pointers to
 * them and fills each one by index: 0 save, 1 port, 2 text format, 3 count, 4 used, 5 free, 6
 * typing mode. Relabel writes the fixed captions of panels 0, 3, 4 and 5. The other setters
 * overwrite their panel as events come in, and SetCounts writes the counts into panels 3 to 5.
 * Every label uses rich text, which panel 1 needs for its coloured dot.
 */
#include "shell/status_panels.h"


#include "common/qt_seams.h"
#include "shell/shell_texts.h"

namespace qx::ui {

using namespace shelltext;

namespace {
// A format's caption in two forms: one for a selection change and one for the report from the
// message-text page.
struct FormatLabel {
    Text onSelection;
    Text onPage;
};
// Indexed by the text format number, so only 0 to 6 are valid; SetTextFormat checks the range
// before indexing.
const FormatLabel kFormatLabels[] = {
    {{" Keine Texte", " No Texts"}, {" Keine Texte", " No Texts"}},
    {{" Standard", " Standard"}, {" Standard", " Standard"}},
    {{" 2 * 20 Zeichen", " 2 * 20 Characters"}, {" 2x20 Zeichen", " 2x20 Characters"}},
    {{" 3 * Zeilen Standard", " 3 * Standard Lines"}, {" 3x Standard ", " 3x Standard "}},
    {{" 3 * 20 Zeichen", " 3 * 20 Characters"}, {" 3x20 Zeichen", " 3x20 Characters"}},
    {{" Standard", " Standard"}, {" Standard", " Standard"}},
    {{" 3 * Zeilen Standard", " 3 * Standard Lines"}, {" 3x Standard ", " 3x Standard "}},
};
}  // namespace

StatusPanels::StatusPanels(QStatusBar& bar, QObject* parent) : QObject(parent) {
    bar.setObjectName(QStringLiteral("AdvStatusBar"));
    for (int i = 0; i < kPanels; ++i) {
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("panel%1").arg(i));
        // The port panel gets a wider minimum and stretch 2 because it shows a dot, the port name
        // and the state.
        l->setMinimumWidth(i == 1 ? 180 : 90);
        l->setTextFormat(Qt::RichText);
        bar.addPermanentWidget(l, i == 1 ? 2 : 1);
        labels_[static_cast<std::size_t>(i)] = l;
    }
}

void StatusPanels::Relabel(Lang lang) {
    labels_[0]->setText(FromCore(kPanelSave.in(lang)));
    labels_[3]->setText(FromCore(kPanelCount.in(lang)));
    labels_[4]->setText(FromCore(kPanelUsed.in(lang)));
    labels_[5]->setText(FromCore(kPanelFree.in(lang)));
    // Accessible names are refreshed for all seven panels, including those Relabel leaves
    // unchanged.
    for (QLabel* l : labels_) l->setAccessibleName(l->text());
}

void StatusPanels::SetPortName(const std::string& port) { labels_[1]->setText(FromCore(port)); }

std::string StatusPanels::SetPortState(TPortState state, const std::string& port, int connected, Lang lang) {
    std::string line;
    // note points to two Text entries, a title and a body, which become the tooltip below.
    const Text* note = kNoteUnknown;
    const char* colour = "#b00000";  // the state at a glance: red not usable, grey found, green connected
    switch (state) {
        case tPrtUnknown: line = "W " + std::string(kWrn2011.in(lang)); break;
        case tPrtNotExist:
            note = kNoteNotExist;
            line = "W " + Fmt(kWrn2012, lang, port);
            break;
        case tPrtExist:
            note = kNoteExist;
            colour = "#606060";
            line = "I " + Fmt(kInf2013, lang, port);
            break;
        case tPrtConnected:
            note = kNoteConnected;
            colour = "#007000";
            line = "I " + Fmt(kInf2015, lang, port, connected);
            break;
        // Any other state returns an empty line and leaves panel 1 as it was.
        default: return {};
    }
    labels_[1]->setText(QStringLiteral("<span style=\"color:%1\">&#9679;</span> <b>%2</b>")
                            .arg(QLatin1String(colour), FromCore(port).toHtmlEscaped()));
    labels_[1]->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(FromCore(note[0].in(lang)), FromCore(note[1].in(lang))));
    labels_[1]->setAccessibleName(FromCore(port));
    return line;
}

void StatusPanels::SetTextFormat(int format, bool onSelection, Lang lang) {
    if (format < 0 || format >= static_cast<int>(std::size(kFormatLabels))) {
        // For an unknown format, a page report clears the panel, while a selection change leaves
        // the previous text.
        if (!onSelection) labels_[2]->clear();
        return;
    }
    const FormatLabel& f = kFormatLabels[format];
    labels_[2]->setText(FromCore((onSelection ? f.onSelection : f.onPage).in(lang)));
}

void StatusPanels::SetCounts(TGridView shown, const TextCounters& counts, int capacity, Lang lang) {
    static constexpr const char* kKinds[] = {" Al: ", " St: ", " Ab: "};
    // shown indexes both the three-element kKinds and counts.entries, so it has to be one of the
    // three views.
    labels_[3]->setText(FromCore(std::string(kPanelCount.in(lang)) + kKinds[shown] + std::to_string(counts.entries[shown])));
    labels_[4]->setText(FromCore(Fmt(kUsedN, lang, counts.used())));
    // Free is capacity minus used, so more entries than the capacity give a negative number; for
    // example, capacity 100 and 103 used give -3.
    labels_[5]->setText(FromCore(Fmt(kFreeN, lang, capacity - counts.used())));
    for (int i = 3; i <= 5; ++i) labels_[static_cast<std::size_t>(i)]->setAccessibleName(labels_[static_cast<std::size_t>(i)]->text());
}

void StatusPanels::SetTypingMode(bool overwrite, Lang lang) {
    labels_[6]->setText(FromCore((overwrite ? kOverwriteMode : kInsertMode).in(lang)));
}

}  // namespace qx::ui
