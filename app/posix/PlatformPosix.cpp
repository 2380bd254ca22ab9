#include "Platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QWidget>
#include <private/qcoreapplication_p.h>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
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

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An option Qt takes off the command line before the program sees it: the
// value after "-platform" or "-display", with one dash or two, the last one
// winning; "" when there is none.
std::string QtOption(int argc, char* argv[], std::string_view name) {
  std::string value;
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view option = argv[i];
    if (option.starts_with("--")) option.remove_prefix(1);
    if (option == name) value = argv[++i];
  }
  return value;
}

// The platforms Qt 6.4 tries in turn, chosen as it chooses them: a -platform
// argument, else QT_QPA_PLATFORM, else xcb with Wayland before it wherever
// WAYLAND_DISPLAY is set or XDG_SESSION_TYPE says wayland. A list separates
// names with ";"; a ":" starts a plugin's own options.
// "wayland:nodecoration;offscreen" gives wayland, offscreen.
std::vector<std::string> QtPlatforms(int argc, char* argv[]) {
  std::string names = QtOption(argc, argv, "-platform");
  if (names.empty()) names = Variable("QT_QPA_PLATFORM");
  if (names.empty()) {
    const bool wayland = !Variable("WAYLAND_DISPLAY").empty() || Variable("XDG_SESSION_TYPE") == "wayland";
    names = wayland ? "wayland;xcb" : "xcb";
  }
  std::vector<std::string> platforms;
  for (std::size_t begin = 0; begin <= names.size();) {
    const std::size_t end = std::min(names.find(';', begin), names.size());
    const std::string entry = names.substr(begin, end - begin);
    platforms.push_back(entry.substr(0, entry.find(':')));
    begin = end + 1;
  }
  return platforms;
}

// The test connection, held open until Qt has its own: an X server resets
// itself when its last client leaves, and one with no other client (a bare
// Xvfb, say) would still be resetting when Qt's connection came, and drop it.
xcb_connection_t* heldConnection = nullptr;

void ReleaseHeldConnection() {
  if (heldConnection) xcb_disconnect(heldConnection);
  heldConnection = nullptr;
}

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

// Qt calls this once the application object has its platform, and with it
// its own connection, before it looks at any font.
void WhenQtHasItsPlatform() {
  ReleaseHeldConnection();
  if (fontLoading.joinable()) fontLoading.join();
  HandOverStartupId();
}
Q_COREAPP_STARTUP_FUNCTION(WhenQtHasItsPlatform)

// One line of what libxcb wrote: a refusing server's reason ends with a
// newline, and libxcb adds another. "No protocol specified\n\n" gives
// "No protocol specified".
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What a call writes to standard error, caught in a pipe. Nothing else runs
// yet that could write there meanwhile. A text longer than the pipe holds is
// cut short rather than blocking the call.
template <class Call>
std::string StderrOf(Call call) {
  int pipeEnds[2];
  const int savedStderr = dup(STDERR_FILENO);
  if (savedStderr < 0 || pipe2(pipeEnds, O_CLOEXEC) != 0) {
    if (savedStderr >= 0) close(savedStderr);
    call();
    return "";
  }
  fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
  dup2(pipeEnds[1], STDERR_FILENO);
  close(pipeEnds[1]);
  call();
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  std::string text;
  char buffer[512];
  for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, count);
  close(pipeEnds[0]);
  return text;
}

// Qt's xcb plugin opens its display the same way, with the same
// authorization: a server that refuses this connection refuses Qt's.
// Nothing when the server accepts; otherwise what it said, if anything.
// libxcb writes a refusing server's reason straight to standard error, where
// it would make a second line; it ends ours instead.
std::optional<std::string> XServerRefusal(const std::string& display) {
  xcb_connection_t* connection = nullptr;
  const std::string said = StderrOf([&] { connection = xcb_connect(display.c_str(), nullptr); });
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return OneLine(said);
  }
  ReleaseHeldConnection();
  heldConnection = connection;
  return std::nullopt;
}

bool SocketAccepts(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool accepted = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return accepted;
}

// Why Qt's xcb plugin would find no X server; "" when it would find one.
std::string XcbProblem(int argc, char* argv[]) {
  std::string display = QtOption(argc, argv, "-display");
  const char* source = "-display";
  if (display.empty()) {
    display = Variable("DISPLAY");
    source = "DISPLAY";
  }
  if (display.empty()) return "DISPLAY is not set";
  const std::optional<std::string> refusal = XServerRefusal(display);
  if (!refusal) return "";
  std::string problem = "cannot connect to the X server at " + display + " (" + source + ")";
  if (!refusal->empty()) problem += ": " + *refusal;
  return problem;
}

// The platform plugin folders Qt looks in, in Qt's order: the one named by
// -platformpluginpath or QT_QPA_PLATFORM_PLUGIN_PATH, then "platforms" in
// each folder of QT_PLUGIN_PATH, in Qt's own plugin folder and beside the
// program.
std::vector<std::string> PlatformPluginFolders(int argc, char* argv[]) {
  std::vector<std::string> folders;
  std::string named = QtOption(argc, argv, "-platformpluginpath");
  if (named.empty()) named = Variable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!named.empty()) folders.push_back(named);
  const std::string paths = Variable("QT_PLUGIN_PATH");
  for (std::size_t begin = 0; begin < paths.size();) {
    const std::size_t end = std::min(paths.find(':', begin), paths.size());
    if (end > begin) folders.push_back(paths.substr(begin, end - begin) + "/platforms");
    begin = end + 1;
  }
  folders.push_back(QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath)).toStdString() + "/platforms");
  char program[4096];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program);
  if (length > 0 && length < ssize_t(sizeof program)) {
    const std::string path(program, length);
    folders.push_back(path.substr(0, path.rfind('/')) + "/platforms");
  }
  return folders;
}

// Whether Qt would find a plugin for Wayland. Qt knows its plugins by the
// platforms their data names, which only loading them reads; Qt's Wayland
// plugins are the files libqwayland-*.so (generic, egl, ...), and any file so
// named counts, so that a start Qt could make is never refused.
bool WaylandPluginInstalled(int argc, char* argv[]) {
  for (const std::string& folder : PlatformPluginFolders(argc, argv)) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    bool found = false;
    while (const dirent* entry = readdir(dir))
      if (std::string_view(entry->d_name).starts_with("libqwayland")) found = true;
    closedir(dir);
    if (found) return true;
  }
  return false;
}

// Why Qt's Wayland plugin would find no compositor, or is not there; "" when
// it would find one. Like libwayland, a name without a "/" is a socket in
// XDG_RUNTIME_DIR, and with no WAYLAND_DISPLAY the name is wayland-0. A
// compositor that starts the program may instead hand it a connected socket
// in WAYLAND_SOCKET, which there is no looking into without taking it.
std::string WaylandProblem(int argc, char* argv[]) {
  if (!Variable("WAYLAND_SOCKET").empty()) return "";
  std::string name = Variable("WAYLAND_DISPLAY");
  const char* source = "WAYLAND_DISPLAY";
  if (name.empty()) {
    name = "wayland-0";
    source = "WAYLAND_DISPLAY is not set";
  }
  std::string path = name;
  if (name.front() != '/') {
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    if (runtime.empty()) return "XDG_RUNTIME_DIR is not set, where the Wayland display " + name + " would be";
    path = runtime + "/" + name;
  }
  if (!SocketAccepts(path)) return "cannot connect to the Wayland compositor at " + path + " (" + source + ")";
  if (!WaylandPluginInstalled(argc, argv)) return "Qt's Wayland platform plugin is not installed (Debian package qt6-wayland)";
  return "";
}

std::string ProgramName(int argc, char* argv[]) {
  if (argc < 1 || !argv[0] || !*argv[0]) return "solve3";
  const std::string_view path = argv[0];
  return std::string(path.substr(path.rfind('/') + 1));
}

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

std::string NoDisplayMessage(int argc, char* argv[]) {
  std::string problems;
  for (const std::string& platform : QtPlatforms(argc, argv)) {
    if (platform.empty()) continue;  // "xcb;" names nothing after xcb
    std::string problem;
    if (platform == "xcb") {
      problem = XcbProblem(argc, argv);
    } else if (platform.starts_with("wayland")) {
      problem = WaylandProblem(argc, argv);
    }
    // Qt takes the first platform that starts. offscreen, vnc, eglfs and the
    // rest need no display that could be looked for here.
    if (problem.empty()) return "";
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  if (problems.empty()) return "";
  if (Variable("DISPLAY").empty() && Variable("WAYLAND_DISPLAY").empty() &&
      QtOption(argc, argv, "-display").empty())
    problems = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return ProgramName(argc, argv) + ": cannot show its window: " + problems;
}
