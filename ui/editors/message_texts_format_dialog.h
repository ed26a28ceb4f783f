#pragma once
// The group/detector display format of the message configuration (8 characters: group alignment,
// separator, detector alignment), with a test line in the display preview above the choices.
#include <QDialog>
#include <optional>
#include <string>

#include "model/language.h"
#include "model/message_text_rules.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qx::ui {

class DisplayPreview;

class DisplayFormatDialog : public QDialog {
    Q_OBJECT
public:
    explicit DisplayFormatDialog(QWidget* parent = nullptr);

    // Shows `format` ("STANDARD" stands for the standard format) and waits for the user: the new
    // format, or nullopt when the user cancelled.
    std::optional<std::string> Edit(const std::string& format);

    void SetFormat(const std::string& format);
    DisplayFormatChoice choice() const;
    // What Apply would return now.
    std::string Format() const { return BuildDisplayFormat(choice()); }
    void Relabel(Lang lang);
    DisplayPreview* preview() const { return preview_; }

private:
    void Test();

    Lang lang_ = Lang::De;
    std::string result_;
    DisplayPreview* preview_;
    QGroupBox *groupBox_, *detectorBox_;
    QButtonGroup *groupAlign_, *detectorAlign_;
    QLineEdit *separator_, *testGroup_, *testDetector_;
    QLabel *separatorLabel_, *testGroupLabel_, *testDetectorLabel_;
    QPushButton *test_, *apply_, *standard_, *cancel_;
};

}  // namespace qx::ui
