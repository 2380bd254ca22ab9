// Reads the program from outside its process, as a Windows screen reader
// does, through UI Automation's client (CUIAutomation), and drives it from
// the keyboard:   uia_client PROGRAM.exe
// It starts the program, checks the window, the grid of boxes in its group,
// the buttons and the determinant boxes by name and place, follows the focus
// round the form with Tab and back with Shift+Tab, types the worked example
// and reads the results, opens the error box and closes it with Enter, then
// ends the program with «Выход». What the client's UI Automation leaves
// unimplemented is printed as "note:" lines and counted as nothing.
// Exits 0 when all held, 1 otherwise, 77 where there is no UI Automation
// client to use (Wine before 9).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "UiAutomation.h"
#include "WindowsUi.h"

namespace {

using windows_ui::Check;

// UI Automation calls cross into the program's process and, under Wine,
// through its event thread: slower than the window checks' 30 s allow on two
// busy cores.
constexpr DWORD kUiaTimeoutMs = 90000;

template <typename Condition>
bool WaitLong(HANDLE process, Condition condition) {
  return windows_ui::WaitFor(process, condition, kUiaTimeoutMs);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

void Check(bool held, const std::wstring& what) { windows_ui::Check(held, Utf8(what).c_str()); }

void Note(const std::string& what) {
  std::printf("note: %s\n", what.c_str());
  std::fflush(stdout);
}

std::string Hex(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
  return text;
}

// Holds one reference and gives it back.
template <typename T>
class TRef {
public:
  TRef() = default;
  TRef(const TRef& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  TRef& operator=(TRef other) {
    std::swap(p_, other.p_);
    return *this;
  }
  ~TRef() {
    if (p_) p_->Release();
  }
  T** Out() {
    *this = TRef();
    return &p_;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

private:
  T* p_ = nullptr;
};

using TElement = TRef<uia::IElement>;

// GetCurrentPropertyValue is a stub in Wine; the Ex form is not.
HRESULT Property(uia::IElement* element, int property, VARIANT& value) {
  VariantInit(&value);
  return element ? element->GetCurrentPropertyValueEx(property, FALSE, &value) : E_POINTER;
}

std::wstring Text(uia::IElement* element, int property) {
  VARIANT value;
  std::wstring text;
  if (SUCCEEDED(Property(element, property, value)) && value.vt == VT_BSTR && value.bstrVal)
    text.assign(value.bstrVal, SysStringLen(value.bstrVal));
  VariantClear(&value);
  return text;
}

std::wstring Name(uia::IElement* element) { return Text(element, uia::kNameProperty); }

int ControlType(uia::IElement* element) {
  VARIANT value;
  const int type = SUCCEEDED(Property(element, uia::kControlTypeProperty, value)) && value.vt == VT_I4
                       ? value.lVal
                       : 0;
  VariantClear(&value);
  return type;
}

bool Flag(uia::IElement* element, int property) {
  VARIANT value;
  const bool set = SUCCEEDED(Property(element, property, value)) && value.vt == VT_BOOL &&
                   value.boolVal == VARIANT_TRUE;
  VariantClear(&value);
  return set;
}

// What the focus-changed events named, in the order they came; they come on
// UI Automation's own thread.
struct TFocus {
  std::wstring name;
  int type;
};

class TFocusRecorder : public uia::IFocusChangedEventHandler {
public:
  TFocusRecorder() { InitializeCriticalSection(&lock_); }
  ~TFocusRecorder() { DeleteCriticalSection(&lock_); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == uia::kIFocusChangedEventHandler) {
      *object = static_cast<uia::IFocusChangedEventHandler*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  // Lives on main's stack: the count only keeps COM's bookkeeping honest.
  ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&references_); }

  HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(uia::IElement* sender) override {
    TFocus focus{Name(sender), ControlType(sender)};
    EnterCriticalSection(&lock_);
    events_.push_back(focus);
    LeaveCriticalSection(&lock_);
    return S_OK;
  }

  std::vector<TFocus> Events() {
    EnterCriticalSection(&lock_);
    std::vector<TFocus> events = events_;
    LeaveCriticalSection(&lock_);
    return events;
  }

private:
  CRITICAL_SECTION lock_;
  LONG references_ = 1;
  std::vector<TFocus> events_;
};

void SendKeys(std::vector<INPUT> inputs) { SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

void Press(WORD key, bool shift = false) {
  std::vector<INPUT> inputs;
  if (shift) inputs.push_back(KeyInput(VK_SHIFT, false));
  inputs.push_back(KeyInput(key, false));
  inputs.push_back(KeyInput(key, true));
  if (shift) inputs.push_back(KeyInput(VK_SHIFT, true));
  SendKeys(inputs);
}

// Digits, a minus and Latin letters, as the keys that type them.
void Type(const std::wstring& text) {
  for (wchar_t c : text) Press(c == L'-' ? VK_OEM_MINUS : static_cast<WORD>(towupper(c)));
}

// The process's visible top-level windows but the form: its message box.
HWND BoxOf(DWORD processId, HWND form) {
  struct TSearch {
    DWORD processId;
    HWND form, found;
  } search{processId, form, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& search = *reinterpret_cast<TSearch*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == search.processId && window != search.form && IsWindowVisible(window)) {
          search.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<TElement> Elements(uia::IElementArray* array) {
  std::vector<TElement> elements;
  int length = 0;
  if (!array || FAILED(array->get_Length(&length))) return elements;
  for (int i = 0; i < length; ++i) {
    TElement element;
    if (SUCCEEDED(array->GetElement(i, element.Out())) && element) elements.push_back(element);
  }
  return elements;
}

std::vector<TElement> Children(uia::ITreeWalker* walker, uia::IElement* parent) {
  std::vector<TElement> children;
  TElement child;
  walker->GetFirstChildElement(parent, child.Out());
  while (child) {
    children.push_back(child);
    TElement next;
    walker->GetNextSiblingElement(child.get(), next.Out());
    child = next;
  }
  return children;
}

// A label and the box it names share the name: the control type tells them
// apart.
TElement Named(const std::vector<TElement>& elements, const std::wstring& name, int type) {
  for (const TElement& element : elements)
    if (Name(element.get()) == name && ControlType(element.get()) == type) return element;
  return TElement();
}

struct TCell {
  const wchar_t *name, *description;
};

// The grid in the order of its group and of Tab: down each column, then the
// right-hand sides.
constexpr TCell kCells[] = {
    {L"a11", L"строка 1, столбец 1"}, {L"a21", L"строка 2, столбец 1"}, {L"a31", L"строка 3, столбец 1"},
    {L"a12", L"строка 1, столбец 2"}, {L"a22", L"строка 2, столбец 2"}, {L"a32", L"строка 3, столбец 2"},
    {L"a13", L"строка 1, столбец 3"}, {L"a23", L"строка 2, столбец 3"}, {L"a33", L"строка 3, столбец 3"},
    {L"b1", L"правая часть, строка 1"}, {L"b2", L"правая часть, строка 2"}, {L"b3", L"правая часть, строка 3"},
};

const wchar_t* const kSolve = L"Решить Крамером";
const wchar_t* const kDeterminants[] = {L"Дельта =", L"Дельта X1 =", L"Дельта X2=", L"Дельта X3="};
const wchar_t* const kExit = L"Выход";
const wchar_t* const kMinimize = L"Минимизировать";

std::vector<std::wstring> TabOrder() {
  std::vector<std::wstring> order;
  for (const TCell& cell : kCells) order.push_back(cell.name);
  order.push_back(kSolve);
  for (const wchar_t* name : kDeterminants) order.push_back(name);
  order.push_back(kExit);
  order.push_back(kMinimize);
  return order;
}

// 2x1 + x2 − x3 = 8, −3x1 − x2 + 2x3 = −11, −2x1 + x2 + 2x3 = −3, in the
// order of the cells.
const wchar_t* const kExample[] = {L"2", L"-3", L"-2", L"1", L"-1", L"1", L"-1", L"2", L"2", L"8", L"-11", L"-3"};

class TSession {
public:
  TSession(uia::IAutomation* automation, HANDLE process, HWND form, TFocusRecorder& focus)
      : automation_(automation), process_(process), form_(form), focus_(focus) {}

  // Presses the key and waits for the focus to be reported on the control
  // named, in one event: a second for the same move would come in before the
  // next key's and be counted there. Where the last step's events are not
  // known to be all in, the key's are not counted.
  bool Move(WORD key, bool shift, const std::wstring& to, bool counted = true) {
    const size_t before = focus_.Events().size();
    Press(key, shift);
    const bool reached = WaitLong(process_, [&] {
      const std::vector<TFocus> events = focus_.Events();
      return events.size() > before && events.back().name == to;
    });
    const size_t count = focus_.Events().size() - before;
    if (!counted) return reached;
    Check(reached && count == 1, std::wstring(shift ? L"Shift+" : L"") + (key == VK_TAB ? L"Tab" : L"a key") +
                                     L": one focus-changed event, for «" + to + L"»" +
                                     (count == 1 ? L"" : L" (" + std::to_wstring(count) + L" events)"));
    return reached;
  }

  // Whether an event from the one numbered first on names the control.
  bool WaitForEvent(size_t first, const std::wstring& name) {
    return WaitLong(process_, [&] {
      const std::vector<TFocus> events = focus_.Events();
      for (size_t i = first; i < events.size(); ++i)
        if (events[i].name == name) return true;
      return false;
    });
  }

  // The events from the one numbered first on, as "name, name, ...".
  std::wstring EventsSince(size_t first) const {
    std::wstring list;
    const std::vector<TFocus> events = focus_.Events();
    for (size_t i = first; i < events.size(); ++i)
      list += (list.empty() ? L"" : L", ") + events[i].name + (events[i].type == uia::kWindow ? L" (window)" : L"");
    return list;
  }

  uia::IAutomation* automation_;
  HANDLE process_;
  HWND form_;
  TFocusRecorder& focus_;
};

void NoteStubs(uia::IAutomation* automation, uia::IElement* window, uia::IElement* box) {
  VARIANT value;
  VariantInit(&value);
  Note("GetCurrentPropertyValue(Name) returns " + Hex(window->GetCurrentPropertyValue(uia::kNameProperty, &value)));
  VariantClear(&value);
  Note("GetCurrentPropertyValueEx(Value.Value) of a11 returns " +
       Hex(Property(box, uia::kValueValueProperty, value)));
  VariantClear(&value);
  Note("GetCurrentPropertyValueEx(LegacyIAccessible.Name) of a11 returns " +
       Hex(Property(box, uia::kLegacyNameProperty, value)));
  VariantClear(&value);
  TRef<IUnknown> pattern;
  Note("GetCurrentPattern(Value) of a11 returns " + Hex(box->GetCurrentPattern(uia::kValuePattern, pattern.Out())));
  Note("GetCurrentPattern(LegacyIAccessible) of a11 returns " +
       Hex(box->GetCurrentPattern(uia::kLegacyIAccessiblePattern, pattern.Out())));
  TRef<uia::ITreeWalker> walker;
  Note("ControlViewWalker returns " + Hex(automation->get_ControlViewWalker(walker.Out())));
  Note("RawViewWalker returns " + Hex(automation->get_RawViewWalker(walker.Out())));
  Note("ContentViewWalker returns " + Hex(automation->get_ContentViewWalker(walker.Out())));
  static TFocusRecorder unused;
  int properties[] = {uia::kNameProperty};
  Note("AddPropertyChangedEventHandlerNativeArray returns " +
       Hex(automation->AddPropertyChangedEventHandlerNativeArray(window, uia::TreeScopeDescendants, nullptr,
                                                                 &unused, properties, 1)));
  TElement focused;
  const HRESULT result = automation->GetFocusedElement(focused.Out());
  Note("GetFocusedElement returns " + Hex(result) + ", «" + Utf8(Name(focused.get())) + "», control type " +
       std::to_string(ControlType(focused.get())));
}

// The window, its group of boxes, the buttons, the determinant boxes and the
// unknowns, read at start.
void CheckTree(uia::IAutomation* automation, uia::IElement* window, uia::ICondition* all) {
  Check(Name(window) == L"Solve3", L"the window is named «Solve3»");
  Check(ControlType(window) == uia::kWindow, "the window is a window");

  TRef<uia::ITreeWalker> walker;
  if (FAILED(automation->CreateTreeWalker(all, walker.Out())) || !walker) {
    Check(false, "a tree walker on a true condition");
    return;
  }
  const std::vector<TElement> children = Children(walker.get(), window);
  std::wstring seen;
  for (const TElement& child : children)
    seen += (seen.empty() ? L"" : L", ") + Name(child.get()) + L" (" + std::to_wstring(ControlType(child.get())) + L")";
  std::printf("the window's children: %s\n", Utf8(seen).c_str());
  const std::wstring heading = L"Впишите соответствующую системе матрицу";
  TElement group = Named(children, heading, uia::kGroup);
  Check(bool(group), L"a child of the window is a group named «" + heading + L"»");
  const std::vector<TElement> cells = group ? Children(walker.get(), group.get()) : std::vector<TElement>();
  Check(cells.size() == std::size(kCells), L"the group holds the twelve boxes (" + std::to_wstring(cells.size()) + L")");
  for (size_t i = 0; i < std::size(kCells) && i < cells.size(); ++i) {
    uia::IElement* cell = cells[i].get();
    const std::wstring name = Name(cell), description = Text(cell, uia::kFullDescriptionProperty);
    Check(name == kCells[i].name && ControlType(cell) == uia::kEdit &&
              description == kCells[i].description,
          L"box " + std::to_wstring(i + 1) + L" of the group: an edit named «" + name + L"», described as «" +
              description + L"»");
  }

  TRef<uia::IElementArray> found;
  window->FindAll(uia::TreeScopeDescendants, all, found.Out());
  const std::vector<TElement> descendants = Elements(found.get());
  for (const wchar_t* name : {kSolve, kExit, kMinimize}) {
    TElement button = Named(descendants, name, uia::kButton);
    Check(bool(button), std::wstring(L"a button named «") + name + L"»");
  }
  for (const wchar_t* name : kDeterminants) {
    TElement box = Named(children, name, uia::kEdit);
    Check(bool(box),
          std::wstring(L"a determinant box of the window, named by its label «") + name + L"»");
  }
  for (const wchar_t* name : {L"X1", L"X2", L"X3"}) {
    TElement unknown = Named(children, name, uia::kText);
    Check(bool(unknown), std::wstring(L"a text named «") + name + L"»");
  }
}

// Solves the worked example from the keyboard and waits for the unknowns'
// names to show their values. Starts with the focus on a11, ends with it on
// the solve button.
void SolveTheExample(TSession& session, uia::IElement* window, uia::ICondition* all) {
  const struct {
    const wchar_t *start, *solved;
  } unknowns[] = {{L"X1", L"X1=2"}, {L"X2", L"X2=3"}, {L"X3", L"X3=-1"}};
  // Found by their names before the solve changes them.
  TRef<uia::ITreeWalker> walker;
  session.automation_->CreateTreeWalker(all, walker.Out());
  const std::vector<TElement> children = walker ? Children(walker.get(), window) : std::vector<TElement>();
  std::vector<TElement> texts;
  for (const auto& unknown : unknowns) texts.push_back(Named(children, unknown.start, uia::kText));

  for (size_t i = 0; i < std::size(kCells); ++i) {
    Type(kExample[i]);
    const std::wstring next = i + 1 < std::size(kCells) ? kCells[i + 1].name : kSolve;
    if (!session.Move(VK_TAB, false, next)) return;
  }
  Press(VK_SPACE);

  for (size_t i = 0; i < std::size(unknowns); ++i) {
    uia::IElement* text = texts[i].get();
    const bool shown = text && WaitLong(session.process_, [&] { return Name(text) == unknowns[i].solved; });
    Check(shown, std::wstring(L"after the solve, the text «") + unknowns[i].start + L"» is named «" +
                     unknowns[i].solved + L"»" + (shown ? L"" : L" (it is «" + Name(text) + L"»)"));
  }
}

// b3 made wrong, then solved: the box comes up as a dialog with the message
// and OK; Enter closes it and the focus is back on the solve button.
void CheckErrorBox(TSession& session) {
  if (!session.Move(VK_TAB, true, L"b3")) return;
  Type(L"x");
  if (!session.Move(VK_TAB, false, kSolve)) return;

  const size_t before = session.focus_.Events().size();
  Press(VK_SPACE);
  HWND box = nullptr;
  const bool opened = WaitLong(session.process_, [&] {
    return (box = BoxOf(GetProcessId(session.process_), session.form_)) != nullptr;
  });
  Check(opened, "Space on the solve button opens the error box");
  if (!opened) return;

  TElement dialog;
  session.automation_->ElementFromHandle(box, dialog.Out());
  Check(dialog && ControlType(dialog.get()) == uia::kWindow && Flag(dialog.get(), uia::kIsDialogProperty),
        "the box is a window, and a dialog");
  Check(Name(dialog.get()) == L"Solve3", L"the box is named «Solve3», its caption");
  TRef<uia::ICondition> all;
  session.automation_->CreateTrueCondition(all.Out());
  TRef<uia::IElementArray> found;
  if (dialog) dialog->FindAll(uia::TreeScopeDescendants, all.get(), found.Out());
  const std::vector<TElement> parts = Elements(found.get());
  const std::wstring message = L"'x' is not a valid integer value.";
  TElement text = Named(parts, message, uia::kText);
  Check(bool(text), L"the box holds the text «" + message + L"»");
  TElement ok = Named(parts, L"OK", uia::kButton);
  Check(bool(ok), "the box holds a button «OK»");
  Check(session.WaitForEvent(before, L"OK"), "the focus is reported on «OK»");

  const size_t open = session.focus_.Events().size();
  Press(VK_RETURN);
  Check(WaitLong(session.process_, [&] { return !BoxOf(GetProcessId(session.process_), session.form_); }),
        "Enter closes the box");
  Check(session.WaitForEvent(open, kSolve), L"then the focus is reported on «Решить Крамером»");
  // The next Tab's event is the mark up to which every event of the box has
  // come: an event for a window there would leave a screen reader on the
  // window rather than on the control.
  Check(session.Move(VK_TAB, false, kDeterminants[0], false), L"Tab: then a focus-changed event for «Дельта =»");
  const std::wstring events = session.EventsSince(before);
  std::printf("focus events from the solve to the Tab after the box: %s\n", Utf8(events).c_str());
  bool onControls = true;
  for (const TFocus& focus : session.focus_.Events())
    if (focus.type == uia::kWindow) onControls = false;
  Check(onControls, "every focus event of the session names a control, none a window");
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: uia_client PROGRAM.exe\n");
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 2;
  TRef<uia::IAutomation> automation;
  const HRESULT created = CoCreateInstance(uia::kCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, uia::kIUIAutomation,
                                           reinterpret_cast<void**>(automation.Out()));
  if (FAILED(created) || !automation) {
    std::printf("skipped: no UI Automation client here (CoCreateInstance(CUIAutomation) returns %s)\n",
                Hex(created).c_str());
    CoUninitialize();
    return 77;
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    std::fprintf(stderr, "cannot start %ls: error %lu\n", argv[1], GetLastError());
    return 2;
  }
  CloseHandle(started.hThread);
  HANDLE process = started.hProcess;

  HWND form = nullptr;
  const bool appeared = windows_ui::WaitFor(process, [&] {
    return (form = windows_ui::TopWindowOf(started.dwProcessId)) != nullptr && GetForegroundWindow() == form;
  });
  Check(appeared, "the program shows its window in the foreground");

  TFocusRecorder focus;
  {
    TElement window;
    TRef<uia::ICondition> all;
    if (appeared) {
      automation->ElementFromHandle(form, window.Out());
      automation->CreateTrueCondition(all.Out());
    }
    Check(bool(window) && bool(all), "UI Automation gives the window's element");
    if (window && all) {
      CheckTree(automation.get(), window.get(), all.get());

      TRef<uia::IElementArray> found;
      window->FindAll(uia::TreeScopeDescendants, all.get(), found.Out());
      TElement a11 = Named(Elements(found.get()), L"a11", uia::kEdit);
      Check(WaitLong(process, [&] { return Flag(a11.get(), uia::kHasKeyboardFocusProperty); }),
            "a11 has the keyboard focus at start");
      Check(SUCCEEDED(automation->AddFocusChangedEventHandler(nullptr, &focus)),
            "a focus-changed event handler is taken");

      TSession session(automation.get(), process, form, focus);
      const std::vector<std::wstring> order = TabOrder();
      bool round = true;
      for (size_t i = 1; i <= order.size() && round; ++i) round = session.Move(VK_TAB, false, order[i % order.size()]);
      for (size_t i = order.size(); i-- > 0 && round;) round = session.Move(VK_TAB, true, order[i]);
      if (round) SolveTheExample(session, window.get(), all.get());
      if (round) CheckErrorBox(session);

      if (a11) NoteStubs(automation.get(), window.get(), a11.get());
      automation->RemoveAllEventHandlers();
    }
  }

  if (appeared)
    windows_ui::EndWithExitButton(process, form, 442);
  else
    TerminateProcess(process, 1);
  CloseHandle(process);
  automation = TRef<uia::IAutomation>();
  CoUninitialize();
  std::printf("%d passed, %d failed\n", windows_ui::passes, windows_ui::failures);
  return windows_ui::failures == 0 ? 0 : 1;
}
