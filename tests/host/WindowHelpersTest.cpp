/*
 * Checks two helpers of the window layer: sfg_SetCursor, which turns a name into a cursor shape
 * and passes it to the server's view, and sfg_DrawStatusPanel, which returns the look for a status
 * word.
 */
#include <gtest/gtest.h>

#include "host/window/WindowHelpers.h"
#include "support/TestSupport.h"

using namespace testsupport;

TEST(WindowHelpers, CursorNamesAndStatusPanelLooks) {
    auto window = std::make_shared<RecordingWindow>();
    host::ServerSetup setup;
    setup.view = window;
    host::Server S(setup);
    // Case does not matter in these names, and "other" and the empty name set no cursor, so six
    // calls leave four shapes, in call order.
    for (const char* name : {"reset", "Busy", "HAND", "sql", "other", ""}) host::sfg_SetCursor(S, name);
    EXPECT_EQ(window->cursors, (std::vector<host::CursorShape>{host::CursorShape::Arrow, host::CursorShape::Busy,
                                                                host::CursorShape::Hand, host::CursorShape::Sql}));

    struct Look {
        const char* word;
        bool recolour;
        int fill[3];
        int font;
        int image;
    } looks[] = {
        {"Msg", true, {213, 255, 213}, 0, 29},     {"Info", true, {255, 243, 159}, 0, 28},
        {"Error", true, {255, 0, 0}, 255, 72},     {"Warn", true, {255, 255, 0}, 0, 50},
        {"Alert", true, {255, 166, 166}, 0, 101},  {"", false, {0, 0, 0}, 0, 49},
        {"msg", false, {0, 0, 0}, 0, 49},
    };
    // Status words are matched exactly, unlike the cursor names: "msg" gets the same plain look as
    // an empty word, with image 49.
    for (const auto& l : looks) {
        auto look = host::sfg_DrawStatusPanel(l.word);
        EXPECT_EQ(look.recolour, l.recolour) << l.word;
        EXPECT_EQ(look.image, l.image) << l.word;
        EXPECT_EQ(look.fontSize, 8);
        // Without recolour the colour fields carry no promise, so they are not compared.
        if (!l.recolour) continue;
        EXPECT_EQ(look.fillRed, l.fill[0]) << l.word;
        EXPECT_EQ(look.fillGreen, l.fill[1]) << l.word;
        EXPECT_EQ(look.fillBlue, l.fill[2]) << l.word;
        EXPECT_EQ(look.fontRed, l.font) << l.word;
    }
}
