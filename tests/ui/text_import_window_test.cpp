// The text import windows: the wizard's panels per kind of file, and an import into a device through
// source dialog, file choice and wizard as a user clicks them, twice, with the messages answered by
// the presenter.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/qt_seams.h"
#include "editors/text_import_flow.h"
#include "editors/text_import_source.h"
#include "editors/text_import_wizard.h"
#include "layout_faults.h"
#include "model/project_state.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

// Tests the text import dialogs through their Qt widgets, found by object name. A fixture
// GuiDialogs on a host widget sends every message to a presenter that records kind and text in
// shown and answers with answer, so warnings and questions never block. OnNextModal polls for the
// next modal dialog and acts on it while the code under test waits in its own exec; nesting a
// second call in the first walks through the source dialog and then the wizard. Import files come
// from the test data folder, except one written to the temporary folder for the capacity test.
const QString kImportData = QStringLiteral(QX_TEST_DATA_DIR "/import/");

template <class W>
W* Child(const QWidget& parent, const char* name) {
    // A missing child fails the test with its name and yields null.
    auto* w = parent.findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Runs `act` on the next modal dialog once it is up (the test's exec() waits meanwhile).
void OnNextModal(std::function<void(QWidget&)> act, QWidget* after = nullptr) {
    // Created without a parent and released with deleteLater on either outcome, so the timer lives
    // exactly as long as the wait.
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // act and after are copied into the lambda, so it does not depend on the caller's frame.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, after] {
        QWidget* modal = QApplication::activeModalWidget();
        // after skips the source dialog: while it is still the active modal widget, the wizard it
        // opens has not come up yet.
        if (modal && modal != after && modal->isVisible()) {
            timer->deleteLater();
            act(*modal);
        } else if (clock->elapsed() > 5000) {
            timer->deleteLater();
            ADD_FAILURE() << "no dialog came up";
        }
    });
    timer->start(10);
}

struct Shown {
    DialogKind kind;
    std::string text;
};

class TextImportWindows : public ::testing::Test {
protected:
    // Every dialog gets the current value of answer, which a test may change between steps.
    TextImportWindows() : dialogs(&host) {
        dialogs.SetPresenter([this](QWidget*, DialogKind kind, const QString& text) {
            shown.push_back({kind, text.toStdString()});
            return answer;
        });
    }

    QWidget host;
    GuiDialogs dialogs;
    std::vector<Shown> shown;
    DialogAnswer answer = DialogAnswer::Ok;
};

TEST_F(TextImportWindows, TheOptionPanelsShowEveryCaptionWholeInBothLanguages) {
    for (Lang lang : {Lang::De, Lang::En})
        for (const auto& [kind, file] : {std::pair{ImportSource::Esser, "esser.csv"}, {ImportSource::Text, "texte.csv"}}) {
            TForm_TextImport wizard(dialogs, &host);
            wizard.Relabel(lang);
            wizard.FName = kImportData + QString::fromUtf8(file);
            wizard.SetSource(kind);
            wizard.show();
            // Each fault becomes its own failure, naming language and file.
            for (const std::string& f : layout_check::LayoutFaults(wizard))
                ADD_FAILURE() << LangCode(lang) << " " << file << ": " << f;
        }
}

TEST_F(TextImportWindows, WizardOpensWithThePanelsAndPreviewOfTheKind) {
    const struct {
        ImportSource kind;
        const char* file;
        bool options, esser, delimited;
        int rowsAtOpen;  // -1: no preview until "&Vorschau"
    } cases[] = {
        {ImportSource::Tabcon, "tabcon.tkd", false, false, false, 2},  // two rows the editor would refuse
        {ImportSource::Text, "texte.csv", true, false, true, -1},
        {ImportSource::Algorex, "algorex.cfg", false, false, false, 3},
        {ImportSource::Esser, "esser.csv", true, true, false, -1},
        {ImportSource::Daitem, "daitem.txt", false, false, false, 2},
    };
    // One wizard for every case; each pass sets file and kind and rejects at its end.
    TForm_TextImport wizard(dialogs, &host);
    // Answers the one question the previews below ask with No to all.
    answer = DialogAnswer::NoToAll;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        wizard.FName = kImportData + QString::fromUtf8(c.file);
        wizard.SetSource(c.kind);
        wizard.show();
        QApplication::processEvents();
        // Which of the three panels shows depends on the kind alone.
        EXPECT_EQ(Child<QWidget>(wizard, "pnl_Option")->isVisible(), c.options);
        EXPECT_EQ(Child<QWidget>(wizard, "pnl_Esser")->isVisible(), c.esser);
        EXPECT_EQ(Child<QWidget>(wizard, "pnl_Selection")->isVisible(), c.delimited);
        auto* ok = Child<QPushButton>(wizard, "btn_Ok");
        const auto* list = Child<QTableView>(wizard, "lv_Preview");
        // Kinds without a preview at open need one before OK is enabled.
        if (c.rowsAtOpen < 0) {
            EXPECT_FALSE(ok->isEnabled()) << "import only after a preview";
            EXPECT_EQ(Child<QLabel>(wizard, "lbl_Anzahl")->text(), QStringLiteral("Anzahl  0"));
            // The delimited kind needs its separator chosen before the preview.
            if (c.kind == ImportSource::Text) Child<QRadioButton>(wizard, "rg_Seperator_1")->click();
            Child<QPushButton>(wizard, "btn_PreView")->click();
        }
        EXPECT_TRUE(ok->isEnabled());
        const int rows = list->model()->rowCount();
        // Three spaces before the count once there are rows, against the two in the empty label
        // checked above.
        EXPECT_EQ(Child<QLabel>(wizard, "lbl_Anzahl")->text(), QStringLiteral("Anzahl   %1").arg(rows));
        if (c.rowsAtOpen >= 0) {
            EXPECT_EQ(rows, c.rowsAtOpen);
        }
        if (c.kind == ImportSource::Text) {
            EXPECT_EQ(rows, 4) << "semicolon from line 1: the heading line is no group number and left out";
            // A non-ASCII text in row 1, column 4 must come through the read unchanged.
            EXPECT_EQ(list->model()->index(1, 4).data().toString(), QStringLiteral("Süd"));
        }
        if (c.kind == ImportSource::Esser) SaveScreenshot(wizard, QStringLiteral("text_import_wizard_esser"));
        if (c.kind == ImportSource::Tabcon) SaveScreenshot(wizard, QStringLiteral("text_import_wizard_tabcon"));
        wizard.reject();
    }
    // The rows left out of Tabcon and of the text file are told, Algorex asked once, answered No to all.
    ASSERT_EQ(shown.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(shown[i].kind, DialogKind::Warning);
        // rfind from position 0 is a starts-with test.
        EXPECT_EQ(shown[i].text.rfind("WRN9316", 0), 0u) << shown[i].text;
    }
    EXPECT_EQ(shown[2].kind, DialogKind::YesNoAll);

    // A file that is gone: the error, an empty preview, and an import that would add nothing.
    shown.clear();
    wizard.FName = kImportData + QStringLiteral("gone.tkd");
    wizard.SetSource(ImportSource::Tabcon);
    wizard.show();
    QApplication::processEvents();
    ASSERT_EQ(shown.size(), 1u);
    // The error starts with its code and the full path.
    EXPECT_EQ(shown[0].text.rfind("ERR4901 Datei " + wizard.FName.toStdString() + " nicht gefunden", 0), 0u);
    EXPECT_EQ(wizard.PreviewRows().size(), 0u);
    // Relabel still switches the title after the failed load.
    wizard.Relabel(Lang::En);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Text Conversion Wizard"));
    for (auto* w : wizard.findChildren<QWidget*>()) {
        const bool control =
            qobject_cast<QAbstractButton*>(w) || qobject_cast<QSpinBox*>(w) || qobject_cast<QTableView*>(w);
        // Only named controls, leaving out the internal children whose names start with "qt_".
        if (control && !w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_"))) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
    wizard.reject();
}

TEST_F(TextImportWindows, ImportsIntoTheDeviceAndKeepsTheChoicesForTheNextImport) {
    ProjectDocument doc;
    ProjectState state;
    AddNewDevice(state);
    // One existing text, so the import must append after it and leave it as it was.
    state.devices[0]->FatTexte.resize(1);
    // 2/8, not 2/7: the file's 2/007 has the numeric key of 2/7 and would count as a duplicate.
    state.devices[0]->FatTexte[0].sLinie = "2";
    state.devices[0]->FatTexte[0].sMelder = "8";
    doc.Reset(std::move(state), "p.qpf");
    // A copy taken before the import, to compare the first row afterwards.
    const auto before = doc.device(0).FatTexte;

    TextImportFlow flow(dialogs, &host);
    QString askedFilter, askedFolder;
    // Records the filter and starting folder the flow asks with, and always returns the test file.
    flow.SetFileChooser([&](QWidget*, const QString&, const QString& folder, const QString&, const QString& selected) {
        askedFilter = selected;
        askedFolder = folder;
        return kImportData + QStringLiteral("esser.csv");
    });
    // Both the folder offered to the chooser and where the flow keeps the folder of the chosen
    // file.
    std::string pathImport = "/tmp";

    // First import: Esser, name split over texts 1 and 2, detectors only, control lines too.
    OnNextModal([](QWidget& source) {
        Child<QRadioButton>(source, "rg_Quelle_3")->click();
        Child<QPushButton>(source, "btn_OK")->click();
        OnNextModal([](QWidget& wizard) {
            // OK stays off until a preview has run.
            EXPECT_FALSE(Child<QPushButton>(wizard, "btn_Ok")->isEnabled());
            Child<QRadioButton>(wizard, "rg_EsserMode_2")->click();
            Child<QRadioButton>(wizard, "rg_Selection_2")->click();
            Child<QCheckBox>(wizard, "cb_Steuerlinien")->setChecked(true);
            Child<QPushButton>(wizard, "btn_PreView")->click();
            EXPECT_EQ(Child<QLabel>(wizard, "lbl_Anzahl")->text(), QStringLiteral("Anzahl   3"));
            SaveScreenshot(wizard, QStringLiteral("text_import_wizard_preview"));
            Child<QPushButton>(wizard, "btn_Ok")->click();
        }, &source);
    });
    // true when texts were added; the later runs that add nothing return false.
    EXPECT_TRUE(flow.Run(doc, 0, pathImport, Lang::De));
    EXPECT_EQ(askedFilter, QStringLiteral("Esser (*.txt *.csv)"));
    EXPECT_EQ(askedFolder, QStringLiteral("/tmp"));
    // The chosen file's folder is kept, without the trailing slash.
    EXPECT_EQ(QString::fromStdString(pathImport) + '/', kImportData);
    const auto& texts = doc.device(0).FatTexte;
    // The existing text plus three imported ones.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], before[0]);
    EXPECT_EQ(texts[1].AlText1, "AM 1/3");
    EXPECT_EQ(texts[1].AlText2, "rechts");
    EXPECT_EQ(texts[3].sMelder, "64");
    EXPECT_TRUE(doc.changed());
    ASSERT_EQ(shown.size(), 1u);
    // The only message is the count, ending in a space.
    EXPECT_EQ(shown[0].text, "3 Texte wurden importiert ");

    // Second import of the same file: the source and the options are still chosen; only duplicates.
    shown.clear();
    // Source and wizard must open with the choices of the first run.
    OnNextModal([](QWidget& source) {
        EXPECT_TRUE(Child<QRadioButton>(source, "rg_Quelle_3")->isChecked());
        Child<QPushButton>(source, "btn_OK")->click();
        OnNextModal([](QWidget& wizard) {
            EXPECT_TRUE(Child<QRadioButton>(wizard, "rg_EsserMode_2")->isChecked());
            EXPECT_TRUE(Child<QCheckBox>(wizard, "cb_Steuerlinien")->isChecked());
            Child<QPushButton>(wizard, "btn_PreView")->click();
            Child<QPushButton>(wizard, "btn_Ok")->click();
        }, &source);
    });
    // All three rows are duplicates, so nothing is added and the device keeps four texts.
    EXPECT_FALSE(flow.Run(doc, 0, pathImport, Lang::De));
    EXPECT_EQ(doc.device(0).FatTexte.size(), 4u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.starts_with("ACHTUNG  3 Texte sind doppelt \nSie wurden nicht eingefügt")) << shown[0].text;
    // The details name the duplicates by line.
    EXPECT_NE(shown[0].text.find("Linie "), std::string::npos) << "which ones, in the details";

    // Cancel in the source dialog: no file dialog, nothing changes.
    askedFilter.clear();
    // Cancel closes the source dialog; askedFilter staying empty shows the chooser was never
    // called.
    OnNextModal([](QWidget& source) { Child<QPushButton>(source, "btn_Cancel")->click(); });
    EXPECT_FALSE(flow.Run(doc, 0, pathImport, Lang::En));
    EXPECT_TRUE(askedFilter.isEmpty());
    EXPECT_EQ(doc.device(0).FatTexte.size(), 4u);
}

// The device's text format says how many texts it holds: the wizard reads the file no further and the
// import adds no more, with the messages `quelix import` gives.
TEST_F(TextImportWindows, AnImportLargerThanTheDeviceStopsAtItsCapacity) {
    // The number of texts format 4 holds; the messages below name it as 8192.
    const std::size_t capacity = MaxMsgOfFormat(4);
    ProjectDocument doc;
    ProjectState state;
    AddNewDevice(state);
    TDeviceData& dev = *state.devices[0];
    dev.cfg.msgConf.cTxtformat = 4;
    // Five existing texts with line numbers far from the file's, so none counts as a duplicate.
    for (int i = 0; i < 5; ++i) {
        TFatDataType r;
        r.sLinie = std::to_string(900000 + i);
        r.sMelder = "1";
        r.AlText1 = "Vorhanden";
        dev.FatTexte.push_back(r);
    }
    doc.Reset(std::move(state), "p.qpf");
    const QString file = QString::fromStdString((std::filesystem::temp_directory_path() / "qx_import_large.csv").string());
    {
        std::ofstream out(file.toStdString(), std::ios::trunc);
        // capacity + 8 lines of "line,1,Text i" with line numbers from 1000 upwards and CRLF
        // endings.
        for (std::size_t i = 0; i < capacity + 8; ++i) out << 1000 + i << ",1,Text " << i << "\r\n";
    }
    TextImportFlow flow(dialogs, &host);
    // Every file request returns the generated file.
    flow.SetFileChooser([&](QWidget*, const QString&, const QString&, const QString&, const QString&) { return file; });
    std::string pathImport = "/tmp";
    OnNextModal([](QWidget& source) {
        Child<QRadioButton>(source, "rg_Quelle_1")->click();
        Child<QPushButton>(source, "btn_OK")->click();
        OnNextModal([](QWidget& wizard) {
            Child<QPushButton>(wizard, "btn_PreView")->click();
            // The wizard stops at capacity: 8192 rows although the file has eight more;
            // simplified() evens out the label's spacing.
            EXPECT_EQ(Child<QLabel>(wizard, "lbl_Anzahl")->text().simplified(), QStringLiteral("Count 8192"));
            Child<QPushButton>(wizard, "btn_Ok")->click();
        }, &source);
    });
    EXPECT_TRUE(flow.Run(doc, 0, pathImport, Lang::En));
    // Deleted as soon as the run no longer needs it.
    std::filesystem::remove(file.toStdString());
    // 8192 read, 5 already there, so 8187 go in and the device is exactly full; the 5 left out are
    // reported.
    EXPECT_EQ(doc.device(0).FatTexte.size(), capacity);
    std::string texts;
    // All messages joined with "|", so one search covers every dialog.
    for (const auto& m : shown) texts += m.text + "|";
    EXPECT_NE(texts.find("WRN9317 The file holds more texts than the device can take: the first 8192 were read"),
              std::string::npos) << texts;
    EXPECT_NE(texts.find("WRN9318 5 texts were not inserted: the device holds at most 8192 texts"), std::string::npos)
        << texts;
}

}  // namespace
}  // namespace qx::ui
