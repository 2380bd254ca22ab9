#include "Platform.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QStyle>
#include <QWidget>

#include <windows.h>

#include <utility>
#include <vector>

namespace {

// Sees every message Qt's windows receive. Windows announces changed settings
// by sending WM_SETTINGCHANGE (the same number as WM_WININICHANGE) to every
// top-level window; Qt 6 keeps that to itself.
class TSettingWatch : public QObject, public QAbstractNativeEventFilter {
public:
  TSettingWatch(QObject* owner, std::function<void()> changed)
      : QObject(owner), changed_(std::move(changed)) {
    QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
  }
  ~TSettingWatch() override {
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
      dispatcher->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType == "windows_generic_MSG" && static_cast<MSG*>(message)->message == WM_SETTINGCHANGE)
      changed_();
    return false;  // Qt goes on with it too
  }

private:
  std::function<void()> changed_;
};

// Under a high-contrast scheme Windows draws the controls in the scheme's
// colours, not in its visual style's pictures. Qt's windowsvista style goes
// on drawing the style's light boxes and buttons with the scheme's text
// colour in them: white on white under a white-on-black scheme, wherever the
// visual style stays on (as Wine's does). Wine never reports high contrast,
// so a scheme whose text is lighter than its windows counts as one too;
// Windows' own dark mode leaves these colours dark on light.
bool UnderHighContrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
      (contrast.dwFlags & HCF_HIGHCONTRASTON))
    return true;
  const auto lightness = [](int index) {
    const COLORREF colour = GetSysColor(index);
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)).lightness();
  };
  return lightness(COLOR_WINDOWTEXT) > lightness(COLOR_WINDOW) || lightness(COLOR_BTNTEXT) > lightness(COLOR_BTNFACE);
}

// The visual style Qt chose, while the plain Windows style, which paints
// with the system colours alone, stands in for it.
QString& SetAsideStyle() {
  static QString style;
  return style;
}

void FitStyleToColours() {
  QString& setAside = SetAsideStyle();
  const QString current = QApplication::style()->name();
  if (UnderHighContrast()) {
    if (current.compare(u"windowsvista", Qt::CaseInsensitive) == 0) {
      setAside = current;
      QApplication::setStyle(QStringLiteral("Windows"));
    }
  } else if (!setAside.isEmpty()) {
    QApplication::setStyle(setAside);
    setAside.clear();
  }
}

// Windows sends WM_SYSCOLORCHANGE to every top-level window when a scheme's
// colours change, and WM_SETTINGCHANGE when high contrast goes on or off.
// Qt reads its palette afresh on the same message: the style follows once
// it has.
class TColourWatch : public QObject, public QAbstractNativeEventFilter {
public:
  explicit TColourWatch(QObject* owner) : QObject(owner) {
    QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
  }
  ~TColourWatch() override {
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "windows_generic_MSG") return false;
    const MSG& msg = *static_cast<MSG*>(message);
    if (msg.message == WM_SYSCOLORCHANGE || (msg.message == WM_SETTINGCHANGE && msg.wParam == SPI_SETHIGHCONTRAST))
      QMetaObject::invokeMethod(this, FitStyleToColours, Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

void FollowSystemColours() {
  FitStyleToColours();
  new TColourWatch(qApp);
}

// A high-contrast scheme colours the controls; the program's own colours
// stay, as Windows leaves them to a program.
bool SystemColoursForced() { return false; }

TShowState StartupShowState() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return TShowState::Normal;
  switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED: return TShowState::Maximized;
    case SW_SHOWMINNOACTIVE: return TShowState::MinimizedNoActivate;
    default: return TShowState::Normal;
  }
}

// Qt shows a minimized window that was not yet visible with
// SW_SHOWMINNOACTIVE by itself; told not to activate, it would use
// SW_SHOWNOACTIVATE instead, which shows it normal.
void ShowMinimizedWithoutActivating(QWidget& window) { window.showMinimized(); }

// Qt's applicationFilePath() turns "\" into "/"; the title wants the path as
// Windows writes it.
QString ExecutablePath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return QString();
    if (length < path.size()) return QString::fromWCharArray(path.data(), length);
    path.resize(path.size() * 2);  // cut short: a long path
  }
}

bool IsPathSeparator(QChar c) { return c == u'\\' || c == u'/'; }

// From Windows itself: QLocale::system() keeps its first reading for the
// whole run.
QString UserDecimalPoint() {
  wchar_t separator[LOCALE_NAME_MAX_LENGTH];
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                                     LOCALE_NAME_MAX_LENGTH);
  return length > 1 ? QString::fromWCharArray(separator, length - 1) : QString();
}

void WatchSettingChanges(QObject* owner, std::function<void()> changed) {
  new TSettingWatch(owner, std::move(changed));
}

// Windows reads its fonts as the first text needs them.
void StartLoadingFonts() {}

// Windows always has its display.
void ExplainIfNoDisplay(const char*) {}
