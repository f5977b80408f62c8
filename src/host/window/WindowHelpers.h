#pragma once
#include <string>

namespace host {

struct Server;

// Switches the screen cursor by name ("RESET", "BUSY", "HAND", "SQL", any letter case; any
// other name leaves it), then lets the window catch up.
void sfg_SetCursor(Server& S, const std::string& name);

// How one owner-drawn status panel is painted for its status word ("Msg", "Info", "Error",
// "Warn", "Alert", or none). Images are numbers in the window's image list.
struct StatusPanelLook {
    bool recolour = false;  // false: the status bar's own colours
    int fillRed = 0, fillGreen = 0, fillBlue = 0;
    int fontRed = 0, fontGreen = 0, fontBlue = 0;
    int image = 49;
    int fontSize = 8;
    int imageLeft = 6;  // from the panel's left edge
    int imageTop = 2;   // below the panel's top
};
StatusPanelLook sfg_DrawStatusPanel(const std::string& statusWord);

}  // namespace host
