// Build-time converter: the theme's PNG and the Windows icon resource are
// drawn from the same XPM that the program carries, so there is one picture.
// The output's suffix names the format ("png", "ico"). It runs on the build
// machine, also when the program is built for another system.
#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <cstdio>

namespace {

void PutLe(QByteArray& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A Windows icon holding the picture as it is drawn: 4 bits a pixel over its
// own 16-colour palette, every pixel opaque. Qt's ICO writer would store 32-bit
// colour. Empty when the picture has more than 16 colours.
QByteArray SixteenColourIcon(const QImage& picture) {
  const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  if (indexed.colorCount() > 16) return {};
  const int width = indexed.width(), height = indexed.height();
  const int colourRow = (width + 7) / 8 * 4;    // 4-bit rows, padded to 32 bits
  const int maskRow = (width + 31) / 32 * 4;    // 1-bit rows, padded to 32 bits
  const int imageSize = 40 + 16 * 4 + (colourRow + maskRow) * height;

  QByteArray ico;
  PutLe(ico, 0, 2);  // reserved
  PutLe(ico, 1, 2);  // an icon, not a cursor
  PutLe(ico, 1, 2);  // one image
  PutLe(ico, width & 0xFF, 1);
  PutLe(ico, height & 0xFF, 1);
  PutLe(ico, 16, 1);  // colours in the palette
  PutLe(ico, 0, 1);
  PutLe(ico, 1, 2);  // planes
  PutLe(ico, 4, 2);  // bits a pixel
  PutLe(ico, imageSize, 4);
  PutLe(ico, 6 + 16, 4);  // where the image starts

  // The image is a bottom-up DIB whose height counts the colour and the mask halves.
  PutLe(ico, 40, 4);
  PutLe(ico, width, 4);
  PutLe(ico, 2 * height, 4);
  PutLe(ico, 1, 2);
  PutLe(ico, 4, 2);
  PutLe(ico, 0, 4);  // uncompressed
  PutLe(ico, (colourRow + maskRow) * height, 4);
  PutLe(ico, 0, 4);
  PutLe(ico, 0, 4);
  PutLe(ico, 16, 4);
  PutLe(ico, 0, 4);
  for (int i = 0; i < 16; ++i) {
    const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : 0;
    PutLe(ico, qBlue(colour) | qGreen(colour) << 8 | qRed(colour) << 16, 4);
  }
  for (int y = height - 1; y >= 0; --y) {
    QByteArray row(colourRow, '\0');
    for (int x = 0; x < width; ++x)
      row[x / 2] = static_cast<char>(row[x / 2] | indexed.pixelIndex(x, y) << (x % 2 ? 0 : 4));
    ico.append(row);
  }
  ico.append(QByteArray(maskRow * height, '\0'));  // nothing transparent
  return ico;
}

bool Save(const QImage& picture, const QString& path) {
  if (!path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive)) return picture.save(path);
  const QByteArray ico = SixteenColourIcon(picture);
  QFile file(path);
  return !ico.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT.xpm OUTPUT.png|OUTPUT.ico\n", argv[0]);
    return 2;
  }
  QCoreApplication app(argc, argv);
  const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
  if (icon.isNull() || !Save(icon, QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "%s: cannot convert %s to %s\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  return 0;
}
