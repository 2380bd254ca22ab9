// Starts the program as a shortcut or Explorer would, with a show command in
// its start-up information, and checks on the Windows side what the user sees:
//   launcher PROGRAM.exe SHOW TITLE WIDTHxHEIGHT
// SHOW is normal, maximized, minimized or minnoactive. The launcher waits for
// the program's window, checks its state and title (and, for minnoactive, that
// it left the foreground alone), restores it as the taskbar would, checks
// where it stands, clicks «Выход» and checks that the program ends with 0.
// Prints what it saw; exits 0 when all held.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kTimeoutMs = 30000;

struct TShowCase {
  const wchar_t* name;
  WORD command;
  bool iconic, zoomed, activates;
};

// A start minimized with activation is shown normally, as is a plain start.
constexpr TShowCase kShowCases[] = {
    {L"normal", SW_SHOWNORMAL, false, false, true},
    {L"maximized", SW_SHOWMAXIMIZED, false, true, true},
    {L"minimized", SW_SHOWMINIMIZED, false, false, true},
    {L"minnoactive", SW_SHOWMINNOACTIVE, true, false, false},
};

int failures = 0;

void Check(bool held, const char* what) {
  std::printf("%s: %s\n", held ? "ok" : "FAIL", what);
  if (!held) ++failures;
}

struct TSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK ConsiderWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<TSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.processId && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// Polls between waits on the process itself, so a program that dies early
// ends the wait at once.
template <typename Condition>
bool WaitFor(HANDLE process, Condition condition) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    if (WaitForSingleObject(process, 20) == WAIT_OBJECT_0 && !condition()) return false;
  }
  return true;
}

void Click(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(window, WM_MOUSEMOVE, 0, at);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  int width = 0, height = 0;
  const TShowCase* show = nullptr;
  if (argc == 5) {
    for (const TShowCase& candidate : kShowCases)
      if (std::wcscmp(argv[2], candidate.name) == 0) show = &candidate;
    std::swscanf(argv[4], L"%dx%d", &width, &height);
  }
  if (!show || width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: launcher PROGRAM.exe normal|maximized|minimized|minnoactive TITLE WxH\n");
    return 2;
  }

  // Something of ours holds the foreground first, so that a program that
  // takes it is seen to.
  HWND before = CreateWindowExW(0, L"STATIC", L"before", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                100, 100, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(before);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show->command;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "cannot start the program: error %lu\n", GetLastError());
    return 2;
  }

  TSearch search{process.dwProcessId, nullptr};
  const bool appeared = WaitFor(process.hProcess, [&] {
    EnumWindows(ConsiderWindow, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  Check(appeared, "the program shows a window");
  if (!appeared) {
    TerminateProcess(process.hProcess, 1);
    return 1;
  }
  HWND window = search.found;
  // The window is shown before its state settles.
  WaitFor(process.hProcess, [&] {
    return bool(IsIconic(window)) == show->iconic && bool(IsZoomed(window)) == show->zoomed;
  });

  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  Check(std::wcscmp(title, argv[3]) == 0, "the title");
  Check(bool(IsIconic(window)) == show->iconic, show->iconic ? "minimized" : "not minimized");
  Check(bool(IsZoomed(window)) == show->zoomed, show->zoomed ? "maximized" : "not maximized");
  if (show->activates)
    Check(WaitFor(process.hProcess, [&] { return GetForegroundWindow() == window; }),
          "in the foreground");
  else
    Check(GetForegroundWindow() != window, "the foreground left alone");

  if (show->iconic || show->zoomed) {
    ShowWindow(window, SW_RESTORE);
    WaitFor(process.hProcess, [&] { return !IsIconic(window) && !IsZoomed(window); });
  }
  RECT frame{};
  GetWindowRect(window, &frame);
  std::printf("window at %ld,%ld, %ldx%ld\n", frame.left, frame.top, frame.right - frame.left,
              frame.bottom - frame.top);
  Check(frame.left == 192 && frame.top == 114 && frame.right - frame.left == width &&
            frame.bottom - frame.top == height,
        "restored, it stands at 192,114 at its size");

  // «Выход» is 75x25 at 312,360 on the 442 pixel wide design; the layout
  // scales as one.
  Click(window, MulDiv(312 + 37, width, 442), MulDiv(360 + 12, width, 442));
  const bool ended = WaitForSingleObject(process.hProcess, kTimeoutMs) == WAIT_OBJECT_0;
  Check(ended, "«Выход» ends the program");
  DWORD exitCode = 1;
  if (!ended) TerminateProcess(process.hProcess, 1);
  GetExitCodeProcess(process.hProcess, &exitCode);
  Check(ended && exitCode == 0, "exit code 0");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  DestroyWindow(before);
  return failures == 0 ? 0 : 1;
}
