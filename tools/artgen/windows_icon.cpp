// The program's icon for Windows: an .ico file with the icon theme's images at 16, 32, 48 and 256
// pixels. The small ones are stored as 32-bit bitmaps, which every part of Windows reads; the
// 256-pixel one as PNG, as Windows has read it since Vista, which keeps the file small.
#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include "artgen.h"

namespace artgen {
namespace {

void Put16(QByteArray* out, quint16 value) {
    const quint16 le = qToLittleEndian(value);
    out->append(reinterpret_cast<const char*>(&le), sizeof le);
}

void Put32(QByteArray* out, quint32 value) {
    const quint32 le = qToLittleEndian(value);
    out->append(reinterpret_cast<const char*>(&le), sizeof le);
}

// An icon image as a device-independent bitmap: the header with the doubled height that icons
// use, the colour pixels bottom row first, then the 1-bit mask, set where the pixel is fully
// transparent, each mask row padded to four bytes.
QByteArray Bitmap(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    Put32(&out, 40);
    Put32(&out, quint32(w));
    Put32(&out, quint32(2 * h));
    Put16(&out, 1);
    Put16(&out, 32);
    Put32(&out, 0);
    Put32(&out, quint32(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i) Put32(&out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) Put32(&out, line[x]);  // B, G, R, A in the file's order
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QByteArray Png(const QImage& image, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        *error = writer.errorString();
        return {};
    }
    return bytes;
}

}  // namespace

QList<int> WindowsIconSizes() {
    return {16, 32, 48, 256};
}

QByteArray WindowsIcon(const QList<QImage>& images, QString* error) {
    QList<QByteArray> data;
    for (const QImage& image : images) {
        if (image.width() != image.height() || image.width() < 1 || image.width() > 256) {
            *error = QStringLiteral("an icon image must be square, 1 to 256 pixels");
            return {};
        }
        data << (image.width() == 256 ? Png(image, error) : Bitmap(image));
        if (data.last().isEmpty()) return {};
    }
    QByteArray out;
    Put16(&out, 0);  // reserved
    Put16(&out, 1);  // an icon, not a cursor
    Put16(&out, quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = images[i].width();
        out.append(char(size == 256 ? 0 : size));  // 0 stands for 256
        out.append(char(size == 256 ? 0 : size));
        out.append(char(0));  // no palette
        out.append(char(0));  // reserved
        Put16(&out, 1);       // colour planes
        Put16(&out, 32);      // bits per pixel
        Put32(&out, quint32(data[i].size()));
        Put32(&out, offset);
        offset += quint32(data[i].size());
    }
    for (const QByteArray& bytes : data) out.append(bytes);
    return out;
}

}  // namespace artgen
