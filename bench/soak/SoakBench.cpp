// Soak: 100 000 solves through the solve button in one process, a mix of
// solvable, mistyped and singular systems, with the error display captured.
// Prints how much resident memory grew after warm-up, and fails past 1 MiB;
// run it in the sanitized build too, where LeakSanitizer checks what is left
// at exit.
//
//   soak_bench [SOLVES]
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Application.h"
#include "Unit1.h"

namespace {

// AddressSanitizer holds freed memory back in quarantine, so resident memory
// grows there by design; that build is run for what LeakSanitizer finds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryCounts = false;
#else
constexpr bool kResidentMemoryCounts = true;
#endif

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// a11 a12 a13 a21 a22 a23 a31 a32 a33 b1 b2 b3, one system of each kind that
// a user meets, the solvable ones with texts that vary in length.
using TSystem = std::array<const char*, 12>;
constexpr std::array<TSystem, 6> kSystems{{
    {"2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3"},
    {"2000", "0", "0", "0", "2000", "0", "0", "0", "2000", "1", "1", "1"},
    {"$7FFFFFFF", "3", "-2147483648", "17", "x11", "-5", "1", "0X1f", "9", "1", "2", "3"},
    {"1", "2", "3", "2", "4", "6", "1", "1", "1", "1", "3", "1"},        // division by zero
    {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"},        // invalid operation
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "1,5"},    // not an integer
}};

struct TCounts {
  long results = 0;
  long errors = 0;
};

void Solve(TForm1& form, const TSystem& system, TCounts& counts) {
  auto& ui = form.ui;
  const std::array<TEdit*, 12> boxes{ui.a11, ui.a12, ui.a13, ui.a21, ui.a22, ui.a23,
                                     ui.a31, ui.a32, ui.a33, ui.b1,  ui.b2,  ui.b3};
  for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->setText(QString::fromLatin1(system[i]));
  const QString before = ui.X1->Caption();
  // A real click, so that an error takes the program's own path to the display.
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCoreApplication::processEvents();  // the click's handler runs from the event loop
  if (ui.X1->Caption() != before) ++counts.results;
}

}  // namespace

int main(int argc, char* argv[]) {
  const long solves = argc > 1 ? std::atol(argv[1]) : 100000;
  TApplication application(argc, argv);
  application.Initialize();
  TCounts counts;
  application.MessageShown = [&counts](const QString&, const QString&) { ++counts.errors; };
  application.CreateForm(Form1);
  Form1->show();

  // Warm-up first: fonts, glyph caches and the like settle in the first rounds.
  for (long i = 0; i < 1000; ++i) Solve(*Form1, kSystems[i % kSystems.size()], counts);
  QCoreApplication::processEvents();
  const long startKiB = ResidentKiB();
  counts = {};
  for (long i = 0; i < solves; ++i) {
    Solve(*Form1, kSystems[i % kSystems.size()], counts);
  }
  QCoreApplication::processEvents();
  const long endKiB = ResidentKiB();

  std::printf("solves %ld: %ld with results, %ld errors shown\n", solves, counts.results, counts.errors);
  std::printf("resident after warm-up %ld KiB, at the end %ld KiB, growth %ld KiB\n", startKiB,
              endKiB, endKiB - startKiB);
  // Three systems in six solve and three fail, every round: a solve that
  // went missing or an error that was not shown would break the count.
  const long solvable = solves / 6 * 3 + std::min(solves % 6, 3L);
  const bool countsRight = counts.results == solvable && counts.errors == solves - solvable;
  if (!countsRight) std::printf("expected %ld with results\n", solvable);
  const bool memoryRight = !kResidentMemoryCounts || endKiB - startKiB < 1024;
  if (!kResidentMemoryCounts) std::printf("(growth not judged: AddressSanitizer's quarantine)\n");
  return countsRight && memoryRight ? 0 : 1;
}
