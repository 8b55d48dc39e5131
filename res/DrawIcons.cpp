// Draws the launcher's pictures: the grinning face on the launch button (face.png, 32 x 32,
// 24-bit on white, white drawn transparent by the window) and the program icon (icon-16.png,
// icon-32.png, 32-bit with transparency). Run once when the drawing changes:
//   cmake --build build --target kv_draw_icons && ./build/res/kv_draw_icons res
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>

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

bool SaveButtonPicture(const QString& folder) {
  // The button picture keeps the old bitmap style: no smoothing, so every pixel is either
  // the white background (made transparent by the window) or a solid colour of the face.
  QImage image(DesignSize, DesignSize, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  DrawFace(painter);
  painter.end();
  return image.save(folder + "/face.png");
}

bool SaveIcon(const QString& folder, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.scale(qreal(size) / DesignSize, qreal(size) / DesignSize);
  DrawFace(painter);
  painter.end();
  return image.save(folder + QString("/icon-%1.png").arg(size));
}

}  // namespace

int main(int argc, char** argv) {
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
  if (!SaveButtonPicture(folder) || !SaveIcon(folder, 16) || !SaveIcon(folder, 32)) {
    std::fprintf(stderr, "kv_draw_icons: cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
