#include "platform/files/picture_loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <optional>

#include "platform/files/regular_file.h"

// The ground picture is the user's own file, edited with any image editor, so it is read with the
// decoders Qt offers and the kind is recognised by content, not by name: a PNG saved under the
// name snowtemp.bmp is a picture like any other. Qt's BMP decoder, though, hands back a partly
// filled image when the pixel data stops early (a cut file, or one whose header declares more rows
// than it holds), so BMP files are checked here against their own headers before decoding.
//
// Limits: at most 16384 pixels either way and at most 16 Mi pixels in all, which is 64 MB once
// held at 32 bits a pixel. A ground band on the widest screens (7680 x 2160 is 16.6 M pixels) fits;
// a header that declares more is refused before anything is decoded. Files over 256 MB are refused
// unread: no picture within the pixel limits needs that much.

namespace {

constexpr qint64 kMaxSide = 16384;
constexpr qint64 kMaxPixels = 16 * 1024 * 1024;
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;
// What a decoder may allocate while reading: a 64-bit-per-pixel image (16-bit PNG) at the pixel
// limit. Backs up the size checks for formats that do not tell their size before decoding.
constexpr int kAllocationLimitMb = int(kMaxPixels * 8 / (1024 * 1024));

bool TooLarge(qint64 width, qint64 height) {
    return width > kMaxSide || height > kMaxSide || width * height > kMaxPixels;
}

QString TooLargeText(qint64 width, qint64 height) {
    return QStringLiteral("图片尺寸 %1 × %2 太大").arg(width).arg(height);
}

// --- BMP structure -------------------------------------------------------------------------------

constexpr qint64 kFileHeaderBytes = 14;
constexpr quint32 kCoreHeaderBytes = 12;  // OS/2: 16-bit sizes, 3-byte palette entries
constexpr quint32 kInfoHeaderBytes = 40;
constexpr quint32 kOs2InfoHeaderBytes = 64;
constexpr quint32 kV4HeaderBytes = 108;  // holds the bit-field masks itself
constexpr quint32 kV5HeaderBytes = 124;

enum Compression : quint32 { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

class LittleEndianBytes {
  public:
    explicit LittleEndianBytes(QByteArrayView bytes) : bytes_(bytes) {}
    qint64 size() const { return bytes_.size(); }
    bool Has(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset <= size() - count;
    }
    quint8 U8(qint64 at) const { return quint8(bytes_[at]); }
    quint16 U16(qint64 at) const { return qFromLittleEndian<quint16>(bytes_.data() + at); }
    quint32 U32(qint64 at) const { return qFromLittleEndian<quint32>(bytes_.data() + at); }
    qint32 I32(qint64 at) const { return qFromLittleEndian<qint32>(bytes_.data() + at); }

  private:
    QByteArrayView bytes_;
};

bool KnownLayout(quint32 bits, quint32 compression) {
    switch (compression) {
        case kRgb:
            return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        case kRle8:
            return bits == 8;
        case kRle4:
            return bits == 4;
        case kBitFields:
            return bits == 16 || bits == 32;
        default:
            return false;
    }
}

// Follows a run-length encoded pixel stream the way the decoder does and tells whether it reaches
// its end (the end-of-picture code, or the end of the last row) before the file ends.
bool RleComplete(const LittleEndianBytes& file, qint64 pos, qint64 width, qint64 rows,
                 bool nibbles) {
    qint64 x = 0;
    qint64 y = 0;
    while (y < rows) {
        if (!file.Has(pos, 2)) {
            // A writer may leave out the final codes once the last row is full.
            return y == rows - 1 && x >= width;
        }
        const quint8 count = file.U8(pos);
        const quint8 code = file.U8(pos + 1);
        pos += 2;
        if (count > 0) {  // a run of one value
            x += count;
            continue;
        }
        switch (code) {
            case 0:  // end of row
                x = 0;
                ++y;
                break;
            case 1:  // end of picture; whatever is left stays background
                return true;
            case 2:  // jump right and up; the decoder keeps the target inside the picture
                if (!file.Has(pos, 2)) return false;
                x = std::min(x + file.U8(pos), width - 1);
                y = std::min(y + file.U8(pos + 1), rows - 1);
                pos += 2;
                break;
            default: {  // literal pixels, padded to a 16-bit boundary
                const qint64 bytes = nibbles ? (code + 1) / 2 : code;
                if (!file.Has(pos, bytes)) return false;
                pos += bytes + bytes % 2;
                x += code;
            }
        }
    }
    return true;
}

// What decoding a BMP file needs to know beyond what the decoder finds itself.
struct BmpLayout {
    QSize size;
    bool runLength = false;
};

// Checks a file that starts with "BM" against its own headers: the declared size within the
// limits, a layout the decoder knows, and as much pixel data as the headers promise. Returns the
// problem, or nothing when the file may be decoded; then *layout describes it.
std::optional<QString> CheckBmp(const LittleEndianBytes& file, BmpLayout* layout) {
    const QString damagedHeader = QStringLiteral("文件头已损坏");
    if (!file.Has(kFileHeaderBytes, 4)) return damagedHeader;
    const quint32 pixelOffset = file.U32(10);
    const quint32 headerBytes = file.U32(kFileHeaderBytes);
    if (headerBytes != kCoreHeaderBytes && headerBytes != kInfoHeaderBytes &&
        headerBytes != kOs2InfoHeaderBytes && headerBytes != kV4HeaderBytes &&
        headerBytes != kV5HeaderBytes) {
        return QStringLiteral("不支持这种 BMP 格式");
    }
    if (!file.Has(kFileHeaderBytes, headerBytes)) return damagedHeader;

    const qint64 h = kFileHeaderBytes;
    const bool core = headerBytes == kCoreHeaderBytes;
    // The decoder reads the OS/2 sizes as signed 16-bit numbers.
    const qint64 width = core ? qint16(file.U16(h + 4)) : file.I32(h + 4);
    const qint64 height = core ? qint16(file.U16(h + 6)) : file.I32(h + 8);
    const quint32 planes = file.U16(h + (core ? 8 : 12));
    const quint32 bits = file.U16(h + (core ? 10 : 14));
    const quint32 compression = core ? kRgb : file.U32(h + 16);
    const quint32 coloursUsed = core ? 0 : file.U32(h + 32);

    // Negative heights store the rows top-down.
    const qint64 rows = height < 0 ? -height : height;
    if (width <= 0 || height == 0 || height == INT_MIN) {
        return QStringLiteral("图片的宽度或高度无效");
    }
    if (TooLarge(width, rows)) return TooLargeText(width, rows);
    if (planes != 1 || !KnownLayout(bits, compression)) {
        return QStringLiteral("不支持这种 BMP 格式");
    }

    qint64 headersEnd = kFileHeaderBytes + headerBytes;
    if (compression == kBitFields && headerBytes < kV4HeaderBytes) headersEnd += 3 * 4;
    if (bits <= 8) {
        const qint64 colours = coloursUsed != 0 ? coloursUsed : 1 << bits;
        if (colours > 256) return QStringLiteral("调色板已损坏");
        headersEnd += colours * (core ? 3 : 4);
    }
    // The decoder takes the pixels from the declared offset, or straight after the headers when
    // the offset points into them (some writers leave it 0).
    const qint64 pixelStart = std::max<qint64>(pixelOffset, headersEnd);

    const QString incomplete = QStringLiteral("文件不完整：图片数据比文件头声明的少");
    layout->size = QSize(int(width), int(rows));
    layout->runLength = compression == kRle8 || compression == kRle4;
    if (layout->runLength) {
        if (!RleComplete(file, pixelStart, width, rows, compression == kRle4)) return incomplete;
    } else {
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        if (!file.Has(pixelStart, rowBytes * rows)) return incomplete;
    }
    return std::nullopt;
}

// --- Result --------------------------------------------------------------------------------------

// The ground picture as it is painted: opaque, 32 bits a pixel. Transparent parts show the black
// background, so they hold no snow.
QImage ToGroundPicture(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    return opaque;
}

}  // namespace

bool LoadPicture(const QString& path, QImage* picture, QString* error) {
    *picture = QImage();
    const QString name = QFileInfo(path).fileName();
    const auto fail = [&](const QString& text) {
        if (error != nullptr) *error = text;
        return false;
    };
    const auto unreadable = [&](const QString& why) {
        return fail(QStringLiteral("无法读取图片文件 %1：%2").arg(name, why));
    };

    QFile file;
    switch (OpenRegularFile(path, kMaxFileBytes, &file)) {
        case FileCheck::Ok:
            break;
        case FileCheck::Missing:
            return fail(QStringLiteral("找不到文件 %1").arg(name));
        case FileCheck::NotRegular:
            return unreadable(QStringLiteral("不是普通文件"));
        case FileCheck::TooLarge:
            return unreadable(QStringLiteral("文件太大"));
        case FileCheck::Unreadable:
            return fail(QStringLiteral("无法打开文件 %1").arg(name));
    }
    const qint64 fileBytes = file.size();
    if (fileBytes == 0) return unreadable(QStringLiteral("文件是空的"));

    // Mapped, the file costs no heap; a plain read, bounded by the size check, where mapping fails.
    QByteArray bytes;
    if (const uchar* mapped = file.map(0, fileBytes)) {
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), fileBytes);
    } else {
        bytes = file.read(fileBytes);
        if (bytes.size() != fileBytes) return fail(QStringLiteral("无法打开文件 %1").arg(name));
    }
    return LoadPictureData(bytes, name, picture, error);
}

bool LoadPictureData(const QByteArray& bytes, const QString& name, QImage* picture,
                     QString* error) {
    *picture = QImage();
    const auto unreadable = [&](const QString& why) {
        if (error != nullptr) {
            *error = QStringLiteral("无法读取图片文件 %1：%2").arg(name, why);
        }
        return false;
    };
    if (bytes.isEmpty()) return unreadable(QStringLiteral("文件是空的"));
    if (bytes.size() > kMaxFileBytes) return unreadable(QStringLiteral("文件太大"));

    const bool bmp = bytes.startsWith("BM");
    BmpLayout layout;
    if (bmp) {
        if (const auto problem = CheckBmp(LittleEndianBytes(bytes), &layout)) {
            return unreadable(*problem);
        }
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (!reader.canRead()) {
        return unreadable(bmp ? QStringLiteral("图片数据已损坏")
                              : QStringLiteral("不是可识别的图片格式"));
    }
    // Every format that can tell its size before decoding is held to the limits here. A top-down
    // BMP reports a negative height; BMP files have been checked above.
    const QSize declared = reader.size();
    if (declared.isValid() && TooLarge(declared.width(), declared.height())) {
        return unreadable(TooLargeText(declared.width(), declared.height()));
    }
    QImage image;
    if (layout.runLength) {
        // Qt's decoder leaves the pixels a run-length stream skips (the rest of a row, a jump, all
        // after the end code) as the memory held them. Given an image of the size and format it
        // decodes into, it fills that one instead, so a cleared one makes them colour 0.
        image = QImage(layout.size, QImage::Format_Indexed8);
        image.fill(0);
    }
    if (!reader.read(&image) || image.isNull()) {
        return unreadable(QStringLiteral("图片数据已损坏"));
    }
    if (TooLarge(image.width(), image.height())) {
        return unreadable(TooLargeText(image.width(), image.height()));
    }
    *picture = ToGroundPicture(image);
    return true;
}
