/*
 * Calls ExplainIfNoDisplay before TApplication is constructed, then creates the form and runs the
 * loop.
 */
#include "Application.h"
#include "Platform.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  ExplainIfNoDisplay(argc > 0 ? argv[0] : nullptr);
  TApplication application(argc, argv);
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
