#include "editor/entry_editor_jobs.h"

#include <algorithm>

#include "core/auto_fix.h"
#include "core/format_error.h"
#include "core/formats/yaml_format.h"
#include "core/text/text_position.h"
#include "core/text/text_utils.h"
#include "editor/fixed_text_places.h"
#include "jobs/job_control.h"
#include "jobs/pretty_json_text.h"
#include "settings/json_output_shape.h"

namespace {

using quorvel::Format;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

struct TrimmedUtf8 {
    std::shared_ptr<const std::string> utf8; // the source's own bytes when it holds UTF-8
    std::string_view trimmed;
    std::string_view leading; // what trimming removed at the start
};

TrimmedUtf8 trimUtf8(const SharedText &text)
{
    TrimmedUtf8 result;
    result.utf8 = text.utf8();
    const std::string_view all(*result.utf8);
    result.trimmed = quorvel::trimmed(all);
    result.leading = all.substr(0, std::size_t(result.trimmed.data() - all.data()));
    return result;
}

// The source is its trimmed text: a result equal to the trimmed text can share the source's one
// copy instead of holding a second.
bool sameAsSource(const TrimmedUtf8 &input)
{
    return input.trimmed.size() == input.utf8->size();
}

// Line and column of the fault in the untrimmed text, where the editor counts its lines.
void positionInEditorText(quorvel::JsonValidationResult &result, const TrimmedUtf8 &input)
{
    if (!result.line || !result.offset)
        return;
    const std::size_t byte = input.leading.size() + *result.offset;
    const quorvel::TextPosition position =
        quorvel::textPositionOfByte(*input.utf8, byte);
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

// Line and column of each offset into `text`, counted in one pass: the offsets must come in
// order (an earlier one starts the count again).
std::vector<quorvel::TextPosition> positionsOf(std::string_view text, const std::vector<std::size_t> &offsets)
{
    std::vector<quorvel::TextPosition> positions;
    positions.reserve(offsets.size());
    std::size_t from = 0;
    quorvel::TextPosition at;
    for (std::size_t wanted : offsets) {
        const std::size_t offset = std::min(wanted, text.size());
        if (offset < from) {
            from = 0;
            at = {};
        }
        const std::string_view between = text.substr(from, offset - from);
        const std::size_t lastLineFeed = between.rfind('\n');
        if (lastLineFeed == std::string_view::npos) {
            at.column += quorvel::utf16Length(between);
        } else {
            at.line += std::size_t(std::count(between.begin(), between.end(), '\n'));
            at.column = 1 + quorvel::utf16Length(between.substr(lastLineFeed + 1));
        }
        from = offset;
        positions.push_back(at);
    }
    return positions;
}

// Byte ranges of `text` as (start, length) in UTF-16 units, counted in one pass.
std::vector<std::pair<qsizetype, qsizetype>> utf16Ranges(std::string_view text,
                                                         const std::vector<FixedTextRange> &ranges)
{
    std::vector<std::size_t> ends; // both ends of every range, in order
    ends.reserve(2 * ranges.size());
    for (const FixedTextRange &range : ranges) {
        ends.push_back(std::min(range.begin, text.size()));
        ends.push_back(std::min(std::max(range.begin, range.end), text.size()));
    }
    std::vector<std::size_t> order(ends.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return ends[x] < ends[y]; });
    std::vector<qsizetype> units(ends.size());
    std::size_t from = 0;
    qsizetype counted = 0;
    for (const std::size_t index : order) {
        counted += qsizetype(quorvel::utf16Length(text.substr(from, ends[index] - from)));
        from = ends[index];
        units[index] = counted;
    }
    std::vector<std::pair<qsizetype, qsizetype>> result;
    result.reserve(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        result.emplace_back(units[2 * i], units[2 * i + 1] - units[2 * i]);
    return result;
}

// How far the word, quoted text or tag that starts at `offset` reaches: what a warning selects.
std::size_t placeLength(std::string_view text, std::size_t offset)
{
    if (offset >= text.size())
        return 0;
    const std::string_view rest = text.substr(offset, text.find('\n', offset) - offset);
    const char first = rest.empty() ? '\0' : rest.front();
    if (first == '"' || first == '\'') {
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] == '\\')
                ++i;
            else if (rest[i] == first)
                return i + 1;
        }
        return rest.size();
    }
    if (first == '<') {
        const std::size_t close = rest.find('>');
        return close == std::string_view::npos ? rest.size() : close + 1;
    }
    std::size_t end = rest.find_first_of(" \t\r=:<>,[]{}");
    if (end == 0)
        end = 1;
    return std::min(end, rest.size());
}

// The warnings of a conversion of `input`'s trimmed text, at their places in the editor's text.
QList<WarningPlace> warningPlaces(const quorvel::ConversionWarnings &warnings, const TrimmedUtf8 &input)
{
    const std::string_view all(*input.utf8);
    std::vector<std::size_t> offsets;
    offsets.reserve(warnings.size());
    for (const quorvel::ConversionWarning &warning : warnings) {
        // A place at the indentation of a line is where its text starts.
        std::size_t offset = std::min(input.leading.size() + warning.offset, all.size());
        while (offset < all.size() && (all[offset] == ' ' || all[offset] == '\t'))
            ++offset;
        offsets.push_back(offset);
    }
    const std::vector<quorvel::TextPosition> positions = positionsOf(all, offsets);
    QList<WarningPlace> places;
    places.reserve(qsizetype(warnings.size()));
    std::size_t utf16From = 0;
    qsizetype utf16At = 0;
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        const std::size_t offset = offsets[i];
        if (offset < utf16From) {
            utf16From = 0;
            utf16At = 0;
        }
        utf16At += qsizetype(quorvel::utf16Length(all.substr(utf16From, offset - utf16From)));
        utf16From = offset;
        const qsizetype length = qsizetype(quorvel::utf16Length(all.substr(offset, placeLength(all, offset))));
        places.append({int(positions[i].line), int(positions[i].column), utf16At, length,
                       QString::fromStdString(warnings[i].message)});
    }
    return places;
}

// A YAML stream of several documents fails as one document; with the user's word it is read as
// an array of them, else the failure stands and tells how many there are.
RunOutcome convertSource(const TrimmedUtf8 &input, Format source, SourceReading reading,
                         const quorvel::JsonWriteOptions &shape)
{
    RunOutcome outcome;
    quorvel::ConversionWarnings warnings;
    std::string json;
    try {
        json = quorvel::toJson(input.trimmed, source, {.warnings = &warnings});
    } catch (const quorvel::FormatError &) {
        const std::size_t documents = source == Format::yaml ? quorvel::countYamlDocuments(input.trimmed) : 0;
        if (documents < 2)
            throw;
        if (!reading.allYamlDocuments) {
            outcome = failedOutcome(currentJobError(), source);
            outcome.yamlDocuments = documents;
            return outcome;
        }
        warnings.clear();
        json = quorvel::toJson(input.trimmed, source,
                               {.yamlDocuments = quorvel::YamlDocuments::all, .warnings = &warnings});
    }
    if (shape != quorvel::JsonWriteOptions{})
        json = shapedJson(json, shape);
    outcome.output = SharedText(std::move(json));
    outcome.preparedOutput = prepareJsonText(outcome.output->utf8());
    outcome.outputIsJson = true;
    outcome.warnings = warningPlaces(warnings, input);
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
    const TrimmedUtf8 trimmed = trimUtf8(SharedText(text));
    return fromUtf8(trimmed.trimmed);
}

RunOutcome processText(const SharedText &text, Format source, Format outputFormat, SourceReading reading,
                       const quorvel::JsonWriteOptions &shape)
{
    const TrimmedUtf8 input = trimUtf8(text);
    if (input.trimmed.empty())
        return blankOutcome();
    if (source != Format::json)
        return convertSource(input, source, reading, shape);

    // The text is read once: the conversion checks it on the way, and its syntax error is the
    // validation's verdict.
    RunOutcome outcome;
    std::optional<std::string> out; // none: the text is its own pretty form
    quorvel::ConversionWarnings warnings;
    try {
        if (outputFormat == Format::json && shape == quorvel::JsonWriteOptions{})
            out = prettyJsonUnlessSame(input.trimmed);
        else if (outputFormat == Format::json)
            out = shapedJson(input.trimmed, shape);
        else
            out = quorvel::fromJson(input.trimmed, outputFormat, {.warnings = &warnings});
    } catch (const quorvel::JsonSyntaxError &error) {
        quorvel::JsonValidationResult validation = quorvel::validationOf(error, input.trimmed);
        positionInEditorText(validation, input);
        outcome.validation = validation;
        return outcome;
    }
    outcome.validation = quorvel::JsonValidationResult{true, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // A text that is its own pretty form is its own preview: the source's bytes, shared.
    outcome.output = out                 ? SharedText(std::move(*out))
                     : sameAsSource(input) ? SharedText(input.utf8)
                                           : SharedText(std::string(input.trimmed));
    outcome.outputIsJson = outputFormat == Format::json;
    // Offsets into the JSON text, which is the editor's.
    outcome.warnings = warningPlaces(warnings, input);
    // The preview shares the output's text rather than converting it again. Its preparation runs
    // to its end once begun: a stop asked for before it saves that pass.
    JobControl::checkpoint();
    outcome.preparedOutput = outcome.outputIsJson ? prepareJsonText(outcome.output->utf8())
                                                  : prepareText(outcome.output->utf8(), outputFormat);
    return outcome;
}

RunOutcome failedOutcome(const JobError &error, Format source)
{
    RunOutcome outcome;
    outcome.error = source == Format::json ? error.message : withoutExceptionPrefix(error.message);
    return outcome;
}

SaveContent saveContentFor(const SharedText &text, Format source, SourceReading reading)
{
    const TrimmedUtf8 input = trimUtf8(text);
    SaveContent result;
    if (source == Format::json) {
        if (input.trimmed.empty()) {
            result.refusal = QStringLiteral("Paste some JSON first.");
            return result;
        }
        // One read: pretty printing checks the text as it goes.
        try {
            std::optional<std::string> pretty = prettyJsonUnlessSame(input.trimmed);
            result.content = pretty                ? SharedText(std::move(*pretty))
                             : sameAsSource(input) ? SharedText(input.utf8)
                                                   : SharedText(std::string(input.trimmed));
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
    // Stored in the program's one layout, whatever shape the output is shown in.
    RunOutcome outcome = convertSource(input, source, reading, {});
    result.content = outcome.output;
    result.outcome = std::move(outcome);
    return result;
}

std::expected<AutoFixOutcome, QString> autoFixText(const SharedText &text)
{
    const std::shared_ptr<const std::string> utf8 = text.utf8();
    const std::string_view input(*utf8);
    auto fixed = quorvel::autoFixJsonOrReason(input, true);
    if (!fixed)
        return std::unexpected(QString::fromStdString(fixed.error()));
    auto fixedText = std::make_shared<const std::string>(std::move(fixed->json));
    const std::string_view fixedJson(*fixedText);
    AutoFixOutcome outcome{SharedText(fixedText), {}};
    // The repairs come in the order of their places: one pass over the text finds them all,
    // where a count from the start for each would be slow for many repairs in a large text.
    std::vector<std::size_t> offsets;
    offsets.reserve(fixed->repairs.size());
    for (const quorvel::AutoFixRepair &repair : fixed->repairs)
        offsets.push_back(repair.offset);
    const std::vector<quorvel::TextPosition> positions = positionsOf(input, offsets);
    const std::vector<FixedTextRange> inFixed = placesInFixedText(input, fixedJson, offsets);
    const std::vector<std::pair<qsizetype, qsizetype>> fixedRanges = utf16Ranges(fixedJson, inFixed);
    outcome.repairs.reserve(qsizetype(fixed->repairs.size()));
    for (std::size_t i = 0; i < positions.size(); ++i)
        outcome.repairs.append({int(positions[i].line), int(positions[i].column),
                                QString::fromStdString(fixed->repairs[i].what), fixedRanges[i].first,
                                fixedRanges[i].second});
    return outcome;
}
