// Reports the title the program takes from its file name, as the window
// system and an error box see it. CTest runs renamed copies of it.
#include <QTimer>
#include <QWindow>

#include <cstdio>

#include "Application.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  Application->Initialize();
  Application->CreateForm(Form1);

  QString errorCaption;
  Application->MessageShown = [&](const QString& caption, const QString&) { errorCaption = caption; };
  // The boxes hold their own names at start: a solve fails and shows its box.
  QTimer::singleShot(0, [&] {
    Form1->ui.Button1->click();
    QCoreApplication::sendPostedEvents();  // the click's handler
    std::printf("title: %s\nwindow title: %s\nerror box caption: %s\nform caption: %s\n",
                qUtf8Printable(Application->Title()), qUtf8Printable(Form1->windowHandle()->title()),
                qUtf8Printable(errorCaption), qUtf8Printable(Form1->Caption()));
    Application->Terminate();
  });
  Application->Run();
  return 0;
}
