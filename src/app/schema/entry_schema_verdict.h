#pragma once
// The viewer's schema verdict for a saved entry: the entry is checked against the schema chosen
// for it (or the one its "$schema" names) off the user-interface thread when it is large, and
// the verdict shown as the editor shows it. Checked again only when the entry's text, its
// choice or the schemas the user has changed.

#include <QWidget>
#include <vector>

#include "app_context.h"
#include "app_state.h"
#include "schema/schema_check.h"

class JobRunner;
class SchemaVerdictView;

class EntrySchemaVerdict : public QWidget {
    Q_OBJECT
public:
    // `largeFrom`: the size from which the check runs on a worker thread.
    EntrySchemaVerdict(const AppContext &app, qsizetype largeFrom, QWidget *parent = nullptr);

    void check(const EntryPtr &entry);

    [[nodiscard]] SchemaVerdictView *view() const
    {
        return m_view;
    }

signals:
    // An error was chosen: the path of the value at fault; `focus`: the user activated it.
    void errorChosen(const std::vector<SchemaPathStep> &path, bool focus);

private:
    AppContext m_app;
    JobRunner *m_jobs = nullptr;
    SchemaVerdictView *m_view = nullptr;
    // What the last check was for: the entry's text, its choice and the other schemas.
    std::size_t m_checkedKey = 0;
};
