#pragma once
// What a user sees as a broken layout: a visible control with less room than it needs (a cut label, a
// field squashed to a line) or one lying on a sibling. The layouts are settled before the search.
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QWidget>
#include <string>
#include <vector>

namespace qx::ui::layout_check {

inline std::string Describe(const QWidget* w) {
    QString what = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) what += QLatin1Char(' ') + w->objectName();
    if (!w->accessibleName().isEmpty()) what += QStringLiteral(" \"") + w->accessibleName() + QLatin1Char('"');
    return what.toStdString();
}

// The room a layout must give `w`: its minimum size, else its minimum size hint, nothing in a
// direction its size policy ignores.
inline QSize NeededSize(const QWidget* w) {
    const QSize hint = w->minimumSizeHint(), set = w->minimumSize();
    int width = set.width() > 0 ? set.width() : hint.width();
    int height = set.height() > 0 ? set.height() : hint.height();
    if (w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) width = 0;
    if (w->sizePolicy().verticalPolicy() == QSizePolicy::Ignored) height = 0;
    return {width, height};
}

// Widgets whose children are their own inner parts, laid out by themselves.
inline bool IsCompositeControl(const QWidget* w) {
    return (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w)) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTabBar*>(w);
}

inline void CollectLayoutFaults(const QWidget* parent, std::vector<std::string>& faults) {
    std::vector<const QWidget*> shown;
    if (auto* scroll = qobject_cast<const QScrollArea*>(parent)) {
        if (scroll->widget() && scroll->widget()->isVisible()) shown.push_back(scroll->widget());
    } else {
        for (const QObject* o : parent->children())
            if (auto* w = qobject_cast<const QWidget*>(o); w && w->isVisible() && !w->isWindow()) shown.push_back(w);
    }
    for (const QWidget* w : shown) {
        const QSize need = NeededSize(w);
        if (w->width() < need.width() || w->height() < need.height())
            faults.push_back(Describe(w) + " has " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                             ", needs " + std::to_string(need.width()) + "x" + std::to_string(need.height()));
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults.push_back(Describe(shown[i]) + " lies on " + Describe(shown[j]));
    for (const QWidget* w : shown)
        if (!IsCompositeControl(w)) CollectLayoutFaults(w, faults);
}

inline std::vector<std::string> LayoutFaults(QWidget& root) {
    QApplication::processEvents();
    std::vector<std::string> faults;
    CollectLayoutFaults(&root, faults);
    return faults;
}

}  // namespace qx::ui::layout_check
