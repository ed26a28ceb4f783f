#pragma once
// The ways a user closes a tool window: its Exit button, Escape, and the window's frame (what the
// window manager's close does). A window with unsaved data must ask the same question for each.
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

namespace qx::ui {

struct CloseWay {
    const char* name;
    std::function<void(QDialog& w, const char* exitButton)> close;
};

inline const std::vector<CloseWay>& CloseWays() {
    static const std::vector<CloseWay> ways = {
        {"Exit button",
         [](QDialog& w, const char* exitButton) {
             QTest::mouseClick(w.findChild<QPushButton*>(QString::fromLatin1(exitButton)), Qt::LeftButton);
         }},
        {"Escape", [](QDialog& w, const char*) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"window frame", [](QDialog& w, const char*) { w.close(); }},
    };
    return ways;
}

}  // namespace qx::ui
