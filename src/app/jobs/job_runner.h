#pragma once
// Runs a screen's work on a text: at once for an everyday text, on a worker thread for a large
// one. Either way the result is handed to a callback on the user-interface thread, and only while
// the runner's owner (its parent) exists: the runner dies with it and takes pending results along.
//
// A "latest" job stands for the newest request of its kind: starting another latest job, or
// calling supersede(), drops the results of those still running.
//
// Whatever a job throws is caught where it ran. A `done` that takes a JobResult<T> gets either
// the result or the error; a `done` that takes T is called only with a result that was made (a
// failure is logged and dropped: for jobs that catch what they expect themselves).
//
// A job given a JobControl runs with it as its thread's control (its passes check it and report
// progress there); once a stop is requested through it, its result is dropped, made or not.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "jobs/job_control.h"
#include "jobs/job_result.h"
#include "jobs/large_text.h"

class JobRunner : public QObject {
    Q_OBJECT
public:
    // Texts of `largeFrom` units or more go to a worker thread.
    explicit JobRunner(QObject *owner, qsizetype largeFrom = kLargeText);

    // Runs `work` for a text of `size` units and hands its result to `done`. True when the work
    // went to a worker thread, so that `done` comes later.
    template <typename T, typename Done>
    bool run(qsizetype size, std::function<T()> work, Done done)
    {
        return start<T>(size, false, nullptr, std::move(work), deliverTo<T>(std::move(done)));
    }
    template <typename T, typename Done>
    bool run(qsizetype size, JobControlPtr control, std::function<T()> work, Done done)
    {
        return start<T>(size, false, std::move(control), std::move(work), deliverTo<T>(std::move(done)));
    }
    // The same, but `done` is skipped when a later latest job or supersede() came first.
    template <typename T, typename Done>
    bool runLatest(qsizetype size, std::function<T()> work, Done done)
    {
        return start<T>(size, true, nullptr, std::move(work), deliverTo<T>(std::move(done)));
    }
    template <typename T, typename Done>
    bool runLatest(qsizetype size, JobControlPtr control, std::function<T()> work, Done done)
    {
        return start<T>(size, true, std::move(control), std::move(work), deliverTo<T>(std::move(done)));
    }
    // Drops the results of the latest jobs still running.
    void supersede()
    {
        ++m_generation;
    }

    // True while work runs on a worker thread, also work whose result will be dropped.
    [[nodiscard]] bool isRunning() const
    {
        return m_running > 0;
    }

signals:
    void runningChanged(bool running);

private:
    template <typename T, typename Done>
    static std::function<void(JobResult<T>)> deliverTo(Done done)
    {
        if constexpr (std::is_invocable_v<Done &, JobResult<T>>) {
            return std::function<void(JobResult<T>)>(std::move(done));
        } else {
            return [done = std::move(done)](JobResult<T> result) mutable {
                if (result)
                    done(std::move(*result));
                else
                    logDroppedFailure(result.error());
            };
        }
    }
    static void logDroppedFailure(const JobError &error);

    template <typename T>
    bool start(qsizetype size, bool latest, JobControlPtr control, std::function<T()> work,
               std::function<void(JobResult<T>)> done)
    {
        if (latest)
            supersede();
        if (size < m_largeFrom) {
            JobResult<T> result = [&] {
                const JobControl::Scope scope(control.get());
                return runCatching<T>(work);
            }();
            if (!control || !control->stopRequested())
                done(std::move(result));
            return false;
        }
        // The worker fills the slot, error or result, before the work counts as ended; the
        // user-interface thread reads it then.
        auto slot = std::make_shared<std::optional<JobResult<T>>>();
        launch(
            [slot, control, work = std::move(work)]() mutable {
                const JobControl::Scope scope(control.get());
                slot->emplace(runCatching<T>(work));
            },
            [slot, control, done = std::move(done)] {
                if (!control || !control->stopRequested())
                    done(std::move(**slot));
            },
            latest);
        return true;
    }
    void launch(std::function<void()> work, std::function<void()> finish, bool latest);

    qsizetype m_largeFrom;
    quint64 m_generation = 0;
    int m_running = 0;
};
