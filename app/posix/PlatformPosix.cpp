#include "Platform.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLatin1StringView>
#include <QLocale>
#include <QString>
#include <QWidget>
#include <private/qcoreapplication_p.h>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// The desktop's style brings its palette, high-contrast ones included, and
// draws with it.
void FollowSystemColours() {}

bool SystemColoursForced() { return false; }

namespace {

// fontconfig's first call reads its configuration, dozens of files, and the
// caches of every font folder: 4 ms that no text can be laid out before, and
// that the floor of any Qt program pays after its 11 ms of connecting to the
// display. Read on a thread of its own, it is done by the time Qt asks.
// FcInit is safe to call from any thread; Qt's own call then finds the
// configuration loaded. Joined once Qt has its platform, which it needs
// before it can look at a font, so the helper never meets Qt's font
// database.
std::thread fontLoading;

// The helper reads the environment and the locale, which nothing may change
// under it. Qt sets the locale from the environment as it starts, once a
// process: done now, before the helper exists, Qt's start leaves it be. The
// one variable Qt's X11 platform takes out of the environment as it starts,
// the launcher's start-up notice, is taken out here and handed to Qt once it
// is up.
std::optional<std::string> startupId;

void TakeStartupId() {
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) {
    startupId = id;
    unsetenv("DESKTOP_STARTUP_ID");
  }
}

// Qt's X11 platform tells the launcher that the program has started when its
// window shows; any other platform gets the variable back.
void HandOverStartupId() {
  if (!startupId) return;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  // Qt hands its functions out untyped; void (*)() is the type any function
  // pointer passes through.
  auto setStartupId = reinterpret_cast<void (*)(const char*)>(reinterpret_cast<void (*)()>(
      native ? native->nativeResourceFunctionForIntegration("setstartupid") : nullptr));
  if (setStartupId)
    setStartupId(startupId->c_str());
  else
    setenv("DESKTOP_STARTUP_ID", startupId->c_str(), 1);
  startupId.reset();
}

// At exit, should no application object have come to join it.
struct TFontLoadingJoin {
  ~TFontLoadingJoin() {
    if (fontLoading.joinable()) fontLoading.join();
  }
} fontLoadingJoin;

// One line of what was written to standard error: a refusing X server's
// reason ends with a newline, and libxcb adds another.
// "No protocol specified\n\n" gives "No protocol specified".
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The compositor Qt's Wayland plugin connects to, and where its name comes
// from: "wayland-0 (WAYLAND_DISPLAY is not set)", libwayland's default.
std::string WaylandDisplay() {
  if (std::getenv("WAYLAND_SOCKET")) return "the socket in WAYLAND_SOCKET";
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? std::string(name) + " (WAYLAND_DISPLAY)" : "wayland-0 (WAYLAND_DISPLAY is not set)";
}

// Qt's xcb plugin names the display it could not connect to, "" for none:
// from -display, else DISPLAY.
std::string XProblem(const std::string& display) {
  if (display.empty()) return "DISPLAY is not set";
  const char* variable = std::getenv("DISPLAY");
  return "cannot connect to the X server at " + display + (variable && display == variable ? " (DISPLAY)" : " (-display)");
}

// Why the program cannot show its window, as Qt tries one platform after
// another: kept from what Qt says as it starts, until it has found a
// platform or given up. Qt's last word then is a fatal error, which aborts,
// with a core dump and the advice to reinstall; the program ends instead,
// with one line and status 1.
struct TPlatformStart {
  bool watching = false;
  std::string program;
  QtMessageHandler qtHandler = nullptr;
  // libxcb writes a refusing X server's reason straight to standard error,
  // past any message handler, and libwayland its own errors: while Qt
  // starts, standard error goes to a file of the program's, read into the
  // line, or passed on once Qt has its platform. (A crash inside Qt's start
  // takes what it wrote there with it.)
  int stderrCopy = -1;
  int held = -1;
  off_t heldRead = 0;
  // Passed on to Qt's handler, in turn, once Qt has its platform.
  struct TSaid {
    std::string writtenBefore;
    QtMsgType type;
    std::string category;
    QString text;
  };
  std::vector<TSaid> said;
  std::string unclaimed;
  // What Qt's xcb plugin said it could not connect to, if it said.
  std::optional<std::string> xDisplay;
  std::vector<std::string> problems;
} platformStart;

std::string NewlyWritten() {
  std::string text;
  if (platformStart.held < 0) return text;
  char buffer[512];
  for (ssize_t count; (count = pread(platformStart.held, buffer, sizeof buffer, platformStart.heldRead)) > 0;) {
    text.append(buffer, count);
    platformStart.heldRead += count;
  }
  return text;
}

// What was written since the last look, for the real standard error.
std::string ReleaseStderr() {
  std::string text = NewlyWritten();
  if (platformStart.stderrCopy >= 0) {
    dup2(platformStart.stderrCopy, STDERR_FILENO);
    close(platformStart.stderrCopy);
    close(platformStart.held);
  }
  platformStart.stderrCopy = platformStart.held = -1;
  return text;
}

// Qt's words for a platform it tried and could not start: 'Could not load
// the Qt platform plugin "xcb" in "" even though it was found.' names xcb.
std::optional<std::string> PlatformIn(const QString& text, QLatin1StringView opening) {
  if (!text.startsWith(opening)) return std::nullopt;
  const qsizetype end = text.indexOf(u'"', opening.size());
  return text.mid(opening.size(), end - opening.size()).toStdString();
}

std::string NotStarted(const std::string& platform) {
  if (platform == "xcb" && platformStart.xDisplay) return XProblem(*platformStart.xDisplay);
  if (platform.starts_with("wayland")) return "cannot connect to the Wayland compositor at " + WaylandDisplay();
  return "Qt's " + platform + " platform did not start";
}

std::string NotInstalled(const std::string& platform) {
  if (platform.starts_with("wayland"))
    return "Qt's Wayland platform plugin is not installed (Debian package qt6-wayland) to reach " + WaylandDisplay();
  return "Qt has no platform plugin named " + platform;
}

[[noreturn]] void EndWithOneLine(const QString& fatal) {
  std::string why;
  for (const std::string& problem : platformStart.problems) why += (why.empty() ? "" : "; ") + problem;
  const std::string left = OneLine(ReleaseStderr());
  if (why.empty()) why = fatal.section(u'\n', 0, 0).toStdString() + (left.empty() ? "" : ": " + left);
  std::fprintf(stderr, "%s: cannot show its window: %s\n", platformStart.program.c_str(), why.c_str());
  // Qt is half started; nothing of it is to be torn down.
  _exit(1);
}

void WhilePlatformStarts(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) EndWithOneLine(text);
  const std::string category = context.category ? context.category : "";
  platformStart.said.push_back({NewlyWritten(), type, category, text});
  // Written before Qt's word of the platform that failed, as a refusing X
  // server's reason is before Qt's xcb plugin gives up.
  platformStart.unclaimed += platformStart.said.back().writtenBefore;
  std::optional<std::string> problem;
  constexpr QLatin1StringView kNoXServer("could not connect to display");
  if (category == "qt.qpa.xcb" && text.startsWith(kNoXServer)) {
    platformStart.xDisplay = text.mid(kNoXServer.size()).trimmed().toStdString();
  } else if (category == "qt.qpa.plugin") {
    if (const auto platform = PlatformIn(text, QLatin1StringView("Could not load the Qt platform plugin \"")))
      problem = NotStarted(*platform);
    else if (const auto platform = PlatformIn(text, QLatin1StringView("Could not find the Qt platform plugin \"")))
      problem = NotInstalled(*platform);
  }
  if (!problem) return;
  const std::string written = OneLine(std::exchange(platformStart.unclaimed, {}));
  platformStart.problems.push_back(*problem + (written.empty() ? "" : ": " + written));
}

void EndPlatformStart() {
  if (!platformStart.watching) return;
  platformStart.watching = false;
  qInstallMessageHandler(platformStart.qtHandler);
  const std::string left = ReleaseStderr();
  for (const TPlatformStart::TSaid& said : platformStart.said) {
    std::fputs(said.writtenBefore.c_str(), stderr);
    const QMessageLogContext context(nullptr, 0, nullptr, said.category.c_str());
    platformStart.qtHandler(said.type, context, said.text);
  }
  std::fputs(left.c_str(), stderr);
  platformStart.said.clear();
  platformStart.problems.clear();
}

// Qt calls this once the application object has its platform, and with it
// its own connection, before it looks at any font.
void WhenQtHasItsPlatform() {
  EndPlatformStart();
  if (fontLoading.joinable()) fontLoading.join();
  HandOverStartupId();
}
Q_COREAPP_STARTUP_FUNCTION(WhenQtHasItsPlatform)

}  // namespace

void StartLoadingFonts() {
  if (fontLoading.joinable()) return;
  QCoreApplicationPrivate::initLocale();
  TakeStartupId();
  try {
    fontLoading = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: Qt reads the configuration itself, as it would.
  }
}

void ExplainIfNoDisplay(const char* program) {
  const std::string_view path = program && *program ? program : "solve3";
  platformStart.program = path.substr(path.rfind('/') + 1);
  platformStart.held = memfd_create("stderr", MFD_CLOEXEC);
  platformStart.stderrCopy = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (platformStart.held < 0 || platformStart.stderrCopy < 0 || dup2(platformStart.held, STDERR_FILENO) < 0) {
    // Then the line may come after what libxcb writes.
    if (platformStart.held >= 0) close(platformStart.held);
    if (platformStart.stderrCopy >= 0) close(platformStart.stderrCopy);
    platformStart.held = platformStart.stderrCopy = -1;
  }
  platformStart.qtHandler = qInstallMessageHandler(WhilePlatformStarts);
  platformStart.watching = true;
}
