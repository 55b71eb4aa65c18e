#include "schema/editor_schema_job.h"

#include "core/format_error.h"
#include "core/text/text_utils.h"

RunOutcome processTextWithSchema(const SharedText &text, quorvel::Format source, quorvel::Format outputFormat,
                                 const SchemaRequest &request, SourceReading reading,
                                 const quorvel::JsonWriteOptions &shape)
{
    RunOutcome outcome = processText(text, source, outputFormat, reading, shape);
    const bool invalid = outcome.validation && !outcome.validation->isValid;
    if (!request.wanted() || outcome.blank || invalid || outcome.error || !outcome.output)
        return outcome;
    const std::shared_ptr<const std::string> utf8 = text.utf8();
    const std::string_view userText(*utf8);
    const std::string_view readText = quorvel::trimmed(userText);
    // A JSON source is checked in its own text; the others through the JSON they converted to.
    std::shared_ptr<const std::string> converted;
    std::string_view json = readText;
    if (source != quorvel::Format::json) {
        converted = outcome.output->utf8();
        json = *converted;
    }
    try {
        outcome.schema = checkAgainstSchema(request, json, SchemaTextPlaces{userText, readText, source});
    } catch (const quorvel::FormatError &fault) {
        // Only a fault of the program lands here (the document was read already); say it plainly.
        auto verdict = std::make_shared<SchemaVerdict>();
        verdict->schema = request.choice;
        verdict->schemaFault = QString::fromStdString(fault.message());
        outcome.schema = verdict;
    }
    return outcome;
}
