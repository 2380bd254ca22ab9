// The browser as the program's platform. The page (web/) is its desktop: it
// holds the form's canvas, stands in for the taskbar and shows what is left
// once the program has ended. The two talk through the module object: the page
// hands in the program's file name as argv[0] and the fonts as files, and
// listens for the calls below.
#include "Platform.h"

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "Form.h"

namespace {

using emscripten::val;

// The page's own functions, where it has them: a page without them (a test
// page, say) still runs the program.
void CallPage(const char* name, val argument = val::undefined()) {
  const val page = val::module_property("solve3Page");
  if (page.isUndefined() || page[name].isUndefined()) return;
  page.call<void>(name, argument);
}

// The faces the layout names are not in the browser, nor in Qt for wasm,
// which brings DejaVu alone: the page writes its font files here before the
// program starts.
constexpr char kFontFolder[] = "/fonts";

void AddPageFonts() {
  const QDir folder(QString::fromLatin1(kFontFolder));
  for (const QString& file : folder.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
    QFontDatabase::addApplicationFont(folder.filePath(file));
}

void ShowTitleOnPage() {
  CallPage("setTitle", val(qGuiApp->applicationDisplayName().toStdString()));
}

// Qt calls this once the application object has its platform, before the
// form exists: the fonts are there when the layout asks for them.
void ConnectToPage() {
  // Light hinting, as Debian's fontconfig gives the Linux program; Qt's
  // own default here is none, whose rounder metrics make some labels a
  // pixel shorter.
  QFont font = QGuiApplication::font();
  font.setHintingPreference(QFont::PreferVerticalHinting);
  // What the form does not set itself, its error box, in the size Qt gives
  // a Linux desktop without settings of its own, as the Linux program shows
  // it; Qt for wasm's own 12 points fit a third less of a message on a line.
  font.setPointSize(9);
  QGuiApplication::setFont(font);
  AddPageFonts();
  QObject::connect(qGuiApp, &QGuiApplication::applicationDisplayNameChanged, qGuiApp, ShowTitleOnPage);
}
Q_COREAPP_STARTUP_FUNCTION(ConnectToPage)

// The icon as a data: URL the page can show in an <img>. The browser packs
// its pixels, so that the download carries no PNG writer of Qt's for them.
std::string IconUrl(const QIcon& icon) {
  const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGBA8888);
  val canvas = val::global("document").call<val>("createElement", std::string("canvas"));
  canvas.set("width", image.width());
  canvas.set("height", image.height());
  val context = canvas.call<val>("getContext", std::string("2d"));
  val pixels = context.call<val>("createImageData", image.width(), image.height());
  // ImageData's rows are as tight and its colours as unpremultiplied as the image's.
  pixels["data"].call<void>("set", val(emscripten::typed_memory_view(image.sizeInBytes(), image.constBits())));
  context.call<void>("putImageData", pixels, 0, 0);
  return canvas.call<std::string>("toDataURL", std::string("image/png"));
}

// The watchers of the browser's language, each until its owner goes.
struct TLanguageWatch {
  QPointer<QObject> owner;
  std::function<void()> changed;
};
std::vector<TLanguageWatch>& LanguageWatches() {
  static std::vector<TLanguageWatch> watches;
  return watches;
}

void LanguageChanged() {
  auto& watches = LanguageWatches();
  std::erase_if(watches, [](const TLanguageWatch& watch) { return watch.owner.isNull(); });
  for (const TLanguageWatch& watch : watches) watch.changed();
}

// Qt's message box takes half its screen as the width past which it wraps
// its text. On the desktop that is 500 pixels; the browser's screen is the
// form, and half of it wrapped an ordinary one-line message, while two thirds
// of it cut it. The box is laid out again as a desktop-sized screen would have
// it, as far as the form is wide: one line where the text fits, wrapped at
// its spaces where it fits so, and cut in the middle only where it does not
// fit either way.
constexpr int kDesktopWrapWidth = 500;

void FitBoxToPage(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  const QScreen* screen = box.screen();
  QLayout* layout = box.layout();
  if (!label || !screen || !layout) return;
  const QRect page = screen->availableGeometry();
  // What the box takes around its text: the icon, the margins, the button.
  const QSize around = box.size() - label->size();
  const QSize frame = box.frameGeometry().size() - box.size();
  const int widest = std::min(kDesktopWrapWidth, page.width() - frame.width());
  const int lineWidth = widest - around.width();
  const QFontMetrics metrics = label->fontMetrics();
  const QString text = box.text();
  bool wrap = false;
  QString shown = text;
  if (metrics.horizontalAdvance(text) > lineWidth) {
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, lineWidth, QWIDGETSIZE_MAX), Qt::TextWordWrap, text);
    wrap = wrapped.width() <= lineWidth && wrapped.height() <= page.height() - frame.height() - around.height();
    if (!wrap) shown = FittedForDisplay(text, metrics, lineWidth);
  }
  // Qt lays the box out again for a new text, by its own limits.
  if (shown != text) box.setText(shown);
  if (label->wordWrap() != wrap) label->setWordWrap(wrap);
  layout->activate();
  const int width = wrap ? widest : layout->totalMinimumSize().width();
  const int height =
      layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalMinimumSize().height();
  box.setFixedSize(width, height);
  QCoreApplication::removePostedEvents(&box, QEvent::LayoutRequest);
  // Centred over its form, as Qt placed it at its first size, and on the page.
  QRect placed(QPoint(), QSize(width, height) + frame);
  const QWidget* owner = box.parentWidget();
  placed.moveCenter(owner ? owner->window()->frameGeometry().center() : page.center());
  placed.moveLeft(std::clamp(placed.left(), page.left(), std::max(page.left(), page.right() + 1 - placed.width())));
  placed.moveTop(std::clamp(placed.top(), page.top(), std::max(page.top(), page.bottom() + 1 - placed.height())));
  box.move(placed.topLeft());
}

// Qt's box lays itself out again by its own limits whenever its layout asks
// (the window's first resize on the page, say): this one does it by the page's.
class TFitToPage : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::LayoutRequest) return false;
    FitBoxToPage(*static_cast<QMessageBox*>(watched));
    return true;
  }
};

// The last step of the end, from a timer of the browser's: emscripten then
// unwinds quietly, where from inside a Qt event handler its exit would
// surface as an uncaught exception.
void ExitRuntime(void*) { emscripten_force_exit(0); }

}  // namespace

EMSCRIPTEN_BINDINGS(solve3_platform) {
  emscripten::function("solve3LanguageChanged", &LanguageChanged);
}

// A page has no show command.
TShowState StartupShowState() { return TShowState::Normal; }

void ShowMinimizedWithoutActivating(QWidget& window) {
  window.show();
  MinimizeWindow(window);
}

// Qt for wasm has no minimized state; the page takes the form off the page and
// shows a button in its place that puts it back. The form stays shown for Qt,
// so it comes back as it went, focus and all.
void MinimizeWindow(QWidget& window) {
  val details = val::object();
  details.set("title", window.windowTitle().toStdString());
  details.set("icon", IconUrl(window.windowIcon()));
  CallPage("minimize", details);
}

// Qt for wasm's loop never ends by itself: the forms go from the page, the
// page says the program has ended, and the runtime stops.
void EndMessageLoop() {
  for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
  emscripten_async_call(ExitRuntime, nullptr, 0);
}

// The browser's loop cannot be run inside a call without asyncify, which
// would cost half again the program's size: the box is shown, and closed runs
// when it finishes.
void ShowModalBox(std::unique_ptr<QDialog> box, std::function<void()> closed) {
  QDialog* shown = box.release();
  shown->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(shown, &QDialog::finished, shown, [closed = std::move(closed)] { closed(); });
  // Qt for wasm activates whatever window is clicked, blocked or not, and the
  // keys would then go to the form, which drops them: the box keeps them.
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, shown, [shown](QWindow* window) {
    if (shown->isVisible() && window != shown->windowHandle()) shown->activateWindow();
  });
  shown->show();
  if (auto* message = qobject_cast<QMessageBox*>(shown)) {
    FitBoxToPage(*message);
    message->installEventFilter(new TFitToPage(message));
  }
}

// The box fits its text to the page once it shows; until then only a text
// too long to measure in time is cut to its ends.
int ErrorBoxTextWidth(const QScreen*) { return std::numeric_limits<int>::max(); }

// The name of the program's file as the page loaded it, which the page passes
// in as argv[0].
QString ExecutablePath() { return QCoreApplication::arguments().value(0); }

bool IsPathSeparator(QChar c) { return c == u'/'; }

// The separator of the browser's first language that is a language tag, as
// it is now: emscripten read the first into LANG once, at start. The
// separator is the one the browser itself writes numbers with: Qt here keeps
// the data of no more than a few languages. A browser may list what is no
// tag at all ("C" under LANG=C.UTF-8, or ""), on which Intl throws; such a
// language is passed over, and with none left the separator is the period.
QString UserDecimalPoint() {
  const char32_t decimalPoint = static_cast<char32_t>(EM_ASM_INT({
    var languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    for (var i = 0; i < languages.length; i++) {
      var parts;
      try {
        parts = new Intl.NumberFormat(languages[i]).formatToParts(1.5);
      } catch (notATag) {
        continue;
      }
      for (var j = 0; j < parts.length; j++)
        if (parts[j].type == 'decimal') return parts[j].value.codePointAt(0);
      return 0;
    }
    return 0;
  }));
  return decimalPoint ? QString::fromUcs4(&decimalPoint, 1) : QString();
}

// The browser announces a change of its languages with languagechange.
void WatchSettingChanges(QObject* owner, std::function<void()> changed) {
  const bool first = LanguageWatches().empty();
  LanguageWatches().push_back({owner, std::move(changed)});
  if (first)
    EM_ASM({ window.addEventListener('languagechange', function() { Module['solve3LanguageChanged'](); }); });
}

// The page's fonts come with the program; there is no configuration to read.
bool SystemColoursForced() {
  return val::global("window").call<val>("matchMedia", std::string("(forced-colors: active)"))["matches"].as<bool>();
}

// The user's colours as the page has them: CSS's system colours, which
// getComputedStyle gives as rgb(r, g, b).
QColor PageSystemColour(const char* name) {
  val document = val::global("document");
  val probe = document.call<val>("createElement", std::string("span"));
  probe["style"].set("color", std::string(name));
  document["documentElement"].call<void>("append", probe);
  const std::string computed =
      val::global("window").call<val>("getComputedStyle", probe)["color"].as<std::string>();
  probe.call<void>("remove");
  int red = 0, green = 0, blue = 0;
  if (std::sscanf(computed.c_str(), "rgb(%d, %d, %d", &red, &green, &blue) != 3) return QColor();
  return QColor(red, green, blue);
}

// While the browser forces the user's colours on the page, the program's
// palette is made of them, as the page's own elements are: the form, its
// texts, boxes and buttons. Fusion draws a box's and a button's frame a
// shade darker than the control's Window colour, which it never fills with:
// there the frame takes the text colour, which stands out from the form as
// CSS's forced borders do.
void FollowSystemColours() {
  if (!SystemColoursForced()) return;
  const QColor canvas = PageSystemColour("Canvas"), canvasText = PageSystemColour("CanvasText");
  const QColor field = PageSystemColour("Field"), fieldText = PageSystemColour("FieldText");
  const QColor buttonFace = PageSystemColour("ButtonFace"), buttonText = PageSystemColour("ButtonText");
  if (!canvas.isValid() || !canvasText.isValid()) return;
  QPalette palette(buttonFace.isValid() ? buttonFace : canvas, canvas);
  palette.setColor(QPalette::WindowText, canvasText);
  palette.setColor(QPalette::Base, field.isValid() ? field : canvas);
  palette.setColor(QPalette::AlternateBase, field.isValid() ? field : canvas);
  palette.setColor(QPalette::Text, fieldText.isValid() ? fieldText : canvasText);
  palette.setColor(QPalette::ButtonText, buttonText.isValid() ? buttonText : canvasText);
  palette.setColor(QPalette::ToolTipBase, canvas);
  palette.setColor(QPalette::ToolTipText, canvasText);
  if (const QColor highlight = PageSystemColour("Highlight"); highlight.isValid())
    palette.setColor(QPalette::Highlight, highlight);
  if (const QColor highlightText = PageSystemColour("HighlightText"); highlightText.isValid())
    palette.setColor(QPalette::HighlightedText, highlightText);
  if (const QColor grey = PageSystemColour("GrayText"); grey.isValid())
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(QPalette::Disabled, role, grey);
  QApplication::setPalette(palette);
  QPalette boxes = palette;
  boxes.setColor(QPalette::Window, palette.color(QPalette::Text));
  QApplication::setPalette(boxes, "QLineEdit");
  QPalette buttons = palette;
  buttons.setColor(QPalette::Window, palette.color(QPalette::ButtonText));
  QApplication::setPalette(buttons, "QPushButton");
}

void StartLoadingFonts() {}

// The page checks what the browser lacks before it starts the program.
void ExplainIfNoDisplay(const char*) {}
