#include "viewer/view_entry_conversion.h"

#include "jobs/pretty_json_text.h"


ViewConversion convertForView(const std::shared_ptr<const std::string> &rawJson, quorvel::Format format)
{
    ViewConversion result;
    if (format == quorvel::Format::json) {
        // A saved entry is pretty already: shown from its own text, without a second copy.
        const std::optional<std::string> pretty = prettyJsonUnlessSame(*rawJson);
        result.output = prepareJsonText(pretty ? *pretty : *rawJson);
        return result;
    }
    result.output = prepareText(QString::fromStdString(quorvel::fromJson(*rawJson, format)), format);
    return result;
}
