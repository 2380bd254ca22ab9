#include "Application.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <qpa/qplatformscreen.h>

#include <memory>

#include "Accessible.h"
#include "Form.h"
#include "solver/Errors.h"

TApplication* Application = nullptr;

namespace {

// MAINICON. XPM is C source, so the picture is compiled in as data and Qt's
// own XPM reader draws it: read as a file or a resource, the same picture
// had Qt load its image plugins, libjpeg and the MIME database at every
// start, a third of the time to the first frame.
#include "solve3.xpm"

// The form applies its own pixels-per-inch rule; Qt's high-DPI scaling on top
// of it would scale the window a second time. It must be off before the
// QApplication exists. The fonts start loading once the environment is
// final: they read it while Qt starts.
int& BeforeQtStarts(int& argc) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  StartLoadingFonts();
  return argc;
}

// The screen's pixels-per-inch setting, as the platform reads it (QT_FONT_DPI
// in its place if set). QScreen's logical DPI is that divided by any factor
// QT_SCREEN_SCALE_FACTORS gives the screen, on top of which Qt draws every
// window at that factor: a form that read it would shrink itself by the very
// factor Qt enlarges it by. With the setting, Qt's scaling scales the whole
// form, as QT_SCALE_FACTOR, which leaves the DPI be, does.
int ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !screen->handle()) return 96;
  const QDpi dpi = QPlatformScreen::overrideDpi(screen->handle()->logicalDpi());
  return qRound((dpi.first + dpi.second) / 2);
}

}  // namespace

QString TitleFromExecutablePath(const QString& path) {
  qsizetype start = path.size();
  while (start > 0 && !IsPathSeparator(path.at(start - 1))) --start;
  QString title = path.mid(start);
  if (const qsizetype dot = title.indexOf(u'.'); dot >= 0) title.truncate(dot);
  const qsizetype first = !title.isEmpty() && title.front().isHighSurrogate() ? 2 : 1;
  return title.left(first) + title.mid(first).toLower();
}

std::string DecimalSeparatorFrom(const QString& decimalPoint) {
  if (decimalPoint.isEmpty()) return ".";
  const qsizetype length = decimalPoint.front().isHighSurrogate() ? 2 : 1;
  return decimalPoint.left(length).toStdString();
}

QString FittedForDisplay(const QString& text, const QFontMetrics& metrics, int maxWidth) {
  // Measuring a megabyte of text takes seconds; no box shows more than a
  // screenful, so a long text is cut to its ends before it is measured.
  constexpr qsizetype kEnd = 1000;
  QString shown = text;
  // A control character pasted into a box would vanish from the box, or
  // break its line or tab it along: each shows as its picture, where it
  // stands, as U+2400 ("␀") and the pictures after it are drawn for.
  for (QChar& c : shown)
    if (c.unicode() < 0x20) c = QChar(0x2400 + c.unicode());
    else if (c.unicode() == 0x7f) c = QChar(0x2421);
  if (shown.size() > 2 * kEnd) {
    qsizetype head = kEnd, tail = kEnd;
    // Never split a character that takes two UTF-16 units.
    if (shown.at(head - 1).isHighSurrogate()) --head;
    if (shown.at(shown.size() - tail).isLowSurrogate()) --tail;
    shown = shown.left(head) + QChar(0x2026) + shown.right(tail);
  }
  if (metrics.horizontalAdvance(shown) <= maxWidth) return shown;
  return metrics.elidedText(shown, Qt::ElideMiddle, maxWidth);
}

QString ErrorBoxText(const std::string& message) {
  std::string text = message;
  // The rule compares the last character's code with that of ".". Messages
  // are UTF-8, and for those ending in ASCII the last byte is that character;
  // a non-ASCII ending (bytes from 0x80 up) counts as above ".", as any
  // letter does.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return QString::fromStdString(text);
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(BeforeQtStarts(argc), argv),
      DecimalPointReader(UserDecimalPoint),
      ShowStateReader(StartupShowState),
      PixelsPerInchReader(ScreenPixelsPerInch) {
  Application = this;
  InstallAccessibleInterfaces();
  FollowSystemColours();
  // The main form's close ends the program, not the last window to go.
  setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
  for (const QPointer<TCustomForm>& form : forms_) delete form.data();
  Application = nullptr;
}

void TApplication::Initialize() {
  setApplicationVersion(QStringLiteral(SOLVE3_VERSION));

  ReadRegionalSettings();
  WatchSettingChanges(this, [this] { ReadRegionalSettings(); });
  title_ = TitleFromExecutablePath(ExecutablePath());
  setApplicationDisplayName(title_);
  setWindowIcon(QIcon(QPixmap::fromImage(QImage(solve3_xpm))));
}

void TApplication::AdoptForm(TCustomForm* form) {
  forms_.emplace_back(form);
  if (!mainForm_) {
    mainForm_ = form;
    // What the taskbar shows for the program.
    form->setWindowTitle(title_);
  }
}

void TApplication::Run() {
  if (!mainForm_) return;
  switch (ShowStateReader()) {
    case TShowState::Maximized:
      mainForm_->showMaximized();
      break;
    case TShowState::MinimizedNoActivate:
      ShowMinimizedWithoutActivating(*mainForm_);
      break;
    case TShowState::Normal:
      mainForm_->show();
      break;
  }
  exec();
}

void TApplication::Minimize() {
  if (mainForm_) MinimizeWindow(*mainForm_);
}

void TApplication::Terminate() { EndMessageLoop(); }

void TApplication::HandleException(std::exception_ptr error) {
  std::string message;
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    // The message itself, not what(): a text the user pasted may hold a
    // NUL, where a C string would end.
    message = e.Message();
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown error";
  }
  ShowException(message);
}

void TApplication::ShowException(const std::string& message) {
  const QString text = ErrorBoxText(message);

  // A button held down under the box would keep the mouse to itself.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

  if (MessageShown) {
    MessageShown(title_, text);
    return;
  }

  const QPointer<QWidget> window = activeWindow();
  const QPointer<QWidget> focus = focusWidget();
  QWidget* owner = window ? window.data() : mainForm_.data();
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title_, QString(), QMessageBox::Ok, owner);
  // A message that quotes a pasted megabyte would take seconds to lay out and
  // run off the screen: the box shows its two ends, the error keeps it whole.
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  box->setText(FittedForDisplay(text, box->fontMetrics(), ErrorBoxTextWidth(screen)));
  // The text may hold what the user typed, which must not be read as markup.
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  ShowModalBox(std::move(box), [window, focus] {
    // Qt hands activation back to the box's parent itself; this covers window
    // managers that give it elsewhere.
    if (window) window->activateWindow();
    if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
  });
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  std::exception_ptr error;
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    error = std::current_exception();
  }
  HandleException(error);
  return true;  // handled: the error has been shown
}

bool TApplication::event(QEvent* event) {
  // Qt's word that the user's regional settings changed.
  if (event->type() == QEvent::LocaleChange) ReadRegionalSettings();
  return QApplication::event(event);
}

void TApplication::ReadRegionalSettings() {
  decimalSeparator_ = DecimalSeparatorFrom(DecimalPointReader());
}
