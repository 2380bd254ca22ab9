// Measures a program's start the way a user sees it: wall time from exec to
// the first frame of its window on screen, and its peak resident memory once
// shown. Runs the candidate and the floor alternately so that both see the
// same machine state, then prints medians and the ratios of the medians, and
// the median of each round's own ratio: on a machine whose load comes and
// goes, a round's two runs see the same load, which the medians of the two
// sides taken apart do not.
//
//   startup_probe RUNS X Y PROGRAM FLOOR
//
// X, Y: a screen point inside both windows that their first frame paints in
// the window colour RGB(157,157,206) and that is black before (Xvfb -br).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

struct TSample {
  double milliseconds;
  double peakKiB;
};

bool ShowsWindowColour(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return ((pixel >> 16) & 0xff) == 157 && ((pixel >> 8) & 0xff) == 157 && (pixel & 0xff) == 206;
}

double PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6);
  return 0;
}

// The previous run's window must be gone, or its pixels would count as ours.
void WaitForBlack(Display* display, int x, int y) {
  while (ShowsWindowColour(display, x, y)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TSample Measure(Display* display, int x, int y, const char* program) {
  WaitForBlack(display, x, y);
  const auto start = TClock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  while (!ShowsWindowColour(display, x, y)) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "%s ended before showing its window\n", program);
      std::exit(1);
    }
    if (TClock::now() - start > std::chrono::seconds(30)) {
      std::fprintf(stderr, "%s showed no window in 30 s\n", program);
      kill(pid, SIGKILL);
      std::exit(1);
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
  // Let it settle: what it allocates right after the first frame counts too.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double peak = PeakResidentKiB(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return {ms, peak};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s RUNS X Y PROGRAM FLOOR\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 1;
  }

  std::vector<double> programMs, programKiB, floorMs, floorKiB;
  Measure(display, x, y, argv[4]);  // warm the file cache for both
  Measure(display, x, y, argv[5]);
  for (int i = 0; i < runs; ++i) {
    TSample p = Measure(display, x, y, argv[4]);
    TSample f = Measure(display, x, y, argv[5]);
    programMs.push_back(p.milliseconds);
    programKiB.push_back(p.peakKiB);
    floorMs.push_back(f.milliseconds);
    floorKiB.push_back(f.peakKiB);
  }
  XCloseDisplay(display);

  const double pMs = Median(programMs), fMs = Median(floorMs);
  const double pKiB = Median(programKiB), fKiB = Median(floorKiB);
  std::vector<double> roundRatios;
  for (std::size_t i = 0; i < programMs.size(); ++i) roundRatios.push_back(programMs[i] / floorMs[i]);
  std::printf("runs each          %d\n", runs);
  std::printf("time to first frame: program %.1f ms, floor %.1f ms, ratio %.3f\n", pMs, fMs, pMs / fMs);
  std::printf("                     median of the rounds' own ratios %.3f\n", Median(roundRatios));
  std::printf("peak resident:       program %.0f KiB, floor %.0f KiB, ratio %.3f\n", pKiB, fKiB, pKiB / fKiB);
  return 0;
}
