/*
 * Builds a PageContext from a fresh project of three new devices, the catalogue loaded from the
 * source tree's data folder, scripted dialogs and a post queue, for the device page tests. Members
 * are declared before ctx, so they are constructed before ctx refers to them. Each helper drains
 * its queue or record, so calling one helper again returns only what arrived since its last call.
 */
#pragma once
// A page context over a 3-device project with the installed catalogue, for the device page tests.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/editor_page.h"
#include "model/project_state.h"
#include "model/system_catalogue.h"

namespace qx::ui::test {

struct EditorFixture {
    ProjectDocument doc;
    ScriptedDialogs dialogs{{}, DialogAnswer::Ok};
    PostQueue posts;
    AppSettings settings;
    Lang language = Lang::De;
    PageContext ctx;

    // The language callback reads the language member on each call, so a test that changes
    // language later changes what the pages see.
    EditorFixture()
        : ctx{doc, dialogs, posts, settings, LoadCatalogue(), std::string(QX_SOURCE_DIR) + "/data/", [this] {
                  return language;
              }} {
        ProjectState st;
        for (int i = 0; i < 3; ++i) AddNewDevice(st);
        doc.Reset(std::move(st), "");
    }

    static std::shared_ptr<const SystemCatalogue> LoadCatalogue() {
        auto cat = std::make_shared<SystemCatalogue>();
        // The catalogue reports through its own dialogs, so messages from loading never reach the
        // fixture's dialog record.
        ScriptedDialogs quiet;
        LoadSystemCatalogue(*cat, std::string(QX_SOURCE_DIR) + "/data/System/system.xml", quiet, Lang::De);
        return cat;
    }

    // The log lines posted since the last call.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        // TakeAll empties the queue, so calling LogLines discards pending events and calling
        // Events discards pending log lines.
        for (const auto& p : posts.TakeAll())
            if (p.kind == PostKind::LogLine) lines.push_back(p.text);
        return lines;
    }
    // The events posted since the last call.
    std::vector<WindowEvent> Events() {
        std::vector<WindowEvent> events;
        for (const auto& p : posts.TakeAll())
            if (p.kind == PostKind::Event) events.push_back(p.event);
        return events;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& s : dialogs.shown) texts.push_back(s.text);
        dialogs.shown.clear();
        return texts;
    }
};

template <class W>
W* Child(const QWidget& parent, const char* name) {
    auto* w = parent.findChild<W*>(QString::fromUtf8(name));
    // A missing child is recorded as a test failure, but nullptr is still returned to the caller.
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline bool Bold(const QWidget* w) { return w && w->font().bold(); }

// Every control of the page has an accessible name.
inline void ExpectAccessibleNames(const QWidget& page) {
    for (auto* w : page.findChildren<QWidget*>()) {
        // Class names are compared exactly, so subclasses of these controls are not checked;
        // unnamed widgets and Qt's own "qt_" children are skipped.
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        const bool control = cls == QLatin1String("QLineEdit") || cls == QLatin1String("QCheckBox") ||
                             cls == QLatin1String("QRadioButton") || cls == QLatin1String("QPushButton") ||
                             cls == QLatin1String("QComboBox") || cls == QLatin1String("QPlainTextEdit");
        if (control && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
}

}  // namespace qx::ui::test
