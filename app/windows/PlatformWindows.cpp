#include "Platform.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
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

}  // namespace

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
