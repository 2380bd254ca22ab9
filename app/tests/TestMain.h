#pragma once

#include <QTest>

#include "Application.h"

// Like QTEST_MAIN, but the application object is the program's own, so that
// events, errors and settings take the program's paths.
#define SOLVE3_TEST_MAIN(TestClass)              \
  int main(int argc, char* argv[]) {             \
    TApplication application(argc, argv);        \
    application.Initialize();                    \
    TestClass test;                              \
    return QTest::qExec(&test, argc, argv);      \
  }
