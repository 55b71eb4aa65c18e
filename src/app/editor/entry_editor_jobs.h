#pragma once
// The entry editor's work on the source text: validating, converting, pretty printing and
// repairing it. Plain functions of their inputs, so that the panel can run them at once for
// everyday texts and on a worker thread for documents of several megabytes.

#include <QList>
#include <QString>
#include <expected>
#include <memory>
#include <optional>

#include "core/formats/format_converter.h"
#include "core/json/json_write_options.h"
#include "core/json/json_validation.h"
#include "jobs/job_result.h"
#include "jobs/shared_text.h"
#include "textview/prepared_text.h"

// What a conversion changed or left out, at its place in the editor's text (1-based line,
// UTF-16 column as the editor counts them; `start` and `length` select the place).
struct WarningPlace {
    int line = 1;
    int column = 1;
    qsizetype start = 0;
    qsizetype length = 0;
    QString what;
};
struct SchemaVerdict;

// What one run of the action button (or a save's fresh conversion) found: the one record of a
// result that the panel holds and its status area and output column show.
struct RunOutcome {
    bool blank = false; // the trimmed text is empty: no result at all
    std::optional<quorvel::JsonValidationResult> validation;
    std::optional<SharedText> output; // UTF-8, shared with preparedOutput
    PreparedTextPtr preparedOutput;   // `output` ready to show
    bool outputIsJson = true;
    std::optional<QString> error;
    QList<WarningPlace> warnings;
    // A YAML source that failed as one document and holds several: how many (0 otherwise).
    std::size_t yamlDocuments = 0;
    // The check against the document's schema (schema/), when one applies.
    std::shared_ptr<const SchemaVerdict> schema;
};

// How a run reads its source.
struct SourceReading {
    // A YAML source that holds several documents is read as an array of them (the user said so).
    bool allYamlDocuments = false;
};

// "Format & Validate" for a JSON source, "Convert → JSON" for the others. The reported line
// and column count from the start of `text`, not of its trimmed form, so that they point at the
// line the editor shows. Invalid JSON is a validation; a conversion that fails throws (the job
// runner hands that on, and failedOutcome() shows it). JSON output takes the `shape` chosen.
[[nodiscard]] RunOutcome processText(const SharedText &text, quorvel::Format source, quorvel::Format outputFormat,
                                     SourceReading reading = {}, const quorvel::JsonWriteOptions &shape = {});

// The outcome of a run whose work failed: the error as the badge shows it for `source`.
[[nodiscard]] RunOutcome failedOutcome(const JobError &error, quorvel::Format source);

// What a save stores, or why it refuses.
struct SaveContent {
    std::optional<SharedText> content; // UTF-8, as the entry stores it
    QString refusal;                       // a snack-bar message, when nothing is stored
    std::optional<RunOutcome> outcome; // a fresh conversion (non-JSON sources), to show
};

// For a JSON source: the pretty JSON of the text, or "Paste some JSON first." /
// "Invalid JSON — fix errors first.". For other sources: the text converted now (so that edits
// made since the last conversion are saved too); a blank text refuses with "Convert first.".
// A conversion that fails throws (see processText()).
[[nodiscard]] SaveContent saveContentFor(const SharedText &text, quorvel::Format source, SourceReading reading = {});

// One change auto-fix made, at its place in the text it was given (1-based, UTF-16 columns as
// the editor counts them), and where that place is in the repaired text (UTF-16 units).
struct RepairPlace {
    int line = 1;
    int column = 1;
    QString what;
    qsizetype fixedStart = 0;
    qsizetype fixedLength = 0;
};

struct AutoFixOutcome {
    SharedText text; // the repaired text
    QList<RepairPlace> repairs;
};

// The repaired text with what was changed and where, or why it could not be repaired (a short
// reason, empty when there is none to give).
[[nodiscard]] std::expected<AutoFixOutcome, QString> autoFixText(const SharedText &text);

// The text without leading and trailing white space (Unicode White_Space and U+FEFF).
[[nodiscard]] QString trimmedText(const QString &text);
