#include "core/autofix/repair_pipeline.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "core/autofix/classic_steps.h"
#include "core/autofix/document_wrappers.h"
#include "core/autofix/lenient_repair.h"
#include "core/json/json_reader.h"
#include "core/json/json_validation.h"
#include "core/text/text_utils.h"

namespace quorvel::autofix {

namespace {

struct ClassicStep {
    std::string (*apply)(std::string_view, StepLog *);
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

// The lenient stage, after taking off what people wrap documents in. Notes go to `notes` (when
// given) at offsets into `start`.
std::optional<std::string> attemptLenient(std::string_view start, std::vector<AutoFixRepair> *notes,
                                          std::string *refusal)
{
    std::string_view text = start;
    const auto offsetOf = [&](std::string_view part) { return std::size_t(part.data() - start.data()); };
    const auto unwrap = [&](std::optional<std::string_view> inside, std::size_t at, const char *what) {
        if (!inside)
            return;
        if (notes)
            notes->push_back({offsetOf(text) + std::min(at, text.size()), what});
        text = trimmed(*inside);
    };
    unwrap(unwrapCodeFence(text), text.find("```"), "Removed code fence");
    if (const std::string_view inside = withoutOuterComments(text);
        inside.size() < text.size() && !inside.empty() && (unwrapAssignment(inside) || unwrapJsonp(inside))) {
        // The comments around a wrapper go with it; comments around a bare document are the
        // lexer's to report.
        unwrap(inside, inside.data() > text.data() ? 0 : inside.size(), "Removed comment");
    }
    unwrap(unwrapAssignment(text), 0, "Removed assignment");
    unwrap(unwrapJsonp(text), 0, "Removed function call");
    const std::size_t base = offsetOf(text);
    std::optional<std::string> unescaped = unescapeDocument(text);
    // A document escaped twice over is unescaped as often as it was escaped.
    for (int again = 0; unescaped && again < 3; ++again) {
        std::optional<std::string> inner = unescapeDocument(*unescaped);
        if (!inner)
            break;
        unescaped = std::move(inner);
    }
    if (unescaped)
        text = *unescaped;
    std::vector<AutoFixRepair> inner;
    const std::optional<std::string> strict = lenientRepair(text, notes ? &inner : nullptr, refusal);
    std::optional<std::string> pretty = strict ? attempt(*strict) : std::nullopt;
    if (pretty && notes) {
        // Places in an unescaped copy have no place of their own in the input.
        if (unescaped)
            notes->push_back({base, "Unescaped the document"});
        for (AutoFixRepair &note : inner)
            notes->push_back({unescaped ? base : base + note.offset, std::move(note.what)});
    }
    return pretty;
}

// A document that was written out as one JSON string ("{\"a\": 1}") is given back as the
// document, when the string holds an object or array that is JSON as it stands.
bool unwrapStringifiedDocument(std::string &pretty)
{
    if (pretty.empty() || pretty.front() != '"')
        return false;
    try {
        const JsonValue value = parseJson(pretty);
        if (!value.isString())
            return false;
        const std::string_view inner = trimmed(value.asString());
        if (!inner.empty() && (inner.front() == '{' || inner.front() == '[')) {
            pretty = prettyPrintJson(inner);
            return true;
        }
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
    }
    return false;
}

// "the text", cut short for a note.
std::string quotedExcerpt(std::string_view text)
{
    constexpr std::size_t kMaxExcerpt = 40;
    std::string out = "\"";
    if (text.size() <= kMaxExcerpt) {
        out += text;
    } else {
        std::size_t cut = kMaxExcerpt;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // never half a character
        out.append(text.substr(0, cut)).append("\u2026");
    }
    return out += '"';
}

// A document inside prose or after a log line's prefix: the first place where one begins that
// reads as JSON as it stands, or else the first object that the lenient stage repairs. The
// prose around it is dropped and listed. Notes at offsets into `text`.
std::optional<std::string> attemptInProse(std::string_view text, std::vector<AutoFixRepair> *notes)
{
    const std::vector<std::size_t> starts = documentStartsInProse(text);
    const auto take = [&](std::size_t begin, std::size_t end) {
        if (!notes)
            return;
        notes->push_back({0, "Removed text before the document: " + quotedExcerpt(trimmed(text.substr(0, begin)))});
        if (const std::string_view after = trimmed(text.substr(end)); !after.empty())
            notes->push_back({end, "Removed text after the document: " + quotedExcerpt(after)});
    };
    // Prose after the document holds no other document: which one was meant would be a guess.
    const auto proseAfter = [&](std::size_t end) {
        return text.find_first_of("{\"", end) == std::string_view::npos;
    };
    for (const std::size_t begin : starts) {
        const std::size_t end = containerEnd(text, begin);
        if (!proseAfter(end))
            continue;
        if (auto pretty = attempt(text.substr(begin, end - begin))) {
            take(begin, end);
            return pretty;
        }
    }
    for (const std::size_t begin : starts) {
        const std::size_t end = containerEnd(text, begin);
        const std::string_view span = text.substr(begin, end - begin);
        if (text[begin] != '{' || !proseAfter(end))
            continue;
        std::vector<AutoFixRepair> inner;
        if (auto pretty = attemptLenient(span, notes ? &inner : nullptr, nullptr)) {
            take(begin, end);
            for (AutoFixRepair &note : inner)
                notes->push_back({begin + note.offset, std::move(note.what)});
            return pretty;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<JsonRepair> repairJson(std::string_view text, bool explain, std::string *refusal)
{
    const std::string_view start = trimmed(text);
    if (start.empty())
        return std::nullopt;
    const std::size_t trimmedOff = std::size_t(start.data() - text.data());
    // Notes at offsets into `start`; ordered by place and moved into the input's offsets.
    std::vector<AutoFixRepair> notes;
    const auto done = [&](std::string pretty, RepairStep step) {
        if (unwrapStringifiedDocument(pretty) && explain)
            notes.push_back({0, "Unescaped the document"});
        for (AutoFixRepair &note : notes)
            note.offset += trimmedOff;
        std::stable_sort(notes.begin(), notes.end(),
                         [](const AutoFixRepair &a, const AutoFixRepair &b) { return a.offset < b.offset; });
        return JsonRepair{std::move(pretty), step, std::move(notes)};
    };
    if (auto pretty = attempt(start))
        return done(std::move(*pretty), RepairStep::none);
    std::string current(start);
    std::vector<StepLog> logs;
    for (const auto &step : kClassicSteps) {
        StepLog log;
        std::string next = step.apply(current, explain ? &log : nullptr);
        // An unchanged text would only fail again.
        if (next == current)
            continue;
        current = std::move(next);
        logs.push_back(std::move(log));
        if (auto pretty = attempt(current)) {
            // Each step's notes are at offsets into its own input: carry them back through the
            // steps before it.
            for (std::size_t j = 0; j < logs.size(); ++j) {
                for (const AutoFixRepair &note : logs[j].notes()) {
                    std::size_t offset = note.offset;
                    for (std::size_t m = j; m-- > 0;)
                        offset = logs[m].inputOffset(offset);
                    notes.push_back({offset, note.what});
                }
            }
            return done(std::move(*pretty), step.step);
        }
    }
    if (auto pretty = attemptLenient(start, explain ? &notes : nullptr, refusal))
        return done(std::move(*pretty), RepairStep::lenientRepair);
    // A log line's tag in brackets may come first ("[12:00] INFO {...}"); a brace may not.
    if (start.front() != '{') {
        notes.clear();
        if (auto pretty = attemptInProse(start, explain ? &notes : nullptr)) {
            if (refusal)
                refusal->clear();
            return done(std::move(*pretty), RepairStep::lenientRepair);
        }
    }
    return std::nullopt;
}

} // namespace quorvel::autofix
