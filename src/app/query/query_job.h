#pragma once
// One JSONPath query over a document, as the query bar runs it on a worker thread: the document
// is read into a value once and shared by every later query; a stop request ends a query early.

#include <QString>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "core/json/json_value.h"
#include "core/query/query_result.h"

// A JSON text and, once the first query has asked for it, its value. Safe to share between
// threads; the value lives as long as the document.
class QueryDocument {
public:
    explicit QueryDocument(std::shared_ptr<const std::string> text) : m_text(std::move(text)) {}
    QueryDocument(const QueryDocument &) = delete;
    QueryDocument &operator=(const QueryDocument &) = delete;

    [[nodiscard]] const std::shared_ptr<const std::string> &text() const
    {
        return m_text;
    }
    // Reads the text on the first call (the others wait for it). Throws JsonSyntaxError when it
    // is not JSON.
    [[nodiscard]] const quorvel::JsonValue &value() const;

private:
    std::shared_ptr<const std::string> m_text;
    mutable std::once_flag m_read;
    mutable std::unique_ptr<const quorvel::JsonValue> m_value;
};

using QueryDocumentPtr = std::shared_ptr<const QueryDocument>;

// A query's nodes, with the document they point into.
struct QueryMatches {
    QueryDocumentPtr document;
    quorvel::query::QueryResult result;
};

using QueryMatchesPtr = std::shared_ptr<const QueryMatches>;

struct QueryOutcome {
    QueryMatchesPtr matches; // null when the query was refused or stopped
    QString error;           // why the query was refused, with the column of the fault
    bool stopped = false;
};

// Parses and runs `query` (UTF-8) over `document`. Never throws.
[[nodiscard]] QueryOutcome runQuery(const QueryDocumentPtr &document, const std::string &query, std::stop_token stop);
