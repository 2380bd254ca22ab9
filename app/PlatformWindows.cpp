/*
 * Maps the show command in the process's startup information to a TShowState.
 */
#include "Platform.h"

#include <windows.h>

TShowState StartupShowState() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  // Without this flag wShowWindow carries no request, so it must be tested first.
  if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return TShowState::Normal;
  switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED: return TShowState::Maximized;
    case SW_SHOWMINNOACTIVE: return TShowState::MinimizedNoActivate;
    default: return TShowState::Normal;
  }
}

// Windows always has its display.
std::string NoDisplayMessage(int, char*[]) { return {}; }
