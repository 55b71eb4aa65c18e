// Work on texts runs at once when small and on a worker when large; results come back on the
// user-interface thread, only while the owner lives, and overtaken latest results are dropped.

#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/format_error.h"
#include "jobs/job_runner.h"

// The tests choose between the two paths through the runner's size limit: work smaller than the
// limit runs at once, work of that size or more goes to a worker.
class TestJobRunner : public QObject {
    Q_OBJECT

private slots:
    void smallWorkRunsAtOnceLargeWorkOnAWorker()
    {
        QObject owner;
        // The runner is a child of owner, which deletes it. The limit of 10 makes 9 the largest
        // size that runs at once.
        auto *runner = new JobRunner(&owner, 10);
        QSignalSpy running(runner, &JobRunner::runningChanged);
        QThread *const ui = QThread::currentThread();
        QThread *workedOn = nullptr;
        QThread *doneOn = nullptr;
        int result = 0;
        const auto work = [&workedOn] {
            workedOn = QThread::currentThread();
            return 7;
        };
        const auto done = [&](int value) {
            doneOn = QThread::currentThread();
            result = value;
        };

        // run() returns false when the work was done within the call, so the result is checked
        // without waiting. No runningChanged is sent in this case.
        QVERIFY(!runner->run<int>(9, work, done));
        QCOMPARE(result, 7);
        QCOMPARE(workedOn, ui);
        QCOMPARE(running.count(), 0);

        // Both are reset so that values left by the first run cannot satisfy the checks below.
        result = 0;
        doneOn = nullptr;
        QVERIFY(runner->run<int>(10, work, done));
        QVERIFY(runner->isRunning());
        QCOMPARE(result, 0); // never before the event loop runs
        QTRY_COMPARE(result, 7);
        QVERIFY(workedOn != ui);
        QCOMPARE(doneOn, ui);
        QVERIFY(!runner->isRunning());
        // One signal for the start and one for the end, with the new state as the argument.
        QCOMPARE(running.count(), 2);
        QCOMPARE(running[0][0].toBool(), true);
        QCOMPARE(running[1][0].toBool(), false);
    }

    void overtakenLatestResultsAreDropped()
    {
        QObject owner;
        // With a limit of 0 even size 1 goes to a worker, so results are still on their way when
        // the next job starts.
        auto *runner = new JobRunner(&owner, 0);
        QStringList arrived;
        const auto job = [&](const QString &name, bool latest) {
            // The name is captured by value because the worker may use it after this lambda has
            // returned.
            const auto work = [name] { return name; };
            const auto done = [&arrived](QString value) { arrived << value; };
            if (latest)
                runner->runLatest<QString>(1, work, done);
            else
                runner->run<QString>(1, work, done);
        };
        job(QStringLiteral("first"), true);
        job(QStringLiteral("plain"), false); // not a latest job: always arrives
        job(QStringLiteral("second"), true);
        QTRY_VERIFY(!runner->isRunning());
        // Workers may finish in any order, so the names are sorted before comparing.
        arrived.sort();
        QCOMPARE(arrived, QStringList({QStringLiteral("plain"), QStringLiteral("second")}));

        arrived.clear();
        job(QStringLiteral("superseded"), true);
        // Drops the pending latest result without starting another job. The work itself still runs
        // to its end, so the runner is waited for before checking.
        runner->supersede();
        QTRY_VERIFY(!runner->isRunning());
        QCOMPARE(arrived, QStringList());
    }

    void resultsDieWithTheOwner()
    {
        auto owner = std::make_unique<QObject>();
        auto *runner = new JobRunner(owner.get(), 0);
        bool done = false;
        runner->run<int>(
            1, [] { return 1; }, [&done](int) { done = true; });
        // No events have been processed since run(), so the result cannot have been delivered yet.
        // Waiting for the pool and then processing events gives a late result its chance to arrive
        // wrongly.
        owner.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!done);
    }

    // Whatever a job throws reaches the user-interface thread as an error, at once or from a
    // worker, and a callback that takes a plain result is never handed one that was not made.
    void whatAJobThrowsComesBackAsAnError_data()
    {
        // The sizes lie on either side of the limit of 10 set in the test, so both paths must
        // report errors alike.
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("at once") << qsizetype(1);
        QTest::newRow("on a worker") << qsizetype(100);
    }
    void whatAJobThrowsComesBackAsAnError()
    {
        QFETCH(qsizetype, size);
        QObject owner;
        auto *runner = new JobRunner(&owner, 10);
        // Each job is paired with the error it should become. Only bad_alloc sets outOfMemory,
        // FormatError gains a prefix, and a thrown value that is no std::exception gets a general
        // message.
        const std::vector<std::pair<std::function<int()>, JobError>> cases = {
            {[]() -> int { throw std::bad_alloc(); },
             {QStringLiteral("Out of memory: the text is too large for this."), true}},
            {[]() -> int { throw quorvel::FormatError("bad input"); }, {QStringLiteral("FormatException: bad input")}},
            {[]() -> int { throw std::runtime_error("broken"); }, {QStringLiteral("broken")}},
            {[]() -> int { throw 42; }, {QStringLiteral("The work stopped with an unexpected failure.")}},
        };
        for (const auto &[work, expected] : cases) {
            // Empty until the callback runs, which keeps "not called yet" apart from "called with
            // an error".
            std::optional<JobResult<int>> got;
            runner->run<int>(size, work, [&got](JobResult<int> result) { got = std::move(result); });
            QTRY_VERIFY(got.has_value());
            QVERIFY(!got->has_value());
            QCOMPARE(got->error().message, expected.message);
            QCOMPARE(got->error().outOfMemory, expected.outOfMemory);
        }

        bool plainCalled = false;
        // This callback cannot receive an error, so the failure is logged instead. ignoreMessage
        // also makes the test fail if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "A job failed: Out of memory: the text is too large for this.");
        runner->run<int>(size, cases[0].first, [&plainCalled](int) { plainCalled = true; });
        QTRY_VERIFY(!runner->isRunning());
        QCoreApplication::processEvents();
        QVERIFY(!plainCalled);

        std::optional<JobResult<int>> made;
        // The callback that accepts errors gets an ordinary value in the same wrapper when the
        // work succeeds.
        runner->run<int>(size, [] { return 5; }, [&made](JobResult<int> result) { made = std::move(result); });
        QTRY_VERIFY(made.has_value());
        QCOMPARE(made->value(), 5);
    }
};

// The jobs need an event loop to deliver results but no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestJobRunner)
#include "tst_job_runner.moc"
