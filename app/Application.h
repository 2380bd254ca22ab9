#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Platform.h"

class TCustomForm;

// The application object: start-up, the message loop, the one place where
// errors are shown, minimizing and ending.
class TApplication : public QApplication {
  Q_OBJECT

public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Reads the decimal separator, computes the title and sets the icon.
  void Initialize();

  // Creates a form owned by the application; the first one becomes the main
  // form, and closing the main form ends the program.
  template <class TFormClass>
  void CreateForm(TFormClass*& reference) {
    auto* form = new TFormClass();
    reference = form;
    AdoptForm(form);
  }

  // Shows the main form as the program was started and runs the message loop
  // until Terminate.
  void Run();
  void Minimize();
  void Terminate();

  // Shows an error that escaped an event handler: its message, or "Unknown
  // error" for what is no std::exception.
  void HandleException(std::exception_ptr error);
  // Shows an error's message in a box of its own.
  void ShowException(const std::string& message);

  const QString& Title() const { return title_; }
  TCustomForm* MainForm() const { return mainForm_; }
  // One character: what results are written with between the integer and
  // fractional digits.
  const std::string& DecimalSeparator() const { return decimalSeparator_; }

  // Seams for tests: where the platform's answers come from, and where an
  // error's text goes instead of a message box.
  std::function<QString()> DecimalPointReader;
  std::function<TShowState()> ShowStateReader;
  std::function<int()> PixelsPerInchReader;
  std::function<void(const QString& caption, const QString& text)> MessageShown;

  int PixelsPerInch() const { return PixelsPerInchReader(); }

  bool notify(QObject* receiver, QEvent* event) override;

protected:
  bool event(QEvent* event) override;

private:
  void AdoptForm(TCustomForm* form);
  void ReadRegionalSettings();

  QString title_;
  std::string decimalSeparator_ = ".";
  QPointer<TCustomForm> mainForm_;
  std::vector<QPointer<TCustomForm>> forms_;
};

extern TApplication* Application;

// The title from the executable's path: the file name up to its first ".",
// lower case after the first character. "/opt/MATRIX.Tool.exe" gives "Matrix".
QString TitleFromExecutablePath(const QString& path);

// The first character of the platform's decimal point, "." when it has none.
// "٫" stays "٫" (two bytes in UTF-8); "" gives ".".
std::string DecimalSeparatorFrom(const QString& decimalPoint);

class QFontMetrics;

// What an error box shows of a text: all of it when it is at most maxWidth
// wide in the box's font, else its beginning and end around a "…", so that
// «'7777…7777x' is not a valid integer value.» still names the error; a
// control character as its picture: «'1␀2' is not a valid integer value.».
QString FittedForDisplay(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The text of an error box: the message, and a "." after it unless it is
// empty or already ends in "." or a character before it.
// "Floating point division by zero" gives "Floating point division by zero.".
QString ErrorBoxText(const std::string& message);
