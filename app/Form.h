#pragma once

#include <QString>
#include <QWidget>

// A top-level window of the program. Its Caption is the form's own name for
// itself; what the taskbar shows is the application's title.
class TCustomForm : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
  explicit TCustomForm(QWidget* parent = nullptr);

  const QString& Caption() const { return caption_; }
  void setCaption(const QString& caption) { caption_ = caption; }

  // Closing the main form ends the program.
  void Close() { close(); }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  QString caption_;
};

// What the program's forms derive from, as TForm1 does, by the name its
// design gives. It adds nothing: TCustomForm makes public all a form has.
class TForm : public TCustomForm {
  Q_OBJECT

public:
  using TCustomForm::TCustomForm;
};
