#pragma once
// Which schema a document is checked against: none, a saved entry, a file, or the one its
// "$schema" names among those the user has (when nothing was chosen).

#include <QString>
#include <optional>

struct SchemaChoice {
    enum class Kind { automatic, none, entry, file };
    Kind kind = Kind::automatic;
    QString ref; // the entry's id, or the file's absolute path

    [[nodiscard]] static SchemaChoice entry(const QString &id)
    {
        return {Kind::entry, id};
    }
    [[nodiscard]] static SchemaChoice file(const QString &path)
    {
        return {Kind::file, path};
    }

    // The form kept in the settings: "none", "entry:ID" or "file:PATH"; automatic is not kept.
    [[nodiscard]] QString toStored() const;
    // Anything unreadable (a settings file edited by hand) is automatic.
    [[nodiscard]] static SchemaChoice fromStored(const std::optional<QString> &stored);

    friend bool operator==(const SchemaChoice &, const SchemaChoice &) = default;
};
