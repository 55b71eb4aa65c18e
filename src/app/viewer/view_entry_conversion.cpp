#include "viewer/view_entry_conversion.h"


ViewConversion convertForView(const std::shared_ptr<const std::string> &rawJson, quorvel::Format format)
{
    ViewConversion result;
    const std::string converted = quorvel::fromJson(*rawJson, format);
    result.output = format == quorvel::Format::json ? prepareJsonText(converted)
                                                    : prepareText(QString::fromStdString(converted), format);
    return result;
}
