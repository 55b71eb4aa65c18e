#include "jobs/utf8_text.h"

#include <QStringEncoder>

std::string utf8Of(QStringView text)
{
    // An upper bound that is exact for text without surrogates (a pair counts 6 for its 4
    // bytes), so the mostly-ASCII documents that get large take no spare room.
    std::size_t bytes = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
    std::string utf8;
    utf8.resize_and_overwrite(bytes, [text](char *out, std::size_t) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        return std::size_t(encoder.appendToBuffer(out, text) - out);
    });
    return utf8;
}
