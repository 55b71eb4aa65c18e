/*
 * Turns a choice into the single string kept in the settings and reads it back; a choice with a
 * non-empty ref survives the round trip.
 */
#include "schema/schema_choice.h"

namespace {

const QString kNone = QStringLiteral("none");
const QString kEntry = QStringLiteral("entry:");
const QString kFile = QStringLiteral("file:");

} // namespace

QString SchemaChoice::toStored() const
{
    switch (kind) {
    case Kind::automatic:
        return {};
    case Kind::none:
        return kNone;
    case Kind::entry:
        return kEntry + ref;
    case Kind::file:
        return kFile + ref;
    }
    return {};
}

SchemaChoice SchemaChoice::fromStored(const std::optional<QString> &stored)
{
    if (!stored)
        return {};
    if (*stored == kNone)
        return {Kind::none, {}};
    // A bare "entry:" carries no id and falls through to automatic, while "entry:42" gives an
    // entry whose ref is "42".
    if (stored->startsWith(kEntry) && stored->size() > kEntry.size())
        return entry(stored->mid(kEntry.size()));
    if (stored->startsWith(kFile) && stored->size() > kFile.size())
        return file(stored->mid(kFile.size()));
    return {};
}
