// Work on texts runs at once when small and on a worker when large; results come back on the
// user-interface thread, only while the owner lives, and overtaken latest results are dropped.

#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <memory>

#include "jobs/job_runner.h"

class TestJobRunner : public QObject {
    Q_OBJECT

private slots:
    void smallWorkRunsAtOnceLargeWorkOnAWorker()
    {
        QObject owner;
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

        QVERIFY(!runner->run<int>(9, work, done));
        QCOMPARE(result, 7);
        QCOMPARE(workedOn, ui);
        QCOMPARE(running.count(), 0);

        result = 0;
        doneOn = nullptr;
        QVERIFY(runner->run<int>(10, work, done));
        QVERIFY(runner->isRunning());
        QCOMPARE(result, 0); // never before the event loop runs
        QTRY_COMPARE(result, 7);
        QVERIFY(workedOn != ui);
        QCOMPARE(doneOn, ui);
        QVERIFY(!runner->isRunning());
        QCOMPARE(running.count(), 2);
        QCOMPARE(running[0][0].toBool(), true);
        QCOMPARE(running[1][0].toBool(), false);
    }

    void overtakenLatestResultsAreDropped()
    {
        QObject owner;
        auto *runner = new JobRunner(&owner, 0);
        QStringList arrived;
        const auto job = [&](const QString &name, bool latest) {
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
        arrived.sort();
        QCOMPARE(arrived, QStringList({QStringLiteral("plain"), QStringLiteral("second")}));

        arrived.clear();
        job(QStringLiteral("superseded"), true);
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
        owner.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!done);
    }
};

QTEST_GUILESS_MAIN(TestJobRunner)
#include "tst_job_runner.moc"
