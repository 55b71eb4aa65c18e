#pragma once
// What the user-interface thread and a job on a worker thread share while the job runs: a
// request to stop (Cancel), which the job's passes check where they already work in pieces, and
// how far the job got, where it knows. The job reaches its control through the thread it runs
// on (JobRunner sets it), so the passes need no parameter for it.

#include <QtGlobal>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>

// Thrown from a checkpoint once a stop was requested; the runner drops what the job leaves.
struct JobStopped : std::exception {
    [[nodiscard]] const char *what() const noexcept override
    {
        return "The work was stopped.";
    }
};

class JobControl {
public:
    void requestStop() noexcept
    {
        m_stop.store(true, std::memory_order_relaxed);
    }
    [[nodiscard]] bool stopRequested() const noexcept
    {
        return m_stop.load(std::memory_order_relaxed);
    }
    // How far the job got: `done` of `total` (bytes read, bytes written).
    void setProgress(qint64 done, qint64 total) noexcept;
    // Percent done (0 to 99: a job is done only once its result is in), or none while unknown.
    [[nodiscard]] std::optional<int> percent() const noexcept;

    // The control of the job running on this thread, or null.
    [[nodiscard]] static JobControl *current() noexcept;
    // A place where the job on this thread may stop: throws JobStopped once a stop was requested.
    static void checkpoint();
    // Reports progress for the job on this thread, if it has a control.
    static void report(qint64 done, qint64 total) noexcept;

    // Makes `control` the control of the jobs run on this thread for the scope's life.
    class Scope {
    public:
        explicit Scope(JobControl *control) noexcept;
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        JobControl *m_previous;
    };

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
};

using JobControlPtr = std::shared_ptr<JobControl>;
