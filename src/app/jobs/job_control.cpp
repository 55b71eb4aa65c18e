/*
 * Ties a job to its control through a thread-local pointer, which a Scope installs and
 * checkpoint() and report() look up.
 */
#include "jobs/job_control.h"

#include <algorithm>

namespace {

thread_local JobControl *currentControl = nullptr;

} // namespace

void JobControl::setProgress(qint64 done, qint64 total) noexcept
{
    // The two stores are separate, so a reader may pair a new total with an old done; percent()
    // clamps the outcome.
    m_total.store(total, std::memory_order_relaxed);
    m_done.store(done, std::memory_order_relaxed);
}

std::optional<int> JobControl::percent() const noexcept
{
    const qint64 total = m_total.load(std::memory_order_relaxed);
    if (total <= 0)
        return std::nullopt;
    const qint64 done = m_done.load(std::memory_order_relaxed);
    // 50 of 200 gives 25, while 200 of 200 gives 99.
    return int(std::clamp<qint64>(done * 100 / total, 0, 99));
}

JobControl *JobControl::current() noexcept
{
    return currentControl;
}

void JobControl::checkpoint()
{
    if (currentControl && currentControl->stopRequested())
        throw JobStopped();
}

void JobControl::report(qint64 done, qint64 total) noexcept
{
    if (currentControl)
        currentControl->setProgress(done, total);
}

JobControl::Scope::Scope(JobControl *control) noexcept : m_previous(currentControl)
{
    currentControl = control;
}

JobControl::Scope::~Scope()
{
    // Putting the previous control back lets scopes nest on one thread.
    currentControl = m_previous;
}
