// The main window on small screens, in both languages: it opens inside the screen's free area, and
// every page gives each of its controls the room the control needs, none lying on another.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

#include "layout_faults.h"
#include "model/codepage.h"
#include "model/device_pages.h"
#include "model/project_file_writer.h"
#include "screenshot.h"
#include "settings/temp_dir.h"
#include "shell/main_window.h"
#include "shell/project_tree.h"
#include "shell/window_placement.h"

namespace qx::ui {
namespace {

// Checks the main window on small screens: its placement must stay inside the free area it is
// given, and each page of a project that calls for every page kind must show no layout fault at
// 1280x720 and at 1024x600, in German and in English. Device and EveryPage build that project in
// memory. The second test saves it to a temporary project file and opens it through the window's
// start parameters. Window builds each window on the temporary folder with a port path that does
// not exist and a presenter that records every dialog text in shown and answers Yes, then places
// and shows it. Faults from all pages and sizes are gathered and reported together.
std::unique_ptr<TDeviceData> Device(const char* name, int address, int extDevice) {
    auto d = std::make_unique<TDeviceData>();
    // Defaults first, so only the fields set below differ from a new device.
    ApplyNewDeviceDefaults(*d, NewDeviceNames{});
    // Converted to the device's single-byte code page; the second device's name has a non-ASCII
    // letter that exercises this.
    d->cfg.deviceInfo.DeviceName = Utf8ToCp1252(name);
    // Narrowed to one byte, so address and extDevice must lie in 0..255.
    d->cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(address);
    d->cfg.deviceConf.cExtDevice = static_cast<std::uint8_t>(extDevice);
    d->cfg.deviceInfo.ShortH = "BOSC";  // LZ page
    d->cfg.msgConf.cAppPlugPlay = 2;     // message texts
    d->cfg.msgConf.cAppSys2 |= 0x02;     // display areas
    return d;
}

// Two devices that between them call for every page: ESPA on the first, zelvarQ on the second.
ProjectState EveryPage() {
    ProjectState s;
    s.loaded = true;
    // The two extDevice values, 1 and 4, are what make the devices call for different pages.
    s.devices.push_back(Device("Zentrale Nord", 1, 1));
    s.devices.push_back(Device("Zentrale Süd", 2, 4));
    return s;
}

// dir lives as long as the fixture and outlives every window built on it; shown gathers dialog
// texts from every window the test builds.
class SmallScreenTest : public ::testing::Test {
protected:
    // As quelixpro builds and places its window; the port names nothing, so no device answers.
    std::unique_ptr<MainWindow> Window(Lang lang, const WindowGeometry& g, const QRect& screen) {
        ShellSetup s;
        s.dataFolder = dir.Slash();
        s.settings.languageId = IdOfLang(lang);
        s.settings.pathProjects = dir.path().string();
        // With the service tabs: the widest ribbon there is.
        s.settings.menueOptionSpecial = s.settings.menueOptionDeviceId = true;
        s.portName = s.port.ComPort = (dir / "no-port").string();
        s.geometry = g;
        // quiet only serves the catalogue load, which runs before the window and its own dialogs
        // exist.
        SilentDialogs quiet;
        s.catalogue = AppServices(s.dataFolder).Catalogue(quiet, lang);
        auto w = std::make_unique<MainWindow>(std::move(s));
        // Each dialog text goes to shown and is answered Yes, so no dialog blocks the test.
        w->dialogs().SetPresenter([this](QWidget*, DialogKind, const QString& text) {
            shown.push_back(text);
            return DialogAnswer::Yes;
        });
        // Placed before show, so the window first appears already at its final place and size.
        PlaceWindow(*w, g, screen);
        w->show();
        // Lets the show and its layout take effect before the caller reads pos and size.
        QApplication::processEvents();
        return w;
    }
    // A click on the node, as the user selects it.
    static void Click(ProjectTree& tree, QTreeWidgetItem* node) {
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(node).center());
    }

    test::TempDir dir;
    std::vector<QString> shown;
};

TEST_F(SmallScreenTest, TheWindowOpensInsideTheScreensFreeArea) {
    // An empty saved geometry stands for a first start; the others test clamping, e.g. a saved
    // 1649x1000 must shrink into 1280x720, and the last screen does not start at the origin.
    const struct {
        const char* what;
        QRect screen;
        WindowGeometry saved;
    } cases[] = {
        {"first start, 1024x600", {0, 0, 1024, 600}, {}},
        {"first start, 1280x720", {0, 0, 1280, 720}, {}},
        {"saved on a larger screen", {0, 0, 1280, 720}, {100, 50, 1649, 1000, 0, 0}},
        {"saved beyond the screen", {0, 0, 1024, 600}, {1500, 900, 900, 500, 0, 0}},
        {"screen with a panel on top, right of another", {1920, 32, 1024, 568}, {0, 0, 1024, 768, 0, 0}},
    };
    for (const auto& c : cases) {
        auto w = Window(Lang::De, c.saved, c.screen);
        // contains() asks for the whole rectangle inside the screen, not merely an overlap.
        const QRect placed(w->pos(), w->size());
        EXPECT_TRUE(c.screen.contains(placed)) << c.what << ": " << placed.x() << "," << placed.y() << " "
                                               << placed.width() << "x" << placed.height();
    }
}

TEST_F(SmallScreenTest, EveryPageFitsAt1280x720And1024x600InBothLanguages) {
    // Saved and opened through the file, the same way a user opens a project.
    const std::string project = (dir / "alle.qpf").string();
    ASSERT_TRUE(SaveProjectFile(EveryPage(), project, CurrentWriterInfo()));
    const QSize sizes[] = {{1280, 720}, {1024, 600}};
    std::vector<std::string> faults;
    for (Lang lang : {Lang::De, Lang::En}) {
        // One window per language, built at the larger size; both sizes are then tried by placing
        // the same window again.
        const QRect first(QPoint(0, 0), sizes[0]);
        auto w = Window(lang, {0, 0, first.width(), first.height(), 0, 0}, first);
        w->OpenStartParameters({QString::fromStdString(project)});
        // If loading failed, the last dialog text is printed as the reason.
        ASSERT_EQ(w->document().deviceCount(), 2) << (shown.empty() ? QString() : shown.back()).toStdString();
        auto* tree = w->findChild<ProjectTree*>();
        // The project node, then one node per page of each device.
        std::vector<QTreeWidgetItem*> nodes{tree->topLevelItem(0)};
        std::set<TreeDataType> kinds{tProject};
        for (int d = 0; d < 2; ++d)
            for (TreeDataType kind : PagesOf(w->document().device(d))) {
                nodes.push_back(tree->PageNode(d, kind));
                kinds.insert(kind);
            }
        // Guards the claim of every page: a page kind missing from the project would otherwise go
        // unchecked without anyone noticing.
        ASSERT_EQ(kinds, (std::set<TreeDataType>{tProject, tDevData, tDevConfig, tMsgConfig, tFatTexte, tLzCode,
                                                 tBereiche, tZelvarqCfg, tEspaCfg}));
        for (const QSize& size : sizes) {
            const QRect screen(QPoint(0, 0), size);
            // Placed at exactly the screen size; the window must accept it rather than grow past
            // it, as checked next.
            PlaceWindow(*w, {0, 0, size.width(), size.height(), 0, 0}, screen);
            const std::string where = std::string(LangCode(lang)) + " " + std::to_string(size.width()) + "x" +
                                      std::to_string(size.height());
            // A larger size means some page needs more room than the screen has.
            EXPECT_TRUE(w->size() == size) << where << ": the window needs " << w->width() << "x" << w->height();
            for (QTreeWidgetItem* node : nodes) {
                ASSERT_NE(node, nullptr);
                Click(*tree, node);
                // Makes sure the click landed on this node and not on a neighbour after the
                // scroll.
                ASSERT_EQ(tree->currentItem(), node) << where << " " << node->text(0).toStdString();
                ASSERT_NE(w->shownPage(), nullptr) << where << " " << node->text(0).toStdString();
                // Class name without its namespace, used in fault messages and screenshot names.
                const QString page = QString::fromLatin1(w->shownPage()->metaObject()->className()).section(':', -1);
                // The whole window is checked, with the clicked page shown.
                for (const std::string& f : layout_check::LayoutFaults(*w))
                    faults.push_back(where + " " + page.toStdString() + ": " + f);
                // Screenshots only at 1280x720; the device number in the name keeps the two
                // devices' pages apart.
                if (size == sizes[0])
                    SaveScreenshot(*w, QStringLiteral("1280x720_%1_%2_%3")
                                           .arg(page, QString::fromLatin1(LangCode(lang)))
                                           .arg(w->shownPage()->deviceIndex() + 1));
            }
        }
    }
    // Reported at once, so a single run lists every fault instead of stopping at the first one.
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << all;
}

}  // namespace
}  // namespace qx::ui
