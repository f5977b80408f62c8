/*
 * Turns words into what the window shows: a cursor name goes straight to the view, while a status
 * word only yields a set of colours and an image number for the caller to draw.
 */
#include "host/window/WindowHelpers.h"

#include "host/server/Server.h"
#include "platform/os/Format.h"

namespace host {

void sfg_SetCursor(Server& S, const std::string& name) {
    // Case does not matter here; an unknown name leaves the cursor as it is, but messages are
    // still processed.
    const std::string n = os::upper(name);
    if (n == "RESET")
        S.view().setCursor(CursorShape::Arrow);
    else if (n == "BUSY")
        S.view().setCursor(CursorShape::Busy);
    else if (n == "HAND")
        S.view().setCursor(CursorShape::Hand);
    else if (n == "SQL")
        S.view().setCursor(CursorShape::Sql);
    S.view().processMessages();
}

// A word not listed, "error" in small letters for one, returns the look as constructed, with
// recolour not set here.
StatusPanelLook sfg_DrawStatusPanel(const std::string& statusWord) {
    StatusPanelLook look;
    auto set = [&](int r, int g, int b, bool whiteText, int image) {
        look.recolour = true;
        look.fillRed = r, look.fillGreen = g, look.fillBlue = b;
        const int f = whiteText ? 255 : 0;
        look.fontRed = f, look.fontGreen = f, look.fontBlue = f;
        look.image = image;
    };
    // The words are compared exactly: they are set by code, never typed by an operator.
    if (statusWord == "Msg")
        set(213, 255, 213, false, 29);
    else if (statusWord == "Info")
        set(255, 243, 159, false, 28);
    else if (statusWord == "Error")
        set(255, 0, 0, true, 72);
    else if (statusWord == "Warn")
        set(255, 255, 0, false, 50);
    else if (statusWord == "Alert")
        set(255, 166, 166, false, 101);
    return look;
}

}  // namespace host
