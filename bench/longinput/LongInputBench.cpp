// A megabyte pasted into a11, then Solve: how long the paste takes, how long
// a11 takes to repaint (for each focus change and cursor blink) against Qt's
// own line edit with the same text, how long until the error box is on
// screen, whether the box fits the screen, and whether the program is usable
// after OK. Run under a real X server.
//
//   long_input_bench [BYTES]
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>
#include <cstdlib>

#include "Application.h"
#include "Unit1.h"

namespace {

// The median of a few repaints of edit, in milliseconds.
double RepaintMilliseconds(QWidget& edit) {
  std::vector<double> times;
  QElapsedTimer clock;
  for (int i = 0; i < 7; ++i) {
    clock.start();
    edit.repaint();
    times.push_back(clock.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  const qsizetype bytes = argc > 1 ? std::atol(argv[1]) : 1 << 20;
  TApplication application(argc, argv);
  application.Initialize();
  application.CreateForm(Form1);
  Form1->show();
  if (!QTest::qWaitForWindowExposed(Form1)) {
    std::fprintf(stderr, "the window never showed\n");
    return 1;
  }
  TEdit* a11 = Form1->ui.a11;

  QElapsedTimer clock;
  clock.start();
  QApplication::clipboard()->setText(QString(bytes, u'7') + u'x');
  a11->setFocus();
  a11->selectAll();
  QTest::keySequence(a11, QKeySequence::Paste);
  QCoreApplication::processEvents();
  std::printf("paste of %lld characters: %lld ms\n", static_cast<long long>(a11->text().size()),
              static_cast<long long>(clock.elapsed()));

  {
    QLineEdit qtEdit(Form1);
    qtEdit.setMaxLength(std::numeric_limits<int>::max());
    qtEdit.setGeometry(a11->geometry().translated(0, a11->height() + 2));
    qtEdit.setText(a11->text());
    qtEdit.show();
    QCoreApplication::processEvents();
    std::printf("repaint of a11: %.2f ms (Qt's line edit with the same text: %.2f ms)\n", RepaintMilliseconds(*a11),
                RepaintMilliseconds(qtEdit));
  }

  bool fits = false, shown = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll.stop();
    shown = true;
    const QRect frame = box->frameGeometry(), screen = box->screen()->availableGeometry();
    fits = screen.contains(frame);
    std::printf("error box on screen after %lld ms: %dx%d at %d,%d on a %dx%d screen, %s\n",
                static_cast<long long>(clock.elapsed()), frame.width(), frame.height(), frame.x(),
                frame.y(), screen.width(), screen.height(), fits ? "fits" : "DOES NOT FIT");
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  poll.start(1);
  clock.restart();
  QTest::mouseClick(Form1->ui.Button1, Qt::LeftButton);
  QCoreApplication::processEvents();  // the handler runs, and the box with it

  // Usable afterwards: the worked example solves.
  const char* example[] = {"2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3"};
  TEdit* boxes[] = {Form1->ui.a11, Form1->ui.a12, Form1->ui.a13, Form1->ui.a21,
                    Form1->ui.a22, Form1->ui.a23, Form1->ui.a31, Form1->ui.a32,
                    Form1->ui.a33, Form1->ui.b1,  Form1->ui.b2,  Form1->ui.b3};
  for (int i = 0; i < 12; ++i) boxes[i]->setText(example[i]);
  QTest::mouseClick(Form1->ui.Button1, Qt::LeftButton);
  QCoreApplication::processEvents();
  const bool usable = Form1->ui.X3->Caption() == "X3=-1";
  std::printf("solves afterwards: %s\n", usable ? "yes" : "NO");
  return shown && fits && usable ? 0 : 1;
}
