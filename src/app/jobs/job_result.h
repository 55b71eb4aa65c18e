#pragma once
// What a job hands back: its result, or why it made none. The runner catches whatever a job
// throws, on the thread that ran it, so a job need not catch anything itself.

#include <QString>
#include <exception>
#include <expected>

struct JobError {
    QString message;          // a sentence for the user
    bool outOfMemory = false; // the job ran out of memory (the message says so)
};

template <typename T>
using JobResult = std::expected<T, JobError>;

// The error for the exception being handled (inside a catch block): a format error's full text,
// "Out of memory: …" for std::bad_alloc, else the exception's own text.
[[nodiscard]] JobError currentJobError() noexcept;

// Runs `work` and returns its result, or the error of what it threw.
template <typename T, typename Work>
[[nodiscard]] JobResult<T> runCatching(Work &work) noexcept
{
    try {
        return JobResult<T>(work());
    } catch (...) {
        return std::unexpected(currentJobError());
    }
}
