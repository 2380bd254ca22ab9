// Build-time converter: the desktop theme's PNG icon is made from the same
// XPM that the program carries, so there is one picture to draw.
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT.xpm OUTPUT.png\n", argv[0]);
    return 2;
  }
  QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
  if (icon.isNull()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
