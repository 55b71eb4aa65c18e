/*
 * Turns the indentation and sorting preferences into writer options, and writes JSON text by such
 * options; a caller gets the shape first and then hands it to shapedJson().
 */
#include "settings/json_output_shape.h"

#include "core/json/json_pretty_stream.h"
#include "core/json/json_validation.h"
#include "settings/settings.h"

quorvel::JsonWriteOptions jsonOutputShape(const Settings &settings)
{
    quorvel::JsonWriteOptions shape;
    switch (settings.indentation()) {
    case Settings::Indentation::twoSpaces:
        // Leaves the shape as it was made, so this choice alone does not steer shapedJson() away
        // from prettyPrintJson().
        break;
    case Settings::Indentation::fourSpaces:
        shape.indentWidth = 4;
        break;
    case Settings::Indentation::tab:
        shape.useTab = true;
        break;
    case Settings::Indentation::compact:
        shape.compact = true;
        break;
    }
    shape.sortKeys = settings.sortKeys();
    return shape;
}

std::string shapedJson(std::string_view json, const quorvel::JsonWriteOptions &shape)
{
    if (shape == quorvel::JsonWriteOptions{})
        return quorvel::prettyPrintJson(json);
    return quorvel::formatJsonText(json, shape);
}
