#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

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

  // The form's stored place, its top left in screen pixels. It is shown
  // there as far as the work area of the screen there lets it, whenever it
  // is shown or comes back from the taskbar: a borderless form that runs off
  // the screen cannot be dragged back.
  void setPlace(QPoint place);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void MoveOntoScreen();

  QString caption_;
  std::optional<QPoint> place_;
};

// What the program's forms derive from, as TForm1 does, by the name its
// design gives. It adds nothing: TCustomForm makes public all a form has.
class TForm : public TCustomForm {
  Q_OBJECT

public:
  using TCustomForm::TCustomForm;
};
