#pragma once
// Which schema each saved entry is checked against, and the schema files the user has chosen,
// kept in the program's settings beside the other preferences rather than in the entries file,
// whose format stays as other copies of the program read it. Read and written through on each
// call, so every screen sees the same choice at once.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class SchemaChoices {
public:
    // The schema files offered in the chooser: the latest chosen first, at most this many.
    static constexpr int kMaxFiles = 10;

    // The stored choice for the entry `entryId` (see SchemaChoice::toStored), or none when the
    // user never chose.
    [[nodiscard]] static std::optional<QString> choiceFor(const std::string &entryId);
    static void setChoiceFor(const std::string &entryId, const QString &stored);
    // Forgets the choice of an entry (the user chose nothing, or the entry is gone).
    static void forgetChoiceFor(const std::string &entryId);

    [[nodiscard]] static QStringList files();
    // Puts `path` first in the list of files.
    static void rememberFile(const QString &path);
};
