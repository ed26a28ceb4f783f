#pragma once
// The main window's status bar: save, port state, text format, counts, used, free, typing mode.
#include <QLabel>
#include <QStatusBar>
#include <array>

#include "link/link_types.h"
#include "model/language.h"
#include "model/message_text_rules.h"

namespace qx::ui {

class StatusPanels : public QObject {
    Q_OBJECT
public:
    static constexpr int kPanels = 7;
    StatusPanels(QStatusBar& bar, QObject* parent = nullptr);

    void Relabel(Lang lang);
    void SetPortName(const std::string& port);
    // Panel 1 for a port state; returns the log line to write (empty for a lost connection).
    std::string SetPortState(TPortState state, const std::string& port, int connectedAddress, Lang lang);
    // Panel 2 on a selection change (true) or when the message-text page reports its format.
    void SetTextFormat(int cTxtformat, bool onSelection, Lang lang);
    // Panel 3 counts the entries of the kind `shown`; used and free count every entry the text write
    // sends, against the capacity the write checks.
    void SetCounts(TGridView shown, const TextCounters& counts, int capacity, Lang lang);
    void SetTypingMode(bool overwrite, Lang lang);
    QString text(int panel) const { return labels_[static_cast<std::size_t>(panel)]->text(); }

private:
    std::array<QLabel*, kPanels> labels_{};
};

}  // namespace qx::ui
