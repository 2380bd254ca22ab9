#pragma once

#include <QChar>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QObject;
class QScreen;
class QWidget;

// How the program was asked to show its window when started.
enum class TShowState { Normal, Maximized, MinimizedNoActivate };

// Only Windows passes a show state to a starting program; elsewhere Normal.
TShowState StartupShowState();

// The first show of a window, minimized, leaving the foreground to whatever
// has it.
void ShowMinimizedWithoutActivating(QWidget& window);

// Sends the window to the taskbar, or what stands in for it there; nothing
// when it is there already.
void MinimizeWindow(QWidget& window);

// Ends the message loop: the program then ends.
void EndMessageLoop();

// Shows the box as it is set up, modal, and calls closed once the user has
// closed it; the box is gone after that. The desktop waits in a loop of its
// own until then; the browser cannot, so closed comes later, from the loop.
void ShowModalBox(std::unique_ptr<QDialog> box, std::function<void()> closed);

// How wide an error box's text may run on one line, in pixels, before its
// middle gives way to a "…": two thirds of the screen on the desktop. The
// browser's screen is the form, and its box fits the text to it once shown.
int ErrorBoxTextWidth(const QScreen* screen);

// The executable's full path as the system writes it, separators and all.
QString ExecutablePath();

// Whether the character separates folders in ExecutablePath(): "\" (and "/")
// on Windows, "/" elsewhere, where a "\" is part of a file name.
bool IsPathSeparator(QChar c);

// The user's decimal-separator setting, read afresh; empty where it can't be read.
QString UserDecimalPoint();

// Calls changed whenever the system announces changed settings in a way Qt
// does not turn into QEvent::LocaleChange; the watch ends with owner.
void WatchSettingChanges(QObject* owner, std::function<void()> changed);

// Called just before the QApplication is made, by the program alone: where
// Qt then finds no display to show the window on, the program ends with
// status 1 and one line on standard error that says why, naming the variable
// or the display Qt tried, instead of Qt's abort with a core dump and the
// advice to reinstall. Qt chooses its platform as it always does. The line
// starts with program's file name (argv[0]'s).
void ExplainIfNoDisplay(const char* program);

// Fits the application's look to the user's colours where Qt's own choice
// would not follow them, now and whenever they change: on Windows, a
// high-contrast scheme; in the browser, the page's forced colours. Called
// once the application object exists, before any window; nothing elsewhere.
void FollowSystemColours();

// Whether the system forces the user's colours on every window, the
// program's own included: the browser's forced colours. Elsewhere no.
bool SystemColoursForced();

// Starts, beside the application object's own start, what the first text
// laid out will need from the system and is the same for every program: on
// Linux, fontconfig's reading of its configuration and caches. Called once
// the environment holds everything the program sets in it, just before the
// QApplication is made; the application object waits for it once its
// platform is up, before any text. Nothing elsewhere.
void StartLoadingFonts();
