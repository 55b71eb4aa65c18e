/*
 * Turns the editor's text into what the panel needs: the outcome of a conversion or validation,
 * the content to save, or a repaired text with the place of each repair. The work is done on UTF-8
 * bytes, trimmed first except in autoFixText, and the results go back to QString. A std::exception
 * from a conversion or from pretty-printing is caught and becomes an error or refusal text. No
 * call leaves anything behind for the next one, so the functions need no order among themselves.
 */
#include "editor/new_json_panel_jobs.h"

#include <algorithm>

#include "core/auto_fix.h"
#include "core/text/text_position.h"
#include "core/text/text_utils.h"

namespace {

using quorvel::Format;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Both views point into the bytes of `utf8`, so they hold only while that array is alive and
// unmodified. For "\n\n{}" `leading` is the two line feeds and `trimmed` is "{}".
struct TrimmedUtf8 {
    QByteArray utf8;
    std::string_view trimmed;
    std::string_view leading; // what trimming removed at the start
};

TrimmedUtf8 trimUtf8(const QString &text)
{
    TrimmedUtf8 result;
    result.utf8 = text.toUtf8();
    const std::string_view all(result.utf8.constData(), std::size_t(result.utf8.size()));
    result.trimmed = quorvel::trimmed(all);
    // This relies on `trimmed` pointing into `all`: the distance between the two starts is the
    // number of bytes cut at the front.
    result.leading = all.substr(0, std::size_t(result.trimmed.data() - all.data()));
    return result;
}

// Line and column of the fault in the untrimmed text, where the editor counts its lines.
void positionInEditorText(quorvel::JsonValidationResult &result, const TrimmedUtf8 &input)
{
    // A result that lacks the line or the byte offset keeps the position it came with.
    if (!result.line || !result.offset)
        return;
    // The validator counted from the start of the trimmed text, so the bytes cut there are added
    // back: with 2 leading line feeds and an offset of 5, byte 7 of the full text is looked up.
    const std::size_t byte = input.leading.size() + *result.offset;
    const quorvel::TextPosition position =
        quorvel::textPositionOfByte(std::string_view(input.utf8.constData(), std::size_t(input.utf8.size())), byte);
    result.line = position.line;
    result.column = position.column;
}

// A converter's failure with its first "FormatException: " removed.
QString withoutExceptionPrefix(const QString &text)
{
    static const QString prefix = QStringLiteral("FormatException: ");
    QString result = text;
    // The search covers the whole text, so the prefix is also removed from the middle of a
    // message; a text without it is returned unchanged.
    const qsizetype at = result.indexOf(prefix);
    if (at >= 0)
        result.remove(at, prefix.size());
    return result;
}

QString failureText(const std::exception &failure)
{
    // The exception comes in by reference, which keeps its dynamic type, so a FormatError can be
    // told apart here and give its full text instead of what().
    if (const auto *formatError = dynamic_cast<const quorvel::FormatError *>(&failure))
        return QString::fromStdString(formatError->fullText());
    return QString::fromUtf8(failure.what());
}

// When toJson throws, only `error` is filled and the output fields keep their defaults. `trimmed`
// must stay valid during the call, so the caller keeps its TrimmedUtf8 alive.
ProcessOutcome convertSource(std::string_view trimmed, Format source)
{
    ProcessOutcome outcome;
    try {
        const std::string json = quorvel::toJson(trimmed, source);
        outcome.output = fromUtf8(json);
        outcome.preparedOutput = prepareJsonText(json);
        outcome.outputIsJson = true;
    } catch (const std::exception &failure) {
        outcome.error = withoutExceptionPrefix(failureText(failure));
    }
    return outcome;
}

ProcessOutcome blankOutcome()
{
    ProcessOutcome outcome;
    outcome.blank = true;
    return outcome;
}

} // namespace

QString trimmedText(const QString &text)
{
    const TrimmedUtf8 trimmed = trimUtf8(text);
    return fromUtf8(trimmed.trimmed);
}

// A source other than JSON goes to convertSource and comes out as JSON, so `outputFormat` counts
// only for a JSON source. Invalid JSON is reported through `validation`, while an exception is
// reported through `error`.
ProcessOutcome processText(const QString &text, Format source, Format outputFormat)
{
    const TrimmedUtf8 input = trimUtf8(text);
    if (input.trimmed.empty())
        return blankOutcome();
    if (source != Format::json)
        return convertSource(input.trimmed, source);

    ProcessOutcome outcome;
    quorvel::JsonValidationResult validation = quorvel::validateJson(input.trimmed);
    if (!validation.isValid) {
        // The position is moved before the result is copied into the outcome; the other way round
        // the outcome would keep the place in the trimmed text.
        positionInEditorText(validation, input);
        outcome.validation = validation;
        return outcome;
    }
    try {
        const std::string out = quorvel::fromJson(input.trimmed, outputFormat);
        // Set after fromJson has returned: when that call throws, the outcome carries the error
        // without a validation.
        outcome.validation = validation;
        outcome.output = fromUtf8(out);
        outcome.outputIsJson = outputFormat == Format::json;
        // The second branch reads `outcome.output`, so it has to be filled first.
        outcome.preparedOutput =
            outcome.outputIsJson ? prepareJsonText(out) : prepareText(*outcome.output, outputFormat);
    } catch (const std::exception &failure) {
        outcome.error = failureText(failure);
    }
    return outcome;
}

// For JSON the result is pretty-printed content or a refusal, and `outcome` is not set. For other
// sources the conversion's outcome goes along, and a failed conversion has its message in
// `outcome.error`, not in `refusal`.
SaveContent saveContentFor(const QString &text, Format source)
{
    const TrimmedUtf8 input = trimUtf8(text);
    SaveContent result;
    if (source == Format::json) {
        if (input.trimmed.empty()) {
            result.refusal = QStringLiteral("Paste some JSON first.");
            return result;
        }
        if (!quorvel::validateJson(input.trimmed).isValid) {
            result.refusal = QStringLiteral("Invalid JSON — fix errors first.");
            return result;
        }
        try {
            result.content = fromUtf8(quorvel::prettyPrintJson(input.trimmed));
        } catch (const std::exception &failure) {
            result.refusal = failureText(failure);
        }
        return result;
    }
    // A blank text converts to nothing, as the action button would leave it: no result.
    ProcessOutcome outcome = input.trimmed.empty() ? blankOutcome() : convertSource(input.trimmed, source);
    if (outcome.blank)
        result.refusal = QStringLiteral("Convert first.");
    // Copied before the next line moves the outcome away.
    result.content = outcome.output;
    result.outcome = std::move(outcome);
    return result;
}

// The text is not trimmed here, so the repairs' byte offsets count from the start of the editor's
// text and need no shift.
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
        // An offset past the end is taken as the end, since substr would throw for a start beyond
        // it on the next round.
        const std::size_t offset = std::min(repair.offset, input.size());
        // The pass only moves forward, so a repair that lies before the last one starts it again
        // from the top.
        if (offset < from) {
            from = 0;
            at = {};
        }
        const std::string_view between = input.substr(from, offset - from);
        const std::size_t lastLineFeed = between.rfind('\n');
        if (lastLineFeed == std::string_view::npos) {
            // Columns count UTF-16 units, as QString does: "é" is two bytes but moves the column
            // by 1.
            at.column += quorvel::utf16Length(between);
        } else {
            at.line += std::size_t(std::count(between.begin(), between.end(), '\n'));
            // For "{\n  a" and offset 4, `between` is "{\n  ": the line grows by 1 and the column
            // is 1 + 2 = 3.
            at.column = 1 + quorvel::utf16Length(between.substr(lastLineFeed + 1));
        }
        from = offset;
        outcome.repairs.append({int(at.line), int(at.column), QString::fromStdString(repair.what)});
    }
    return outcome;
}
