/*
 * Keeps a saved entry's schema verdict current without repeating work. A check gathers the
 * remembered choice and the user's schemas into a request, folds these and the entry's text into a
 * key, and returns when the key is that of the last check. Otherwise the job runner gets the text
 * and the request by value, and the result goes to the view; the widget is visible only while
 * there is a verdict.
 */
#include "schema/entry_schema_verdict.h"

#include <QVBoxLayout>
#include <functional>

#include "core/format_error.h"
#include "jobs/job_runner.h"
#include "schema/schema_request.h"
#include "schema/schema_verdict_view.h"

namespace {

// Folds one more hash into the key. The shifted old key takes part, so the order of the values
// matters and not just their set.
void mix(std::size_t &key, std::size_t value)
{
    key ^= value + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2);
}

// Changes whenever something the verdict depends on does (texts by identity: a changed text is a new one).
std::size_t keyOf(const EntryPtr &entry, const SchemaRequest &request)
{
    std::size_t key = std::hash<const void *>{}(entry->sharedRawJson().get());
    mix(key, std::hash<std::string>{}(entry->id()));
    mix(key, qHash(request.choice.toStored()) ^ std::size_t(request.choice.kind));
    for (const KnownSchemaEntry &known : request.entries) {
        mix(key, std::hash<std::string>{}(known.id));
        // The name counts too, because "$schema" can lead to an entry by its name: a rename alone
        // may change the verdict.
        mix(key, std::hash<std::string>{}(known.name));
        mix(key, std::hash<const void *>{}(known.text.get()));
    }
    for (const QString &file : request.files)
        mix(key, qHash(file));
    return key;
}

} // namespace

EntrySchemaVerdict::EntrySchemaVerdict(const AppContext &app, qsizetype largeFrom, QWidget *parent)
    : QWidget(parent), m_app(app), m_jobs(new JobRunner(this, largeFrom))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_view = new SchemaVerdictView(this);
    column->addWidget(m_view);
    connect(m_view, &SchemaVerdictView::errorChosen, this, [this](int index, bool focus) {
        const SchemaVerdictPtr &verdict = m_view->verdict();
        // An index that does not fit the verdict now shown is dropped.
        if (verdict && index >= 0 && index < verdict->errors.size())
            emit errorChosen(verdict->errors[index].path, focus);
    });
    hide();
}

void EntrySchemaVerdict::check(const EntryPtr &entry)
{
    const SchemaRequest request = makeSchemaRequest(m_app.state, rememberedSchemaChoice(entry->id()), entry->id());
    const std::size_t key = keyOf(entry, request);
    if (key == m_checkedKey)
        return;
    // Set before the job ends, so that a repeated call does not start the same check while it
    // runs.
    m_checkedKey = key;
    const std::shared_ptr<const std::string> json = entry->sharedRawJson();
    // The search for "$schema" only feeds the estimate of the work, so a hit inside a nested value
    // or a string does no harm.
    m_jobs->runLatest<SchemaVerdictPtr>(
        qsizetype(json->size()) + request.extraWork(json->find("$schema") != std::string::npos),
        [json, request]() -> SchemaVerdictPtr {
            // A saved entry holds JSON; should it not (a file edited by hand), there is no verdict.
            try {
                return checkAgainstSchema(request, *json, std::nullopt);
            } catch (const quorvel::JsonSyntaxError &) {
                return nullptr;
            }
        },
        [this](JobResult<SchemaVerdictPtr> verdict) {
            // A result without a value and a null verdict end alike: nothing is shown and the
            // widget hides.
            m_view->showVerdict(verdict ? *verdict : nullptr);
            setVisible(m_view->verdict() != nullptr);
        });
}
