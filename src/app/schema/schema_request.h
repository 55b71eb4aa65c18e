#pragma once
// The snapshot a schema check takes on the user-interface thread: the choice, the saved
// entries (their texts are shared, never copied) and the schema files chosen before.

#include <string>

#include "schema/schema_check.h"

class AppState;

[[nodiscard]] SchemaRequest makeSchemaRequest(const AppState &state, const SchemaChoice &choice,
                                              const std::string &ownEntryId);

// The choice remembered for the entry `entryId`, or automatic (none remembered, or a new entry).
[[nodiscard]] SchemaChoice rememberedSchemaChoice(const std::string &entryId);
