#include "Platform.h"

// X11 and Wayland hand a starting program no show command; the window manager
// decides, so the program asks for a normal window.
TShowState StartupShowState() { return TShowState::Normal; }
