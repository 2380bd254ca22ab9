// Build-time converter: the theme's PNG and the Windows icon resource are
// drawn from the same XPM that the program carries, so there is one picture.
// The output's suffix names the format ("png", "ico").
#include <QCoreApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT.xpm OUTPUT.png|OUTPUT.ico\n", argv[0]);
    return 2;
  }
  QCoreApplication app(argc, argv);  // the ICO writer is a plugin, found through it
  const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
  if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "%s: cannot convert %s to %s\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  return 0;
}
