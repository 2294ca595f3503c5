// Ground picture 0: the template from which the user makes a picture of their own.
#include <QPainter>

#include "artgen.h"

namespace artgen {

QImage DrawTemplatePicture(const Fonts& fonts) {
    const QRgb yellow = qRgb(244, 250, 188);
    QImage image(1024, 199, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), yellow});
    image.fill(0);

    // Draw in full colour without antialiasing, then keep the two colours only.
    QImage canvas(image.size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QColor(yellow));
    // The heading sits a little left of the middle; the note is centred beneath it.
    const int centre = 470;
    QFont heading(fonts.sans);
    heading.setPixelSize(72);
    heading.setStyleStrategy(QFont::NoAntialias);
    heading.setBold(true);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 14);
    p.setFont(heading);
    const QString title = QStringLiteral("背景模板");
    p.drawText(QRect(centre - 300, 22, 600, 90), Qt::AlignCenter, title);

    QFont note(fonts.sans);
    note.setPixelSize(24);
    note.setStyleStrategy(QFont::NoAntialias);
    p.setFont(note);
    p.drawText(QRect(centre - 480, 126, 960, 40), Qt::AlignCenter,
               QStringLiteral("注意：修改时请保持纯黑色背景，文件格式和文件名应保持不变！"));
    p.end();

    for (int y = 0; y < canvas.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < canvas.width(); ++x) dst[x] = qGreen(src[x]) >= 125 ? 1 : 0;
    }
    return image;
}

}  // namespace artgen
