#pragma once
// The editor's "Schema" control: which schema Format & Validate checks the document against:
// the one its "$schema" names (when nothing is chosen), none, a saved entry, or a file. The
// choice is remembered for the entry (a new entry's once it is saved).

#include <QWidget>
#include <string>

#include "app_context.h"
#include "schema/schema_check.h"

class QComboBox;

class SchemaChooser : public QWidget {
    Q_OBJECT
public:
    // `entryId`: the entry being edited, empty for a new one.
    SchemaChooser(const AppContext &app, std::string entryId, QWidget *parent = nullptr);

    [[nodiscard]] const SchemaChoice &choice() const
    {
        return m_choice;
    }
    // Chooses as the user would (and remembers it for the entry, when it has an id).
    void choose(const SchemaChoice &choice);
    // The snapshot for a check with the current choice.
    [[nodiscard]] SchemaRequest request() const;
    // Shows which schema the last check used, when it was the one "$schema" named.
    void showUsed(const SchemaVerdictPtr &verdict);
    // The entry now has an id (a new entry's first save): its choice is kept under it.
    void rememberFor(const std::string &entryId);

    [[nodiscard]] QComboBox *comboBox() const
    {
        return m_combo;
    }

signals:
    // The user chose another schema.
    void choiceChanged();

private:
    void rebuild();
    void onActivated(int index);
    void chooseFile();
    void selectCurrent();

    AppContext m_app;
    std::string m_entryId;
    SchemaChoice m_choice;
    QString m_matchedName; // the schema "$schema" named at the last check
    QComboBox *m_combo = nullptr;
};
