#pragma once
// The editor's run of its action button with the schema check in the same job: the text is
// validated or converted as before, and a valid document is then checked against its schema,
// each error placed in the editor's own text.

#include <QString>

#include "core/format.h"
#include "editor/entry_editor_jobs.h"
#include "schema/schema_check.h"

[[nodiscard]] RunOutcome processTextWithSchema(const SharedText &text, quorvel::Format source,
                                               quorvel::Format outputFormat, const SchemaRequest &request,
                                               SourceReading reading = {},
                                               const quorvel::JsonWriteOptions &shape = {});
