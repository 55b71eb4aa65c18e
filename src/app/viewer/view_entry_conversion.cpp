#include "viewer/view_entry_conversion.h"

#include <exception>
#include <new>

#include "core/format_error.h"

ViewConversion convertForView(const std::shared_ptr<const std::string> &rawJson, quorvel::Format format)
{
    ViewConversion result;
    try {
        const std::string converted = quorvel::fromJson(*rawJson, format);
        result.output = format == quorvel::Format::json ? prepareJsonText(converted)
                                                              : prepareText(QString::fromStdString(converted), format);
    } catch (const quorvel::FormatError &error) {
        result.error = QString::fromStdString(error.fullText());
    } catch (const std::bad_alloc &) {
        result.error = QStringLiteral("Out of memory: the entry is too large to show in this format.");
    } catch (const std::exception &error) {
        result.error = QString::fromUtf8(error.what());
    }
    return result;
}
