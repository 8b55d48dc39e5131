// Draws the launcher's pictures: the grinning face on the launch button (face.png, and
// face.ico for the Windows program; 32 x 32, see-through wherever it is white) and the program
// icon (icon-16.png, icon-32.png, and both in kestorin.ico for the Windows program; 32-bit with
// transparency). Run once when the drawing changes:
//   cmake --build build --target kv_draw_icons && ./build/res/kv_draw_icons res
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <vector>

namespace {

// All coordinates are on a 32 x 32 grid; smaller pictures scale the grid.
constexpr int DesignSize = 32;
const QColor Yellow(255, 212, 0);
const QColor Outline(64, 40, 0);
const QColor Mouth(96, 24, 16);
const QColor Teeth(Qt::white);

void DrawFace(QPainter& painter) {
  painter.setPen(QPen(Outline, 2));
  painter.setBrush(Yellow);
  painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));

  painter.setPen(Qt::NoPen);
  painter.setBrush(Outline);
  painter.drawEllipse(QRectF(9, 8, 4, 7));
  painter.drawEllipse(QRectF(19, 8, 4, 7));

  // The grin: a wide open mouth, flat on top, with a row of teeth along its upper edge.
  QPainterPath mouth;
  mouth.moveTo(6.5, 17.5);
  mouth.lineTo(25.5, 17.5);
  mouth.cubicTo(24.5, 25.5, 7.5, 25.5, 6.5, 17.5);
  mouth.closeSubpath();
  painter.setPen(QPen(Outline, 1.5));
  painter.setBrush(Mouth);
  painter.drawPath(mouth);

  painter.save();
  painter.setClipPath(mouth);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Teeth);
  painter.drawRect(QRectF(6, 17.5, 20, 3));
  painter.setPen(QPen(Outline, 1));
  for (qreal x = 10.5; x < 25; x += 4) painter.drawLine(QPointF(x, 17.5), QPointF(x, 20.5));
  painter.restore();
}

void PutLittleEndian(QByteArray& bytes, quint32 value, int size) {
  for (int i = 0; i < size; ++i) bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A Windows icon file holding the pictures, each as a 32-bit bitmap with its alpha (the form
// every Windows version reads), largest last.
bool SaveWindowsIcon(const QString& path, const std::vector<QImage>& pictures) {
  constexpr int HeaderSize = 6;
  constexpr int EntrySize = 16;
  constexpr int InfoHeaderSize = 40;
  std::vector<QByteArray> images;
  for (const QImage& source : pictures) {
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const int size = picture.width();
    QByteArray image;
    PutLittleEndian(image, InfoHeaderSize, 4);
    PutLittleEndian(image, size, 4);
    PutLittleEndian(image, 2 * size, 4);  // the colours and the mask below them
    PutLittleEndian(image, 1, 2);
    PutLittleEndian(image, 32, 2);
    for (int i = 0; i < 6; ++i) PutLittleEndian(image, 0, 4);
    for (int y = size - 1; y >= 0; --y)  // bottom row first
      for (int x = 0; x < size; ++x) PutLittleEndian(image, picture.pixel(x, y), 4);
    // The alpha decides; the mask is all zeros, rows padded to 32 bits.
    image.append(QByteArray(((size + 31) / 32) * 4 * size, '\0'));
    images.push_back(image);
  }
  QByteArray file;
  PutLittleEndian(file, 0, 2);
  PutLittleEndian(file, 1, 2);  // an icon, not a cursor
  PutLittleEndian(file, static_cast<quint32>(images.size()), 2);
  quint32 offset = HeaderSize + EntrySize * static_cast<quint32>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = pictures[i].width();
    file.append(char(size));
    file.append(char(size));
    file.append(char(0));  // no palette
    file.append(char(0));
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 32, 2);
    PutLittleEndian(file, static_cast<quint32>(images[i].size()), 4);
    PutLittleEndian(file, offset, 4);
    offset += static_cast<quint32>(images[i].size());
  }
  for (const QByteArray& image : images) file.append(image);
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

bool SaveButtonPicture(const QString& folder) {
  // The button picture keeps the old bitmap style: no smoothing, so every pixel is either
  // fully see-through or a solid colour of the face. It is drawn on white, and every white
  // pixel (the teeth as well as the background) lets the button show through.
  QImage image(DesignSize, DesignSize, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  DrawFace(painter);
  painter.end();
  QImage picture = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb background = picture.pixel(0, DesignSize - 1);
  for (int y = 0; y < DesignSize; ++y)
    for (int x = 0; x < DesignSize; ++x)
      if (picture.pixel(x, y) == background) picture.setPixel(x, y, qRgba(0, 0, 0, 0));
  return picture.save(folder + "/face.png") && SaveWindowsIcon(folder + "/face.ico", {picture});
}

QImage DrawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.scale(qreal(size) / DesignSize, qreal(size) / DesignSize);
  DrawFace(painter);
  painter.end();
  return image;
}

bool SaveIcons(const QString& folder) {
  const QImage small = DrawIcon(16);
  const QImage large = DrawIcon(32);
  return small.save(folder + "/icon-16.png") && large.save(folder + "/icon-32.png") &&
         SaveWindowsIcon(folder + "/kestorin.ico", {small, large});
}

}  // namespace

int main(int argc, char** argv) {
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
  if (!SaveButtonPicture(folder) || !SaveIcons(folder)) {
    std::fprintf(stderr, "kv_draw_icons: cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
