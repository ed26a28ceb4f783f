// quelix display-text: how the device's display shows a message text row.
#include <memory>

#include "cli_context.h"
#include "help_language.h"
#include "model/codepage.h"
#include "model/display_text.h"

namespace qx::cli {

namespace {

// Filled by the CLI11 options registered below. The five text fields stay as UTF-8 strings until
// Run converts them, and TEXT2 and TEXT3 are empty when not given.
struct DisplayOptions {
    int format = 0;
    int cAppSys1 = 0;
    std::string group, detector, text1, text2, text3;
};

// Converts every argument to CP1252 before formatting, so the layout works on single bytes. It
// converts each printed row back to UTF-8 for the terminal.
void Run(const DisplayOptions& o) {
    const std::string group = Utf8ToCp1252(o.group), detector = Utf8ToCp1252(o.detector);
    const std::string t1 = Utf8ToCp1252(o.text1), t2 = Utf8ToCp1252(o.text2), t3 = Utf8ToCp1252(o.text3);
    // The format number becomes an input mask through FatInputMask. cAppSys1, already limited to
    // 0..255 by its option check, is narrowed to one byte.
    const std::string text = FormatDisplayText({group, detector, t1, t2, t3}, false, FatInputMask(o.format),
                                               static_cast<std::uint8_t>(o.cAppSys1));
    // Lines beyond the display (a third text) are shown too, so the whole text can be checked.
    const std::string shown = text.size() > kDisplayCells ? text : PreviewText(text);
    // Cuts the text into rows of kDisplayColumns bytes and pads the last row with spaces so every
    // row is framed at the same width. With 20 columns and 45 bytes, the rows are 0..19, 20..39
    // and 40..44 plus 15 spaces. The padding counts CP1252 bytes, one per display cell.
    for (std::size_t p = 0; p < shown.size(); p += kDisplayColumns) {
        const std::string line = shown.substr(p, kDisplayColumns);
        std::cout << '|' << Cp1252ToUtf8(line) << std::string(kDisplayColumns - line.size(), ' ') << "|\n";
    }
}

CommandRegistration reg(420, [](CLI::App& app, CliContext& ctx) {
    // Shared so the callback keeps the options alive after this lambda returns, and sees the
    // values CLI11 parsed into them.
    auto o = std::make_shared<DisplayOptions>();
    CLI::App* cmd = app.add_subcommand("display-text", Help(ctx, {"Einen Meldungstext so zeigen, wie das Display des Geräts ihn zeigt", "Show a message text as the device's display shows it"}));
    // The upper bound comes from kTextFormatCount, so the accepted range follows the model's count
    // of text formats.
    cmd->add_option("--format", o->format, Help(ctx, {"Textformat 0..6 (cTxtformat)", "Text format 0..6 (cTxtformat)"}))
        ->required()
        ->check(CLI::Range(0, kTextFormatCount - 1));
    cmd->add_option("--cappsys1", o->cAppSys1, Help(ctx, {"cAppSys1-Byte der Meldungskonfiguration (Bit 3: Melder 64 heißt kein Melder)", "cAppSys1 byte of the message configuration (bit 3: detector 64 is none)"}))
        ->check(CLI::Range(0, 255));
    cmd->add_option("GROUP", o->group, Help(ctx, {"Gruppennummer", "Group number"}))->required();
    cmd->add_option("DETECTOR", o->detector, Help(ctx, {"Meldernummer", "Detector number"}))->required();
    cmd->add_option("TEXT1", o->text1, Help(ctx, {"Text 1", "Text 1"}))->required();
    cmd->add_option("TEXT2", o->text2, Help(ctx, {"Text 2", "Text 2"}));
    cmd->add_option("TEXT3", o->text3, Help(ctx, {"Text 3", "Text 3"}));
    cmd->callback([o] { Run(*o); });
});

}  // namespace

}  // namespace qx::cli
