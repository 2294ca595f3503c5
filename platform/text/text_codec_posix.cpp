#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/text/text_codec.h"

// Qt's own GB18030 codec (through ICU or iconv).
bool CodecCoversGb18030() {
    return true;
}

QByteArray EncodeGb18030(QStringView text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString DecodeGb18030(QByteArrayView bytes) {
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}
