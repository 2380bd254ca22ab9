// Starts the program as Explorer or a shortcut would, with a show command in
// its start-up information, and checks on the Windows side what the user sees:
//   launcher PROGRAM.exe|SHORTCUT.lnk SHOW TITLE WIDTHxHEIGHT [X,Y]
// SHOW is normal, maximized, minimized or minnoactive; X,Y is where the
// window must stand, 192,114 unless the screen's work area is too small for
// it there. A shortcut is read as
// Explorer reads it on a click, and what it names is started. The
// launcher waits for the program's window, checks its state and title (and,
// for minnoactive, that it left the foreground alone), restores it as the
// taskbar would, checks where it stands and that it lies whole in the work
// area, minimizes and restores it once more and checks that again, clicks «Выход» and checks that the
// program ends with 0. Prints what it saw; exits 0 when all held.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "WindowsUi.h"

using windows_ui::Check;
using windows_ui::WaitFor;

namespace {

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

bool IsShortcut(const std::wstring& path) {
  return path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".lnk") == 0;
}

// What a shortcut starts, read as Explorer reads it when it is clicked: the
// program, its arguments and its working folder.
struct TTarget {
  std::wstring program, arguments, folder;
};

bool ReadShortcut(const std::wstring& path, TTarget& target) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return false;
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  wchar_t text[MAX_PATH * 4] = {};
  bool read = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         reinterpret_cast<void**>(&link))) &&
              SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
              SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
              link->GetPath(text, MAX_PATH * 4, nullptr, SLGP_RAWPATH) == S_OK;
  if (read) {
    target.program = text;
    text[0] = 0;
    link->GetArguments(text, MAX_PATH * 4);
    target.arguments = text;
    text[0] = 0;
    link->GetWorkingDirectory(text, MAX_PATH * 4);
    target.folder = text;
  }
  if (file) file->Release();
  if (link) link->Release();
  CoUninitialize();
  return read;
}

// The started program's process, or null.
HANDLE Start(const std::wstring& path, WORD show) {
  TTarget target{path, L"", L""};
  if (IsShortcut(path)) {
    if (!ReadShortcut(path, target)) {
      std::fprintf(stderr, "cannot read the shortcut\n");
      return nullptr;
    }
    std::printf("the shortcut starts %ls in %ls\n", target.program.c_str(),
                target.folder.empty() ? L"(no folder)" : target.folder.c_str());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + target.program + L"\"";
  if (!target.arguments.empty()) commandLine += L" " + target.arguments;
  if (!CreateProcessW(target.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      target.folder.empty() ? nullptr : target.folder.c_str(), &startup, &process)) {
    std::fprintf(stderr, "cannot start %ls: error %lu\n", target.program.c_str(), GetLastError());
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  int width = 0, height = 0;
  POINT place{192, 114};
  const TShowCase* show = nullptr;
  if (argc == 5 || argc == 6) {
    for (const TShowCase& candidate : kShowCases)
      if (std::wcscmp(argv[2], candidate.name) == 0) show = &candidate;
    std::swscanf(argv[4], L"%dx%d", &width, &height);
    if (argc == 6 && std::swscanf(argv[5], L"%ld,%ld", &place.x, &place.y) != 2) show = nullptr;
  }
  if (!show || width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: launcher PROGRAM.exe|SHORTCUT.lnk normal|maximized|minimized|minnoactive TITLE WxH [X,Y]\n");
    return 2;
  }

  // Places and sizes in the screen's own pixels, as Explorer and the taskbar
  // see them: Windows (and Wine from 10 on) gives a process that declares no
  // awareness of the pixels per inch every window's geometry scaled down to
  // 96 of them, and clicks it sends scaled up.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  // Something of ours holds the foreground first, so that a program that
  // takes it is seen to.
  HWND before = CreateWindowExW(0, L"STATIC", L"before", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                100, 100, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(before);

  HANDLE process = Start(argv[1], show->command);
  if (!process) return 2;

  HWND window = nullptr;
  const bool appeared = WaitFor(process, [&] {
    return (window = windows_ui::TopWindowOf(GetProcessId(process))) != nullptr;
  });
  Check(appeared, "the program shows a window");
  if (!appeared) {
    TerminateProcess(process, 1);
    return 1;
  }
  // The window is shown before its state settles.
  WaitFor(process, [&] {
    return bool(IsIconic(window)) == show->iconic && bool(IsZoomed(window)) == show->zoomed;
  });

  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  Check(std::wcscmp(title, argv[3]) == 0, "the title");
  Check(bool(IsIconic(window)) == show->iconic, show->iconic ? "minimized" : "not minimized");
  Check(bool(IsZoomed(window)) == show->zoomed, show->zoomed ? "maximized" : "not maximized");
  if (show->activates)
    Check(WaitFor(process, [&] { return GetForegroundWindow() == window; }),
          "in the foreground");
  else
    Check(GetForegroundWindow() != window, "the foreground left alone");

  if (show->iconic || show->zoomed) {
    ShowWindow(window, SW_RESTORE);
    WaitFor(process, [&] { return !IsIconic(window) && !IsZoomed(window); });
  }
  RECT workArea{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  std::printf("work area %ld,%ld, %ldx%ld\n", workArea.left, workArea.top, workArea.right - workArea.left,
              workArea.bottom - workArea.top);
  const auto checkPlace = [&](const char* when) {
    RECT frame{};
    GetWindowRect(window, &frame);
    std::printf("%s: window at %ld,%ld, %ldx%ld\n", when, frame.left, frame.top, frame.right - frame.left,
                frame.bottom - frame.top);
    Check(frame.left == place.x && frame.top == place.y && frame.right - frame.left == width &&
              frame.bottom - frame.top == height,
          "it stands at its place at its size");
    Check(frame.left >= workArea.left && frame.top >= workArea.top && frame.right <= workArea.right &&
              frame.bottom <= workArea.bottom,
          "it lies whole in the work area");
  };
  checkPlace("restored");
  // As «Минимизировать» and a click on its taskbar button would.
  ShowWindow(window, SW_MINIMIZE);
  WaitFor(process, [&] { return bool(IsIconic(window)); });
  ShowWindow(window, SW_RESTORE);
  WaitFor(process, [&] { return !IsIconic(window); });
  checkPlace("minimized and restored");

  windows_ui::EndWithExitButton(process, window, width);
  CloseHandle(process);
  DestroyWindow(before);
  return windows_ui::failures == 0 ? 0 : 1;
}
