// Goes through the installer's pages as a user would, taking each page's
// default button (Next, I Agree, Install, Finish), and prints what each page
// says, one line a page, just before it leaves it:
//   installer-driver INSTALLER.exe TITLE
//   page: <the texts of the window and its controls, joined by " | ">
//   box: <the finish page's check box> checked|unchecked
// The run box is left as the installer offers it. When it starts the
// program, the driver waits for the program's window, titled TITLE, and ends
// it with «Выход», checking that it ends with 0. Exits 0 when all held.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "WindowsUi.h"

using windows_ui::Check;

namespace {

constexpr int kDefaultButton = 1;  // IDOK: Next, I Agree, Install, Finish.

void PrintUtf8(const std::wstring& line) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  std::printf("%s\n", bytes.c_str());
  std::fflush(stdout);
}

// A control's text as the user reads it: without the mnemonic's "&".
std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                      &copied);
  std::wstring shown;
  for (const wchar_t* c = text; *c; ++c)
    if (*c != L'&' || c[1] == L'&') shown += *c;
  return shown;
}

struct TPage {
  std::wstring texts;
  HWND box = nullptr;
};

TPage ReadPage(HWND top) {
  TPage page;
  page.texts = TextOf(top);
  EnumChildWindows(
      top,
      [](HWND child, LPARAM data) -> BOOL {
        auto& page = *reinterpret_cast<TPage*>(data);
        if (!IsWindowVisible(child)) return TRUE;
        const std::wstring text = TextOf(child);
        if (!text.empty()) page.texts += L" | " + text;
        wchar_t kind[32] = {};
        GetClassNameW(child, kind, 32);
        const LONG style = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        if (lstrcmpiW(kind, L"Button") == 0 && (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX))
          page.box = child;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&page));
  return page;
}

// The first visible top-level window titled TITLE, and its process.
HWND FindTitled(const wchar_t* title, DWORD* processId) {
  struct TSearch {
    const wchar_t* title;
    HWND found;
  } search{title, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& search = *reinterpret_cast<TSearch*>(data);
        if (IsWindowVisible(window) && !GetWindow(window, GW_OWNER) && TextOf(window) == search.title) {
          search.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.found) GetWindowThreadProcessId(search.found, processId);
  return search.found;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: installer-driver INSTALLER.exe TITLE\n");
    return 2;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION installer{};
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &installer)) {
    std::fprintf(stderr, "cannot start the installer: error %lu\n", GetLastError());
    return 2;
  }
  CloseHandle(installer.hThread);

  bool runBoxChecked = false;
  // Each page in turn: wait until its default button can be taken, say what
  // the page says, take the button, wait for the page to go.
  for (int pages = 0; pages < 20; ++pages) {
    HWND top = nullptr, button = nullptr;
    const bool ready = windows_ui::WaitFor(installer.hProcess, [&] {
      top = windows_ui::TopWindowOf(installer.dwProcessId);
      button = top ? GetDlgItem(top, kDefaultButton) : nullptr;
      return button && IsWindowVisible(button) && IsWindowEnabled(button);
    });
    if (!ready) break;
    const TPage page = ReadPage(top);
    PrintUtf8(L"page: " + page.texts);
    if (page.box) {
      runBoxChecked = SendMessageW(page.box, BM_GETCHECK, 0, 0) == BST_CHECKED;
      PrintUtf8(L"box: " + TextOf(page.box) + (runBoxChecked ? L" checked" : L" unchecked"));
    }
    PostMessageW(top, WM_COMMAND, MAKEWPARAM(kDefaultButton, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    windows_ui::WaitFor(installer.hProcess, [&] { return ReadPage(top).texts != page.texts; });
  }
  const bool finished = WaitForSingleObject(installer.hProcess, windows_ui::kTimeoutMs) == WAIT_OBJECT_0;
  DWORD exitCode = 1;
  if (!finished) TerminateProcess(installer.hProcess, 1);
  GetExitCodeProcess(installer.hProcess, &exitCode);
  Check(finished && exitCode == 0, "the installer finishes with 0");
  CloseHandle(installer.hProcess);

  if (runBoxChecked) {
    // Started by the installer, not by us: found by its title.
    HWND window = nullptr;
    DWORD processId = 0;
    const ULONGLONG deadline = GetTickCount64() + windows_ui::kTimeoutMs;
    while (!(window = FindTitled(argv[2], &processId)) && GetTickCount64() < deadline) Sleep(50);
    Check(window != nullptr, "the finish page's box starts the program");
    if (window) {
      HANDLE program = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                                   FALSE, processId);
      RECT frame{};
      GetWindowRect(window, &frame);
      windows_ui::EndWithExitButton(program, window, frame.right - frame.left);
      CloseHandle(program);
    }
  }
  return windows_ui::failures == 0 ? 0 : 1;
}
