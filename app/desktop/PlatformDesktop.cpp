// What Linux and Windows share of the platform layer: both have a taskbar, a
// minimized state and a message loop that a dialog can run one of its own in.
#include "Platform.h"

#include <QCoreApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

void MinimizeWindow(QWidget& window) {
  if (!window.isMinimized()) window.showMinimized();
}

// Stops the loop, leaving the forms to be destroyed with the application;
// quit() would first ask every window to close.
void EndMessageLoop() { QCoreApplication::exit(0); }

void ShowModalBox(std::unique_ptr<QDialog> box, std::function<void()> closed) {
  box->exec();
  closed();
}

int ErrorBoxTextWidth(const QScreen* screen) { return screen ? screen->availableGeometry().width() * 2 / 3 : 640; }
