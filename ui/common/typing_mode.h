#pragma once
// The program's own insert/overwrite mode: the Insert key toggles it anywhere in the program (the main
// window's filter does so and posts TypingMode); the message-text cells read it while the user types.
namespace qx::ui {

bool OverwriteMode();
void SetOverwriteMode(bool on);

}  // namespace qx::ui
