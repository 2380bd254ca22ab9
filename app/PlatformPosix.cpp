#include "Platform.h"

#include <QCoreApplication>
#include <QLocale>
#include <QWidget>

// X11 and Wayland hand a starting program no show command; the window manager
// decides, so the program asks for a normal window.
TShowState StartupShowState() { return TShowState::Normal; }

// The window manager would activate a minimized window it maps, unless told
// not to.
void ShowMinimizedWithoutActivating(QWidget& window) {
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  window.showMinimized();
  // Only the first show; a restore activates as usual.
  window.setAttribute(Qt::WA_ShowWithoutActivating, false);
}

QString ExecutablePath() { return QCoreApplication::applicationFilePath(); }

bool IsPathSeparator(QChar c) { return c == u'/'; }

QString UserDecimalPoint() { return QLocale::system().decimalPoint(); }

// The locale comes from the environment, which does not change under a
// running program; Qt's LocaleChange is all there is to follow.
void WatchSettingChanges(QObject*, std::function<void()>) {}
