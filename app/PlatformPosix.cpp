#include "Platform.h"

#include <QCoreApplication>
#include <QLocale>

// X11 and Wayland hand a starting program no show command; the window manager
// decides, so the program asks for a normal window.
TShowState StartupShowState() { return TShowState::Normal; }

QString ExecutablePath() { return QCoreApplication::applicationFilePath(); }

bool IsPathSeparator(QChar c) { return c == u'/'; }

QString UserDecimalPoint() { return QLocale::system().decimalPoint(); }

// The locale comes from the environment, which does not change under a
// running program; Qt's LocaleChange is all there is to follow.
void WatchSettingChanges(QObject*, std::function<void()>) {}
