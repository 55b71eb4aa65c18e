#include "editor/new_json_panel_jobs.h"

#include "core/auto_fix.h"
#include "core/text/text_utils.h"

namespace {

using quorvel::OutputFormat;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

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
    result.leading = all.substr(0, std::size_t(result.trimmed.data() - all.data()));
    return result;
}

// Moves a position reported in the trimmed text to the untrimmed one.
void shiftPosition(quorvel::JsonValidationResult &result, std::string_view leading)
{
    if (!result.line || leading.empty())
        return;
    std::size_t lineFeeds = 0;
    for (const char c : leading)
        lineFeeds += c == '\n';
    if (*result.line == 1 && result.column) {
        const std::size_t lastLineFeed = leading.rfind('\n');
        const std::string_view lastLine =
            lastLineFeed == std::string_view::npos ? leading : leading.substr(lastLineFeed + 1);
        *result.column += quorvel::utf16Length(lastLine);
    }
    *result.line += lineFeeds;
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

QString failureText(const std::exception &failure)
{
    if (const auto *formatError = dynamic_cast<const quorvel::FormatError *>(&failure))
        return QString::fromStdString(formatError->fullText());
    return QString::fromUtf8(failure.what());
}

ProcessOutcome convertSource(std::string_view trimmed, OutputFormat source)
{
    ProcessOutcome outcome;
    try {
        const std::string json = quorvel::reverseConvert(trimmed, source);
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

ProcessOutcome processText(const QString &text, OutputFormat source, OutputFormat outputFormat)
{
    const TrimmedUtf8 input = trimUtf8(text);
    if (input.trimmed.empty())
        return blankOutcome();
    if (source != OutputFormat::json)
        return convertSource(input.trimmed, source);

    ProcessOutcome outcome;
    quorvel::JsonValidationResult validation = quorvel::validateJson(input.trimmed);
    if (!validation.isValid) {
        shiftPosition(validation, input.leading);
        outcome.validation = validation;
        return outcome;
    }
    try {
        const std::string out = quorvel::convertFormat(input.trimmed, outputFormat);
        outcome.validation = validation;
        outcome.output = fromUtf8(out);
        outcome.outputIsJson = outputFormat == OutputFormat::json;
        outcome.preparedOutput = outcome.outputIsJson ? prepareJsonText(out) : preparePlainText(*outcome.output);
    } catch (const std::exception &failure) {
        outcome.error = failureText(failure);
    }
    return outcome;
}

SaveContent saveContentFor(const QString &text, OutputFormat source)
{
    const TrimmedUtf8 input = trimUtf8(text);
    SaveContent result;
    if (source == OutputFormat::json) {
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
    result.content = outcome.output;
    result.outcome = std::move(outcome);
    return result;
}

std::optional<QString> autoFixText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::optional<std::string> fixed =
        quorvel::tryAutoFixJson(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!fixed)
        return std::nullopt;
    return fromUtf8(*fixed);
}
