/*
 * Copies what a check needs out of the live state, so the check need not read that state itself.
 */
#include "schema/schema_request.h"

#include "app_state.h"
#include "settings/schema_choices.h"

SchemaRequest makeSchemaRequest(const AppState &state, const SchemaChoice &choice, const std::string &ownEntryId)
{
    SchemaRequest request;
    request.choice = choice;
    request.ownEntryId = ownEntryId;
    // With the choice none no check runs, so entries and files stay empty.
    if (!request.wanted())
        return request;
    request.entries.reserve(state.entries().size());
    for (const EntryPtr &entry : state.entries())
        request.entries.push_back({entry->id(), entry->name(), entry->sharedRawJson()});
    request.files = SchemaChoices::files();
    return request;
}

SchemaChoice rememberedSchemaChoice(const std::string &entryId)
{
    // A new entry has no id to look up.
    if (entryId.empty())
        return {};
    return SchemaChoice::fromStored(SchemaChoices::choiceFor(entryId));
}
