#include "Unit1.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include <array>
#include <string>

#include "Accessible.h"
#include "Application.h"
#include "Platform.h"
#include "solver/cramer.h"

TForm1* Form1 = nullptr;

namespace {

// The layout is drawn for this many pixels per inch.
constexpr int kDesignPixelsPerInch = 96;

// number * numerator / denominator rounded to the nearest, halves away from
// zero, as the system rounds its own font and layout scaling: 11 * 120 / 96
// is 13.75, giving 14.
int MulDiv(int number, int numerator, int denominator) {
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

// The faces the layout names are Windows faces; these stand in for them.
void InstallFontSubstitutes() {
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  QFont::insertSubstitution("Times New Roman", "Liberation Serif");
  QFont::insertSubstitution("Monotype Corsiva", "Z003");
}

// The layout file holds point sizes, which Qt would size by the screen's
// resolution; the design means pixels at 96 ppi: 8 pt is an 11-pixel em,
// 12 pt 16 pixels, 14 pt 19 pixels. Its faces are Windows faces, and where the
// system lacks one the font names the stand-in itself: left to Qt, every text
// would first look for the missing face and work out its fallback faces, then
// for the stand-in's, the dearest steps of loading a font.
QFont DesignFont(QFont font) {
  if (font.pointSize() > 0) font.setPixelSize(MulDiv(font.pointSize(), kDesignPixelsPerInch, 72));
  const QString face = font.family();
  if (!QFontDatabase::families().contains(face, Qt::CaseInsensitive))
    font.setFamilies({QFont::substitute(face)});
  return font;
}

// The form's own font is made the design's as the layout sets it (see
// changeEvent); the controls' are laid out only when the labels size
// themselves, so they may follow the layout.
void UseDesignFonts(QWidget& form) {
  for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control->testAttribute(Qt::WA_SetFont)) control->setFont(DesignFont(control->font()));
}

// The heading and the credit never change and their faces hold every letter
// of them, so they need no fallback faces; working out a face's fallbacks is
// the dearest step of loading a font, and these two faces serve nothing else.
void WithoutFallbackFaces(QWidget& label) {
  QFont font = label.font();
  font.setStyleStrategy(QFont::NoFontMerging);
  label.setFont(font);
}

// The form font grows with the screen's pixels per inch as the system's would.
// The layout follows only when the text that font draws is then taller or
// shorter than at 96 ppi, and by exactly that ratio of text heights, so that
// the boxes still fit their text. At 96 ppi nothing moves.
void ScaleForPixelsPerInch(QWidget& form, int pixelsPerInch) {
  QFont formFont = form.font();
  const int designHeight = QFontMetrics(formFont).height();
  formFont.setPixelSize(MulDiv(formFont.pixelSize(), pixelsPerInch, kDesignPixelsPerInch));
  form.setFont(formFont);
  const int screenHeight = QFontMetrics(formFont).height();
  if (screenHeight == designHeight) return;

  auto scale = [&](int v) { return MulDiv(v, screenHeight, designHeight); };
  form.resize(scale(form.width()), scale(form.height()));
  for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect g = control->geometry();
    control->setGeometry(scale(g.x()), scale(g.y()), scale(g.width()), scale(g.height()));
    if (control->testAttribute(Qt::WA_SetFont)) {
      QFont own = control->font();
      own.setPixelSize(scale(own.pixelSize()));
      control->setFont(own);
    }
  }
}

// Where the system forces the user's colours on every window (the browser's
// forced colours), the layout's own, the form's lavender and the credit's
// red, give way to them.
void UseSystemColours(QWidget& form) {
  form.setPalette(QPalette());
  for (TLabel* label : form.findChildren<TLabel*>()) label->setPalette(QPalette());
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  InstallFontSubstitutes();
  ui.setupUi(this);

  // What the layout file cannot say, in one place.
  // No border or title bar, but a minimize button hint: without it window
  // managers refuse to minimize a frameless window.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
  UseDesignFonts(*this);
  if (SystemColoursForced()) UseSystemColours(*this);
  WithoutFallbackFaces(*ui.Label1);
  WithoutFallbackFaces(*ui.Label6);
  ScaleForPixelsPerInch(*this, Application->PixelsPerInch());
  for (TLabel* label : findChildren<TLabel*>()) label->adjustSize();
  setFixedSize(size());
  setPlace({192, 114});  // where the layout places it; Qt would leave the choice to the window manager

  // To a screen reader the twelve boxes are one grid under its heading.
  new TAccessibleGroup(this, ui.Label1,
                       {ui.a11, ui.a21, ui.a31, ui.a12, ui.a22, ui.a32, ui.a13, ui.a23, ui.a33, ui.b1, ui.b2, ui.b3});

  // Queued: a handler then runs as an event of its own, so an error it raises
  // travels to the application's notify through Qt's event delivery only, not
  // back through the button's click code, which is built without exception
  // support and would skip its clean-up.
  connect(ui.Button1, &QPushButton::clicked, this, &TForm1::Button1Click, Qt::QueuedConnection);
  connect(ui.Button3, &QPushButton::clicked, this, &TForm1::Button3Click, Qt::QueuedConnection);
  connect(ui.Button4, &QPushButton::clicked, this, &TForm1::Button4Click, Qt::QueuedConnection);
}

// The layout sets the form font before it creates the controls, and each edit
// lays out its text as it is created: made the design's here, the form font is
// final before the first edit exists, and no edit lays out text in a font it
// never shows.
void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    const QFont design = DesignFont(font());
    if (design != font()) setFont(design);
  }
  TForm::changeEvent(event);
}

void TForm1::Button1Click() {
  const std::array<const TEdit*, 12> inputs = {ui.a11, ui.a12, ui.a13, ui.a21, ui.a22, ui.a23,
                                               ui.a31, ui.a32, ui.a33, ui.b1,  ui.b2,  ui.b3};
  std::array<std::string, 12> texts;
  for (std::size_t i = 0; i < inputs.size(); ++i) texts[i] = inputs[i]->Text().toStdString();

  const std::array<std::string, 7> results = SolveByCramer(texts, Application->DecimalSeparator());

  ui.Delta->setText(QString::fromStdString(results[0]));
  ui.DeltaX1->setText(QString::fromStdString(results[1]));
  ui.DeltaX2->setText(QString::fromStdString(results[2]));
  ui.DeltaX3->setText(QString::fromStdString(results[3]));
  ui.X1->setCaption(QString::fromStdString(results[4]));
  ui.X2->setCaption(QString::fromStdString(results[5]));
  ui.X3->setCaption(QString::fromStdString(results[6]));
}

void TForm1::Button3Click() { Close(); }

void TForm1::Button4Click() { Application->Minimize(); }
