#include "viewer/view_entry_conversion.h"

#include "settings/json_output_shape.h"


ViewConversion convertForView(const std::shared_ptr<const std::string> &rawJson, quorvel::Format format,
                              const quorvel::JsonWriteOptions &shape)
{
    ViewConversion result;
    const std::string converted =
        format == quorvel::Format::json ? shapedJson(*rawJson, shape) : quorvel::fromJson(*rawJson, format);
    result.output = format == quorvel::Format::json ? prepareJsonText(converted)
                                                    : prepareText(QString::fromStdString(converted), format);
    return result;
}
