#pragma once

#include <string>

// How the program was asked to show its window when started.
enum class TShowState { Normal, Maximized, MinimizedNoActivate };

// Only Windows passes a show state to a starting program; elsewhere Normal.
TShowState StartupShowState();

// Empty when the window can be shown; otherwise the one line the program
// prints before it gives up, saying why and naming the variable or the display
// it tried. Without a display Qt aborts, with a core dump and the advice to
// reinstall. Only X11 and Wayland are looked at, chosen as Qt chooses its
// platform: offscreen and the like need no display.
std::string NoDisplayMessage(int argc, char* argv[]);
