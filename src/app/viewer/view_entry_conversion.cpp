/*
 * Picks one of three routes to a prepared text: JSON in the default shape, JSON in another shape,
 * or another format through quorvel::fromJson. Exceptions pass through to the caller.
 */
#include "viewer/view_entry_conversion.h"

#include "jobs/pretty_json_text.h"

#include "settings/json_output_shape.h"


ViewConversion convertForView(const std::shared_ptr<const std::string> &rawJson, quorvel::Format format,
                              const quorvel::JsonWriteOptions &shape)
{
    ViewConversion result;
    if (format == quorvel::Format::json && shape == quorvel::JsonWriteOptions{}) {
        // A saved entry is pretty already: shown from its own text, without a second copy.
        std::optional<std::string> pretty = prettyJsonUnlessSame(*rawJson);
        result.output =
            prepareJsonText(pretty ? std::make_shared<const std::string>(std::move(*pretty)) : rawJson);
        return result;
    }
    // `shape` matters for JSON only; a YAML conversion gives the same text whatever shape is
    // passed.
    auto converted = std::make_shared<const std::string>(
        format == quorvel::Format::json ? shapedJson(*rawJson, shape) : quorvel::fromJson(*rawJson, format));
    // Only one branch runs, so `converted` is moved from once.
    result.output = format == quorvel::Format::json ? prepareJsonText(std::move(converted))
                                                    : prepareText(std::move(converted), format);
    return result;
}
