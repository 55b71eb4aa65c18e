#pragma once
// Checking a document against the schema chosen for it, as plain work that runs on a worker
// thread: the schemas the user has are handed over as a snapshot taken on the user-interface
// thread, the chosen one (or the one the document's "$schema" names) is compiled, and each error
// is placed in the user's own text, whatever its format.

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format.h"
#include "schema/schema_choice.h"

// A saved entry that may serve as a schema (its JSON text is shared, never changed in place).
struct KnownSchemaEntry {
    std::string id;
    std::string name;
    std::shared_ptr<const std::string> text;
};

// What a check needs, taken on the user-interface thread.
struct SchemaRequest {
    SchemaChoice choice;
    // The entry being checked: never its own schema.
    std::string ownEntryId;
    std::vector<KnownSchemaEntry> entries;
    // Schema files chosen before (absolute paths).
    QStringList files;

    // Whether any check will run.
    [[nodiscard]] bool wanted() const
    {
        return choice.kind != SchemaChoice::Kind::none;
    }
    // A measure of the work beyond the document itself, in bytes: the chosen entry is compiled,
    // and finding the schema "$schema" names may read every saved entry (`mayNameSchema`: the
    // document's text holds "$schema").
    [[nodiscard]] qsizetype extraWork(bool mayNameSchema) const;
};

// One step of an error's path from the root (a member name or an array index).
struct SchemaPathStep {
    std::string name;
    std::size_t index = 0;
    bool isIndex = false;
};

struct SchemaErrorPlace {
    int line = 0;   // 1-based, in the user's text; 0 when the check placed nothing
    int column = 0; // UTF-16 units
    QString message;
    QString instanceLocation; // JSON Pointer of the value at fault
    QString keywordLocation;  // where the failing keyword is in the schema
    std::vector<SchemaPathStep> path;
};

// What one check found.
struct SchemaVerdict {
    SchemaChoice schema; // the schema used: the match of "$schema" when nothing was chosen
    QString schemaName;
    bool matchedBySchemaKeyword = false;
    std::optional<QString> schemaFault; // the schema itself cannot be used, and why
    QList<SchemaErrorPlace> errors;     // in document order
    bool errorsCapped = false;          // more errors than kMaxSchemaErrors were found

    [[nodiscard]] bool matches() const
    {
        return !schemaFault && errors.isEmpty();
    }
};
using SchemaVerdictPtr = std::shared_ptr<const SchemaVerdict>;

inline constexpr std::size_t kMaxSchemaErrors = 1000;

// Where the values of the checked document are in the user's text.
struct SchemaTextPlaces {
    std::string_view userText; // the whole text, where lines and columns count
    std::string_view readText; // the part the format's reader read (the trimmed text), inside userText
    quorvel::Format format;    // JSON: readText is the JSON checked; otherwise its source map places the values
};

// Checks the JSON text `json` (a valid JSON text) against the request's schema. Null when no
// schema applies: the choice is none, or nothing was chosen and "$schema" names none the user has.
[[nodiscard]] SchemaVerdictPtr checkAgainstSchema(const SchemaRequest &request, std::string_view json,
                                                  const std::optional<SchemaTextPlaces> &places);

// The schema that "$schema" names among those of `request`: an entry whose "$id" or name
// matches, or a file chosen before whose "$id", path or name does.
[[nodiscard]] std::optional<SchemaChoice> schemaNamedBy(std::string_view schemaUri, const SchemaRequest &request);
