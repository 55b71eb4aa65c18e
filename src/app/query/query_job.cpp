/*
 * Answers one query and turns each way it can end into a QueryOutcome: matches, an error text or
 * the stopped flag. The query is parsed, the document gives its value, and the one is evaluated
 * over the other. The matches hold on to the document because their nodes point into its value.
 */
#include "query/query_job.h"

#include <exception>
#include <new>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/query/query_error.h"
#include "core/query/query_evaluator.h"
#include "core/query/query_parser.h"

const quorvel::JsonValue &QueryDocument::value() const
{
    // When parseJson throws, the flag stays unset, so the next query reads the text again and
    // meets the same error.
    std::call_once(m_read,
                   [this] { m_value = std::make_unique<const quorvel::JsonValue>(quorvel::parseJson(*m_text)); });
    return *m_value;
}

QueryOutcome runQuery(const QueryDocumentPtr &document, const std::string &query, std::stop_token stop)
{
    QueryOutcome outcome;
    try {
        // The query first: a typing mistake is shown without waiting for a large document.
        const quorvel::query::JsonPathQuery parsed = quorvel::query::parseJsonPath(query);
        if (stop.stop_requested()) {
            outcome.stopped = true;
            return outcome;
        }
        auto matches = std::make_shared<QueryMatches>();
        matches->document = document;
        matches->result = quorvel::query::evaluateJsonPath(parsed, document->value(), {true, stop});
        // Only a cancelled query counts as stopped; one that ran out of its budget keeps that
        // status in the matches, for the count to report.
        if (matches->result.status == quorvel::query::QueryResult::Status::cancelled)
            outcome.stopped = true;
        else
            outcome.matches = std::move(matches);
    } catch (const quorvel::query::QueryError &error) {
        outcome.error =
            QStringLiteral("Column %1: %2").arg(error.column()).arg(QString::fromStdString(error.message()));
    } catch (const quorvel::FormatError &error) {
        outcome.error = QString::fromStdString(error.fullText());
    } catch (const std::bad_alloc &) {
        // Must come before std::exception, its base class.
        outcome.error = QStringLiteral("Out of memory: the document is too large to query.");
    } catch (const std::exception &error) {
        outcome.error = QString::fromUtf8(error.what());
    }
    return outcome;
}
