#pragma once

#include "Form.h"
#include "ui_Unit1.h"

// The program's window: the coefficient grid, the solve button, the
// determinants and unknowns, and its own exit and minimize buttons in place
// of a title bar.
class TForm1 : public TForm {
  Q_OBJECT

public:
  explicit TForm1(QWidget* parent = nullptr);

  Ui::TForm1 ui;

  void Button1Click();  // solve
  void Button3Click();  // exit
  void Button4Click();  // minimize

protected:
  void changeEvent(QEvent* event) override;
};

extern TForm1* Form1;
