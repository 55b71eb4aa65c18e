#pragma once
// The query bar above the viewer's tree and text: a JSONPath field, the count of matches, the
// reason a query is refused (typing goes on meanwhile), and the list of matches with their paths
// and previews. Queries on large documents run on a worker thread; each keystroke stops the
// query still running and, after a short pause, starts the new one. Escape closes the bar.

#include <QTimer>
#include <QWidget>
#include <memory>
#include <stop_token>
#include <string>

#include "jobs/large_text.h"
#include "query/query_job.h"

class JobRunner;
class QLabel;
class QLineEdit;
class QListView;
class QueryResultModel;
class QToolButton;

class QueryBar : public QWidget {
    Q_OBJECT
public:
    // The pause after a keystroke before the query runs, in milliseconds.
    static constexpr int kTypingPauseMs = 150;

    // Documents of `backgroundFromBytes` bytes or more are queried on a worker thread.
    explicit QueryBar(qsizetype backgroundFromBytes = kLargeText, QWidget *parent = nullptr);
    ~QueryBar() override;

    // The JSON text to query; a different text runs the query again.
    void setDocument(std::shared_ptr<const std::string> json);
    // Shows the bar and puts the keyboard focus in its field.
    void openBar();
    // Hides the bar and stops its query.
    void closeBar();
    // Runs the field's query now instead of after the pause.
    void runNow();

    [[nodiscard]] QLineEdit *input() const
    {
        return m_input;
    }
    [[nodiscard]] QListView *matchList() const
    {
        return m_list;
    }
    [[nodiscard]] QueryResultModel *model() const
    {
        return m_model;
    }
    [[nodiscard]] QString countText() const;
    // The reason the query is refused, or empty.
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] bool isRunning() const;
    // What the running query watches for a stop request.
    [[nodiscard]] std::stop_token runningStop() const
    {
        return m_stop.get_token();
    }

signals:
    // The user chose the match in `row` of model().
    void matchChosen(int row);
    void closed();
    // The matches or the error of the latest query are on screen.
    void finished();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void queryChanged();
    void showOutcome(const QueryOutcome &outcome);
    void stopRunning();

    QLineEdit *m_input = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_error = nullptr;
    QToolButton *m_close = nullptr;
    QListView *m_list = nullptr;
    QueryResultModel *m_model = nullptr;
    JobRunner *m_jobs = nullptr;
    QTimer m_pause;
    std::stop_source m_stop;
    QueryDocumentPtr m_document;
};
