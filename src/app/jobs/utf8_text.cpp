#include "jobs/utf8_text.h"

#include <QStringEncoder>

std::string utf8Of(QStringView text)
{
    // An upper bound that is exact for text without surrogates (a pair counts 6 for its 4
    // bytes), so the mostly-ASCII documents that get large take no spare room.
    std::size_t bytes = 0;
    bool surrogates = false;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        surrogates |= c.isSurrogate();
    }
    // Qt's own conversion writes an unpaired surrogate as "?", the encoder as U+FFFD: a text
    // with surrogates takes Qt's way, so that the result never depends on the text's size.
    if (surrogates)
        return text.toUtf8().toStdString();
    std::string utf8;
    utf8.resize_and_overwrite(bytes, [text](char *out, std::size_t) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        return std::size_t(encoder.appendToBuffer(out, text) - out);
    });
    return utf8;
}
