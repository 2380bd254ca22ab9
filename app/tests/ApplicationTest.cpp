// The application object: title, error display, show state at start,
// minimize and restore, the end, icon and version.
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include "FormFixture.h"
#include "TestMain.h"
#include "solver/cramer.h"

using TRaise = std::function<void()>;
// Qt Test keeps the columns of a data table as QVariants, so a type of the program's own must be
// declared before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(TRaise)
Q_DECLARE_METATYPE(TShowState)

namespace {

// An event handler that fails the way the row says.
class TFailingHandler : public QObject {
public:
  explicit TFailingHandler(TRaise raise) : raise_(std::move(raise)) {}

  // Only QEvent::User triggers the failure. The exception leaves event() before the base class is
  // reached and travels up through Qt's event delivery, the path that an error in a real handler
  // takes.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) raise_();
    return QObject::event(event);
  }

private:
  TRaise raise_;
};

// Counts the window-state changes a form goes through.
class TStateChanges : public QObject {
public:
  int count = 0;
  // Returning false lets the event go on to the form, so watching does not alter how the form
  // changes state.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) ++count;
    return false;
  }
};

// Waits for the next message box, notes what it shows and presses its OK, as
// the user would; five seconds without a box leave found false.
class TBoxPresser {
public:
  // Must be constructed before the call that opens the box: that call blocks in the box's own
  // message loop, and this timer, firing inside that loop, is what closes the box and lets the
  // test go on.
  TBoxPresser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
  }

  bool found = false;
  QString title, text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool modal = false;
  QRect frame, screen;

private:
  // Looks for the box once per tick. Everything the test will check is copied into the members
  // first, because the box may be gone by the time the test runs again.
  void Poll() {
    auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!shown || !shown->isVisible()) {
      // At one look every 10 ms, 500 fruitless looks make the five seconds; the next one stops the
      // timer and leaves every noted value at its default.
      if (++waited_ > 500) timer_.stop();
      return;
    }
    timer_.stop();
    found = true;
    title = shown->windowTitle();
    text = shown->text();
    format = shown->textFormat();
    icon = shown->icon();
    buttons = shown->standardButtons();
    modal = shown->isModal();
    // Both rectangles are in global screen coordinates, so a test can ask directly whether one
    // contains the other.
    frame = shown->frameGeometry();
    screen = shown->screen()->availableGeometry();
    // Comes last because the click closes the box and so ends the call the test is blocked in.
    QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
  }

  QTimer timer_;
  int waited_ = 0;
};

}  // namespace

// Qt Test runs the private slots in order, feeding each test the rows of its _data twin. A test
// that needs the form makes its own TFormFixture, which records errors in fixture.shown; setting
// Application->MessageShown to nullptr brings up the real message box instead, and then a
// TBoxPresser has to be waiting to close it.
class TApplicationTest : public QObject {
  Q_OBJECT

private slots:
  void TitleIsTheFileNameCapitalized_data();
  void TitleIsTheFileNameCapitalized();

  void EscapedErrorIsShownAndTheProgramGoesOn_data();
  void EscapedErrorIsShownAndTheProgramGoesOn();
  void ErrorCancelsAMouseCapture();
  void ErrorBoxIsAStopBoxWithOkThatReturnsFocus();
  void ErrorBoxShowsTheEndsOfAnOverlongText();
  void ErrorBoxShowsAPastedControlCharacter_data();
  void ErrorBoxShowsAPastedControlCharacter();
  void FittedForDisplayKeepsWhatFits_data();
  void FittedForDisplayKeepsWhatFits();

  void RunFollowsTheStartupShowState_data();
  void RunFollowsTheStartupShowState();
  void MinimizeAndRestore();
  void ExitButtonEndsTheMessageLoop();

  void IconAndVersion();
};

void TApplicationTest::TitleIsTheFileNameCapitalized_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("upper-case name") << "/opt/SOLVE3.EXE" << "Solve3";
  // The folder goes first, leaving MATRIX.Tool.exe; the first dot then leaves MATRIX, and lowering
  // all but the first letter gives Matrix.
  QTest::newRow("cut at the first dot") << "/opt/MATRIX.Tool.exe" << "Matrix";
  // The first letter is kept as it is, not raised: only the letters after it change case.
  QTest::newRow("lower-case name keeps its first letter") << "/usr/bin/solve3" << "solve3";
  QTest::newRow("dots in folders do not count") << "/home/a.b/Calc" << "Calc";
  QTest::newRow("Cyrillic") << QString("/opt/РЕШАТЕЛЬ.exe") << QString("Решатель");
  // The first dot is the name's first character, so nothing stands before it and the title is
  // empty.
  QTest::newRow("name starts with a dot") << "/opt/.hidden" << "";
  QTest::newRow("bare name") << "MiXeD" << "Mixed";
#ifdef Q_OS_WIN
  QTest::newRow("backslash separates") << "C:\\Program Files\\SOLVE3.EXE" << "Solve3";
#else
  // Here only the slash separates, so the name is A\B, and B, not being its first letter, is
  // lowered.
  QTest::newRow("backslash is part of the name") << "/opt/A\\B.exe" << "A\\b";
#endif
}

void TApplicationTest::TitleIsTheFileNameCapitalized() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(TitleFromExecutablePath(path), title);
}

// The rows fix when a period is added: only where the last character sorts after the period, code
// 46. A comma (44), a hyphen (45) and a period itself stay as they are, while a slash (47), digits
// and letters get one.
void TApplicationTest::EscapedErrorIsShownAndTheProgramGoesOn_data() {
  QTest::addColumn<TRaise>("raise");
  QTest::addColumn<QString>("text");
  QTest::newRow("division by zero")
      << TRaise([] { throw EZeroDivide("Floating point division by zero"); })
      << "Floating point division by zero.";
  QTest::newRow("invalid operation")
      << TRaise([] { throw EInvalidOp("Invalid floating point operation"); })
      << "Invalid floating point operation.";
  QTest::newRow("conversion")
      << TRaise([] { throw EConvertError("'x' is not a valid integer value"); })
      << "'x' is not a valid integer value.";
  QTest::newRow("already ends in a period")
      << TRaise([] { throw Exception("Done."); }) << "Done.";
  QTest::newRow("empty message stays empty") << TRaise([] { throw Exception(""); }) << "";
  QTest::newRow("comma, code 44, sorts before the period")
      << TRaise([] { throw Exception("a,"); }) << "a,";
  QTest::newRow("hyphen, code 45, sorts before the period")
      << TRaise([] { throw Exception("a-"); }) << "a-";
  QTest::newRow("slash, code 47, sorts after the period")
      << TRaise([] { throw Exception("a/"); }) << "a/.";
  QTest::newRow("digit") << TRaise([] { throw Exception("code 7"); }) << "code 7.";
  QTest::newRow("Cyrillic ending") << TRaise([] { throw Exception("Ошибка"); })
                                   << QString("Ошибка.");
  QTest::newRow("standard library error")
      << TRaise([] { throw std::runtime_error("out of range"); }) << "out of range.";
  // A thrown int carries no message to show, so a fixed text stands in for it.
  QTest::newRow("not an exception class") << TRaise([] { throw 42; }) << "Unknown error.";
}

void TApplicationTest::EscapedErrorIsShownAndTheProgramGoesOn() {
  QFETCH(TRaise, raise);
  QFETCH(QString, text);
  TFormFixture fixture;
  TFailingHandler handler(raise);

  QEvent event(QEvent::User);
  // sendEvent delivers before it returns, so the error has been recorded by the next line. An
  // exception that got past the application object would come out here and fail the test.
  QCoreApplication::sendEvent(&handler, &event);

  // The error is shown exactly once. QCOMPARE wants both sides of one type, hence the std::size_t.
  QCOMPARE(fixture.shown.size(), std::size_t{1});
  QCOMPARE(fixture.shown[0].text, text);
  QCOMPARE(fixture.shown[0].caption, Application->Title());
  QCOMPARE(QGuiApplication::applicationDisplayName(), Application->Title());

  // Still running: the next event is handled as usual.
  QVERIFY(fixture.ShowAndActivate());
  // Solving the example after the error shows that the form's controls and handlers still work,
  // not merely that the process is alive.
  fixture.TypeSystem(kExampleSystem);
  fixture.Solve();
  QCOMPARE(fixture.Outputs(), kExampleResults);
}

void TApplicationTest::ErrorCancelsAMouseCapture() {
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  // While a widget holds the grab it receives all mouse events, which would keep the user from
  // clicking an error box's OK.
  fixture.form->ui.X1->grabMouse();
  QCOMPARE(QWidget::mouseGrabber(), fixture.form->ui.X1);
  TFailingHandler handler([] { throw EZeroDivide("Floating point division by zero"); });

  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&handler, &event);

  QCOMPARE(fixture.shown.size(), std::size_t{1});
  QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void TApplicationTest::ErrorBoxIsAStopBoxWithOkThatReturnsFocus() {
  TFormFixture fixture;
  Application->MessageShown = nullptr;  // the real box this time
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(kExampleSystem);
  // The markup serves twice: it is no integer, so solving raises a conversion error, and under
  // automatic format detection a box would show a bold 1 instead of what was typed.
  fixture.Type(fixture.form->ui.a11, "<b>1</b>");

  TBoxPresser box;
  fixture.Solve();  // returns once the box is closed

  QVERIFY(box.found);
  QCOMPARE(box.text, QString("'<b>1</b>' is not a valid integer value."));
  QCOMPARE(box.format, Qt::PlainText);
  QCOMPARE(box.title, QGuiApplication::applicationDisplayName());
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QVERIFY(box.modal);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);

  // Back where the user was, and fully usable.
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), fixture.form, TFormFixture::kWindowTimeoutMs);
  // The focus is back on the button that started the solve, so the keyboard user need not find the
  // place again.
  QCOMPARE(QApplication::focusWidget(), fixture.form->ui.Button1);
  // The failed solve wrote no numbers: four outputs are empty and three hold only the names X1 to
  // X3.
  QCOMPARE(fixture.Outputs(), (QStringList{"", "", "", "", "X1", "X2", "X3"}));
  fixture.Type(fixture.form->ui.a11, "2");
  fixture.Solve();
  QCOMPARE(fixture.Outputs(), kExampleResults);
}

void TApplicationTest::ErrorBoxShowsTheEndsOfAnOverlongText() {
  TFormFixture fixture;
  Application->MessageShown = nullptr;
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(kExampleSystem);
  // As pasted: a megabyte on one line, no spaces.
  const QString pasted = QString(1 << 20, u'7') + u'x';
  // The text is 1,048,577 characters long. The closing x makes it an invalid number and marks its
  // end, so a check for 7x can tell that the tail survived the cut.
  fixture.form->ui.a11->setText(pasted);

  TBoxPresser box;
  fixture.Solve();

  QVERIFY(box.found);
  QVERIFY2(box.screen.contains(box.frame), "the box runs off the screen");
  QVERIFY(box.text.startsWith("'777"));
  QVERIFY2(box.text.endsWith("7x' is not a valid integer value."), qPrintable(box.text));
  QVERIFY(box.text.contains(QChar(0x2026)));
  // The cut keeps about 1,000 characters at each end, with one ellipsis (U+2026) between them, so
  // some 2,000 at most remain of the megabyte.
  QVERIFY(box.text.size() < 2100);

  // The box is closed and the program goes on.
  QCOMPARE(fixture.form->ui.a11->text(), pasted);
  fixture.Type(fixture.form->ui.a11, "2");
  fixture.Solve();
  QCOMPARE(fixture.Outputs(), kExampleResults);
}

void TApplicationTest::ErrorBoxShowsAPastedControlCharacter_data() {
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("shown");
  QTest::newRow("NUL") << QString::fromUtf16(u"1\u00002", 3) << QString::fromUtf16(u"'1\u24002' is not a valid integer value.");
  QTest::newRow("NUL at the end") << QString::fromUtf16(u"12\u0000", 3)
                                  << QString::fromUtf16(u"'12\u2400' is not a valid integer value.");
  // A control character is shown as the symbol at U+2400 plus its code: tab, code 9, becomes
  // U+2409, and line feed, code 10, becomes U+240A.
  QTest::newRow("tab") << QStringLiteral("1\t2") << QString::fromUtf16(u"'1\u24092' is not a valid integer value.");
  QTest::newRow("line feed") << QStringLiteral("1\n2") << QString::fromUtf16(u"'1\u240a2' is not a valid integer value.");
  // Escape, code 0x1B, follows the same sum to U+241B. Delete, code 0x7F, lies outside that run
  // and has its symbol at U+2421.
  QTest::newRow("escape and delete") << QStringLiteral("\x1b\x7f")
                                     << QString::fromUtf16(u"'\u241b\u2421' is not a valid integer value.");
}

void TApplicationTest::ErrorBoxShowsAPastedControlCharacter() {
  QFETCH(QString, pasted);
  QFETCH(QString, shown);
  TFormFixture fixture;
  Application->MessageShown = nullptr;
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(kExampleSystem);
  TEdit* a11 = fixture.form->ui.a11;
  a11->setFocus();
  // With everything selected, the paste replaces the example's number instead of joining it.
  a11->selectAll();
  QGuiApplication::clipboard()->setText(pasted);
  QTest::keyClick(a11, Qt::Key_V, Qt::ControlModifier);
  // Shows that the box took the control character unchanged; had it been dropped or replaced on
  // the way in, the message below would be about another text.
  QCOMPARE(a11->text(), pasted);

  TBoxPresser box;
  fixture.Solve();

  QVERIFY(box.found);
  QCOMPARE(box.text, shown);
  // The box only shows the character so; the box's text is what was pasted.
  QCOMPARE(a11->text(), pasted);
}

void TApplicationTest::FittedForDisplayKeepsWhatFits_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");
  QTest::newRow("short") << "'abc' is not a valid integer value."
                         << "'abc' is not a valid integer value.";
  QTest::newRow("markup stays text") << "'<b>1</b>' is not a valid integer value."
                                     << "'<b>1</b>' is not a valid integer value.";
  // Both cuts fall inside a character from beyond the 16-bit range, which
  // then goes whole rather than leave half of it behind.
  const QString emoji = QString::fromUtf8("\U0001F600");
  // The emoji takes two 16-bit units. After 999 letters, a cut at 1,000 units from either end
  // would fall between its halves, so 999 letters remain on each side of the ellipsis.
  QTest::newRow("long, not split inside a character")
      << QString(999, u'a') + emoji + QString(500, u'b') + emoji + QString(999, u'c')
      << QString(999, u'a') + QChar(0x2026) + QString(999, u'c');
}

void TApplicationTest::FittedForDisplayKeepsWhatFits() {
  QFETCH(QString, text);
  QFETCH(QString, shown);
  // Wide enough for the short rows and for the cut long one, so that only
  // the cut is seen here; the box test above covers eliding to the screen.
  const QFontMetrics metrics(QApplication::font());
  QCOMPARE(FittedForDisplay(text, metrics, 1 << 30), shown);
}

void TApplicationTest::RunFollowsTheStartupShowState_data() {
  QTest::addColumn<TShowState>("state");
  QTest::addColumn<Qt::WindowStates>("windowState");
  // A maximized window comes back where the window manager kept its normal
  // place; the offscreen test platform keeps none, so that row stops there.
  QTest::addColumn<bool>("checkRestore");
  QTest::newRow("normal") << TShowState::Normal << Qt::WindowStates(Qt::WindowNoState) << true;
  QTest::newRow("maximized") << TShowState::Maximized << Qt::WindowStates(Qt::WindowMaximized) << false;
  QTest::newRow("minimized without activation")
      << TShowState::MinimizedNoActivate << Qt::WindowStates(Qt::WindowMinimized) << true;
}

void TApplicationTest::RunFollowsTheStartupShowState() {
  QFETCH(TShowState, state);
  QFETCH(Qt::WindowStates, windowState);
  QFETCH(bool, checkRestore);
  TFormFixture fixture;
  TForm1& form = *fixture.form;
  // Has to be in place before Run, which asks it for the state to show the form in.
  Application->ShowStateReader = [state] { return state; };
  Qt::WindowStates seen;
  bool visible = false;
  // A zero timer fires only once a message loop is running, so it looks at the form after Run has
  // shown it. Terminate then makes Run return.
  QTimer::singleShot(0, [&] {
    seen = form.windowState();
    visible = form.isVisible();
    Application->Terminate();
  });

  Application->Run();
  // Put back before the first check, since a failing QCOMPARE leaves the function at once and
  // later tests would start in this row's state.
  Application->ShowStateReader = StartupShowState;

  QCOMPARE(seen, windowState);
  QVERIFY(visible);
  if (!checkRestore) return;
  // Restored, it stands at its place.
  form.showNormal();
  QVERIFY(!form.isMinimized());
  // A window started maximized or minimized must still have its designed place and size to return
  // to, not ones taken from the start state.
  QCOMPARE(form.pos(), QPoint(192, 114));
  QCOMPARE(form.size(), QSize(442, 446));
}

void TApplicationTest::MinimizeAndRestore() {
  TFormFixture fixture;
  TForm1& form = *fixture.form;
  QVERIFY(fixture.ShowAndActivate());
  // Counting the events shows what isMinimized() cannot: whether a second request to minimize did
  // anything.
  TStateChanges changes;
  form.installEventFilter(&changes);

  TFormFixture::Click(form.ui.Button4);
  QVERIFY(form.isMinimized());
  QVERIFY(form.isVisible());  // a taskbar button, not closed
  QCOMPARE(changes.count, 1);

  // Calls the handler directly, as a minimized form offers no button to click. The count staying
  // at 1 means that the form was left alone and not minimized anew.
  form.Button4Click();  // minimize while minimized
  QVERIFY(form.isMinimized());
  QCOMPARE(changes.count, 1);

  form.showNormal();  // what the taskbar does
  QVERIFY(!form.isMinimized());
  QCOMPARE(form.frameGeometry(), QRect(192, 114, 442, 446));
}

void TApplicationTest::ExitButtonEndsTheMessageLoop() {
  TFormFixture fixture;
  TForm1& form = *fixture.form;
  bool clicked = false, timedOut = false;
  // The click waits for the loop to run, because ending a loop that has not started would have no
  // effect on the one Run starts later.
  QTimer::singleShot(0, [&] {
    clicked = true;
    TFormFixture::Click(form.ui.Button3);
  });
  // Keeps a button that fails to end the loop from hanging the whole run: after five seconds the
  // loop is ended from here, and timedOut tells that end from the button's.
  QTimer::singleShot(5000, [&] {
    timedOut = true;
    Application->Terminate();
  });

  Application->Run();

  QVERIFY(clicked);
  QVERIFY(!timedOut);
  QVERIFY(!form.isVisible());
}

void TApplicationTest::IconAndVersion() {
  QCOMPARE(QCoreApplication::applicationVersion(), QString("1.0.0.0"));
  const QIcon icon = QApplication::windowIcon();
  // With a picture of exactly this size in the icon, the pixmap below is taken as drawn; scaling
  // from another size would blend neighbouring pixels and spoil the exact colours.
  QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
  const QImage picture = icon.pixmap(32, 32).toImage();
  // The grid's first row line, and the top of the red S.
  QCOMPARE(QColor(picture.pixel(0, 1)), QColor(0, 255, 0));
  QCOMPARE(QColor(picture.pixel(6, 3)), QColor(255, 0, 0));
  // A pixel beside the lines and the letter, so that a picture filled with one colour cannot pass.
  // QColor built from a pixel value leaves out its alpha, so only the colour is compared.
  QCOMPARE(QColor(picture.pixel(4, 4)), QColor(0, 0, 0));
}

SOLVE3_TEST_MAIN(TApplicationTest)
#include "ApplicationTest.moc"
