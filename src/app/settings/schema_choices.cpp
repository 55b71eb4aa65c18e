/*
 * Reads and writes the schema choices, one key per entry, and the list of schema files, all under
 * one key. Each access makes its own QSettings object, so no copy is held here that could go
 * stale.
 */
#include "settings/schema_choices.h"

#include <QSettings>

namespace {

QSettings stored()
{
    return QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
}

// Entry ids are digits; anything else is percent-encoded so that no id can reach another group.
QString entryKey(const std::string &entryId)
{
    // The id "a/b" gives "schema/entries/a%2Fb"; a bare slash would open a subgroup.
    return QStringLiteral("schema/entries/") +
           QString::fromLatin1(QByteArray::fromStdString(entryId).toPercentEncoding());
}

const QString kFilesKey = QStringLiteral("schema/files");

} // namespace

std::optional<QString> SchemaChoices::choiceFor(const std::string &entryId)
{
    const QVariant value = stored().value(entryKey(entryId));
    // An invalid QVariant means that the key is missing, which differs from a stored text.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void SchemaChoices::setChoiceFor(const std::string &entryId, const QString &choice)
{
    stored().setValue(entryKey(entryId), choice);
}

void SchemaChoices::forgetChoiceFor(const std::string &entryId)
{
    stored().remove(entryKey(entryId));
}

QStringList SchemaChoices::files()
{
    QStringList files = stored().value(kFilesKey).toStringList();
    files.removeAll(QString());
    return files.mid(0, kMaxFiles);
}

void SchemaChoices::rememberFile(const QString &path)
{
    QStringList list = files();
    list.removeAll(path);
    list.prepend(path);
    // With ten paths stored, a new one makes eleven and the oldest is cut; a path already listed
    // just moves to the front.
    stored().setValue(kFilesKey, list.mid(0, kMaxFiles));
}
