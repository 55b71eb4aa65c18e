#include "jobs/job_runner.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QtGlobal>
#include <new>

#include "core/format_error.h"

JobError currentJobError() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return {QStringLiteral("Out of memory: the text is too large for this."), true};
    } catch (const quorvel::FormatError &error) {
        return {QString::fromStdString(error.fullText())};
    } catch (const std::exception &error) {
        return {QString::fromUtf8(error.what())};
    } catch (...) {
        return {QStringLiteral("The work stopped with an unexpected failure.")};
    }
}

void JobRunner::logDroppedFailure(const JobError &error)
{
    qWarning("A job failed: %s", qUtf8Printable(error.message));
}

JobRunner::JobRunner(QObject *owner, qsizetype largeFrom) : QObject(owner), m_largeFrom(largeFrom) {}

void JobRunner::launch(std::function<void()> work, std::function<void()> finish, bool latest)
{
    // The watcher belongs to the runner, so a result that arrives after the owner is gone has no
    // one to go to. Its signal always comes through the event loop, also when the work ended
    // before the watcher was set up.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this,
            [this, watcher, finish = std::move(finish), latest, generation = m_generation] {
                watcher->deleteLater();
                if (--m_running == 0)
                    emit runningChanged(false);
                if (!latest || generation == m_generation)
                    finish();
            });
    if (m_running++ == 0)
        emit runningChanged(true);
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}
