// What the Windows-side test drivers share: waiting while a process runs,
// finding its window, clicking, and ending the program with «Выход» as a user
// would.
#pragma once

#include <windows.h>

#include <cstdio>

namespace windows_ui {

constexpr DWORD kTimeoutMs = 30000;

inline int passes = 0, failures = 0;

inline void Check(bool held, const char* what) {
  std::printf("%s: %s\n", held ? "ok" : "FAIL", what);
  std::fflush(stdout);
  ++(held ? passes : failures);
}

// Polls between waits on the process itself, so a program that dies early
// ends the wait at once.
template <typename Condition>
bool WaitFor(HANDLE process, Condition condition, DWORD timeoutMs = kTimeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    if (WaitForSingleObject(process, 20) == WAIT_OBJECT_0 && !condition()) return false;
  }
  return true;
}

// The process's visible top-level window that no other window owns, if any.
inline HWND TopWindowOf(DWORD processId) {
  struct TSearch {
    DWORD processId;
    HWND found;
  } search{processId, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& search = *reinterpret_cast<TSearch*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == search.processId && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
          search.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline void Click(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(window, WM_MOUSEMOVE, 0, at);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// Clicks «Выход» on the program's window, WIDTH pixels wide, and checks that
// the program ends by itself with exit code 0; ends it otherwise.
inline void EndWithExitButton(HANDLE process, HWND window, int width) {
  // «Выход» is 75x25 at 312,360 on the 442 pixel wide design; the layout
  // scales as one.
  Click(window, MulDiv(312 + 37, width, 442), MulDiv(360 + 12, width, 442));
  const bool ended = WaitForSingleObject(process, kTimeoutMs) == WAIT_OBJECT_0;
  Check(ended, "«Выход» ends the program");
  DWORD exitCode = 1;
  if (!ended) TerminateProcess(process, 1);
  GetExitCodeProcess(process, &exitCode);
  Check(ended && exitCode == 0, "exit code 0");
}

}  // namespace windows_ui
