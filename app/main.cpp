/*
 * Exits with 1 if NoDisplayMessage returns text, before any application object exists; otherwise
 * creates the application, then Form1, then runs.
 */
#include <cstdio>
#include <string>

#include "Application.h"
#include "Platform.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  if (const std::string message = NoDisplayMessage(argc, argv); !message.empty()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  TApplication application(argc, argv);
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
