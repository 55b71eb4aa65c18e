#include "editor/entry_editor_jobs.h"

#include <algorithm>

#include "core/auto_fix.h"
#include "core/format_error.h"
#include "core/text/text_position.h"
#include "core/text/text_utils.h"
#include "jobs/pretty_json_text.h"
#include "jobs/utf8_text.h"

namespace {

using quorvel::Format;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

struct TrimmedUtf8 {
    std::string utf8;
    std::string_view trimmed;
    std::string_view leading; // what trimming removed at the start
};

TrimmedUtf8 trimUtf8(const QString &text)
{
    TrimmedUtf8 result;
    result.utf8 = utf8Of(text);
    const std::string_view all(result.utf8);
    result.trimmed = quorvel::trimmed(all);
    result.leading = all.substr(0, std::size_t(result.trimmed.data() - all.data()));
    return result;
}

// The source is its trimmed text: a result equal to the trimmed text can share the source's one
// copy instead of holding a second.
bool sameAsSource(const TrimmedUtf8 &input)
{
    return input.trimmed.size() == input.utf8.size();
}

// Line and column of the fault in the untrimmed text, where the editor counts its lines.
void positionInEditorText(quorvel::JsonValidationResult &result, const TrimmedUtf8 &input)
{
    if (!result.line || !result.offset)
        return;
    const std::size_t byte = input.leading.size() + *result.offset;
    const quorvel::TextPosition position =
        quorvel::textPositionOfByte(input.utf8, byte);
    result.line = position.line;
    result.column = position.column;
}

// A converter's failure with its first "FormatException: " removed.
QString withoutExceptionPrefix(const QString &text)
{
    static const QString prefix = QStringLiteral("FormatException: ");
    QString result = text;
    const qsizetype at = result.indexOf(prefix);
    if (at >= 0)
        result.remove(at, prefix.size());
    return result;
}

RunOutcome convertSource(std::string_view trimmed, Format source)
{
    RunOutcome outcome;
    const std::string json = quorvel::toJson(trimmed, source);
    outcome.output = fromUtf8(json);
    outcome.preparedOutput = prepareJsonText(*outcome.output);
    outcome.outputIsJson = true;
    return outcome;
}

RunOutcome blankOutcome()
{
    RunOutcome outcome;
    outcome.blank = true;
    return outcome;
}

} // namespace

QString trimmedText(const QString &text)
{
    const TrimmedUtf8 trimmed = trimUtf8(text);
    return fromUtf8(trimmed.trimmed);
}

RunOutcome processText(const QString &text, Format source, Format outputFormat)
{
    const TrimmedUtf8 input = trimUtf8(text);
    if (input.trimmed.empty())
        return blankOutcome();
    if (source != Format::json)
        return convertSource(input.trimmed, source);

    // The text is read once: the conversion checks it on the way, and its syntax error is the
    // validation's verdict.
    RunOutcome outcome;
    std::optional<std::string> out; // none: the text is its own pretty form
    try {
        if (outputFormat == Format::json)
            out = prettyJsonUnlessSame(input.trimmed);
        else
            out = quorvel::fromJson(input.trimmed, outputFormat);
    } catch (const quorvel::JsonSyntaxError &error) {
        quorvel::JsonValidationResult validation = quorvel::validationOf(error, input.trimmed);
        positionInEditorText(validation, input);
        outcome.validation = validation;
        return outcome;
    }
    outcome.validation = quorvel::JsonValidationResult{true, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    outcome.output = out ? fromUtf8(*out) : sameAsSource(input) ? text : fromUtf8(input.trimmed);
    outcome.outputIsJson = outputFormat == Format::json;
    // The preview shares the output's text rather than converting it again.
    outcome.preparedOutput = outcome.outputIsJson ? prepareJsonText(*outcome.output) : prepareText(*outcome.output, outputFormat);
    return outcome;
}

RunOutcome failedOutcome(const JobError &error, Format source)
{
    RunOutcome outcome;
    outcome.error = source == Format::json ? error.message : withoutExceptionPrefix(error.message);
    return outcome;
}

SaveContent saveContentFor(const QString &text, Format source)
{
    TrimmedUtf8 input = trimUtf8(text);
    SaveContent result;
    if (source == Format::json) {
        if (input.trimmed.empty()) {
            result.refusal = QStringLiteral("Paste some JSON first.");
            return result;
        }
        // One read: pretty printing checks the text as it goes.
        try {
            std::optional<std::string> pretty = prettyJsonUnlessSame(input.trimmed);
            result.content = pretty ? fromUtf8(*pretty) : sameAsSource(input) ? text : fromUtf8(input.trimmed);
            result.contentUtf8 = pretty                ? std::move(*pretty)
                                 : sameAsSource(input) ? std::move(input.utf8)
                                                       : std::string(input.trimmed);
        } catch (const quorvel::JsonSyntaxError &) {
            result.refusal = QStringLiteral("Invalid JSON — fix errors first.");
        }
        return result;
    }
    // A blank text converts to nothing, as the action button would leave it: no result.
    if (input.trimmed.empty()) {
        result.refusal = QStringLiteral("Convert first.");
        result.outcome = blankOutcome();
        return result;
    }
    RunOutcome outcome = convertSource(input.trimmed, source);
    result.content = outcome.output;
    result.contentUtf8 = utf8Of(*outcome.output);
    result.outcome = std::move(outcome);
    return result;
}

std::optional<AutoFixOutcome> autoFixText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view input(utf8.constData(), std::size_t(utf8.size()));
    const std::optional<quorvel::AutoFixResult> fixed = quorvel::autoFixJsonExplained(input);
    if (!fixed)
        return std::nullopt;
    AutoFixOutcome outcome{fromUtf8(fixed->json), {}};
    outcome.repairs.reserve(qsizetype(fixed->repairs.size()));
    // The repairs come in the order of their places: one pass over the text finds them all,
    // where a count from the start for each would be slow for many repairs in a large text.
    std::size_t from = 0;
    quorvel::TextPosition at;
    for (const quorvel::AutoFixRepair &repair : fixed->repairs) {
        const std::size_t offset = std::min(repair.offset, input.size());
        if (offset < from) {
            from = 0;
            at = {};
        }
        const std::string_view between = input.substr(from, offset - from);
        const std::size_t lastLineFeed = between.rfind('\n');
        if (lastLineFeed == std::string_view::npos) {
            at.column += quorvel::utf16Length(between);
        } else {
            at.line += std::size_t(std::count(between.begin(), between.end(), '\n'));
            at.column = 1 + quorvel::utf16Length(between.substr(lastLineFeed + 1));
        }
        from = offset;
        outcome.repairs.append({int(at.line), int(at.column), QString::fromStdString(repair.what)});
    }
    return outcome;
}
