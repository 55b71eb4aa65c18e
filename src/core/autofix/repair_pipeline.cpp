#include "core/autofix/repair_pipeline.h"

#include <array>
#include <new>
#include <utility>

#include "core/autofix/classic_steps.h"
#include "core/autofix/document_wrappers.h"
#include "core/autofix/lenient_repair.h"
#include "core/json/json_reader.h"
#include "core/json_utils.h"
#include "core/text/text_utils.h"

namespace quorvel::autofix {

namespace {

struct ClassicStep {
    std::string (*apply)(std::string_view);
    RepairStep step;
};

constexpr std::array kClassicSteps{
    ClassicStep{stripComments, RepairStep::stripComments},
    ClassicStep{replaceLiterals, RepairStep::replaceLiterals},
    ClassicStep{fixSingleQuotes, RepairStep::fixSingleQuotes},
    ClassicStep{removeTrailingCommas, RepairStep::removeTrailingCommas},
    ClassicStep{quoteUnquotedKeys, RepairStep::quoteUnquotedKeys},
};

std::optional<std::string> attempt(std::string_view text)
{
    try {
        return prettyPrintJson(text);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::string> attemptLenient(std::string_view text)
{
    if (const auto fenced = unwrapCodeFence(text))
        text = trimmed(*fenced);
    if (const auto assigned = unwrapAssignment(text))
        text = trimmed(*assigned);
    if (const auto call = unwrapJsonp(text))
        text = trimmed(*call);
    std::optional<std::string> unescaped = unescapeDocument(text);
    if (unescaped)
        text = *unescaped;
    const std::optional<std::string> strict = lenientRepair(text);
    return strict ? attempt(*strict) : std::nullopt;
}

// A document that was written out as one JSON string ("{\"a\": 1}") is given back as the
// document, when the string holds an object or array that is JSON as it stands.
void unwrapStringifiedDocument(std::string &pretty)
{
    if (pretty.empty() || pretty.front() != '"')
        return;
    try {
        const JsonValue value = parseJson(pretty);
        if (!value.isString())
            return;
        const std::string_view inner = trimmed(value.asString());
        if (!inner.empty() && (inner.front() == '{' || inner.front() == '['))
            pretty = prettyPrintJson(inner);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
    }
}

} // namespace

std::optional<JsonRepair> repairJson(std::string_view text)
{
    const std::string_view start = trimmed(text);
    if (start.empty())
        return std::nullopt;
    const auto done = [](std::string pretty, RepairStep step) {
        unwrapStringifiedDocument(pretty);
        return JsonRepair{std::move(pretty), step};
    };
    if (auto pretty = attempt(start))
        return done(std::move(*pretty), RepairStep::none);
    std::string current(start);
    for (const auto &step : kClassicSteps) {
        std::string next = step.apply(current);
        // An unchanged text would only fail again.
        if (next == current)
            continue;
        current = std::move(next);
        if (auto pretty = attempt(current))
            return done(std::move(*pretty), step.step);
    }
    if (auto pretty = attemptLenient(start))
        return done(std::move(*pretty), RepairStep::lenientRepair);
    return std::nullopt;
}

} // namespace quorvel::autofix
