// A later start hands its files to the running program over a local socket and ends; without a
// running program (or with a socket left by one that died) the start runs on its own; a busy
// running program is waited for.

#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include "shell/single_instance.h"

class TestSingleInstance : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString key(const char *name) const
    {
        return m_dir.filePath(QString::fromLatin1(name));
    }

    // handOver() waits for the answer, so it runs off the thread whose event loop answers.
    static bool handOverFromAnotherThread(const QString &key, const QStringList &files)
    {
        QFuture<bool> handed = QtConcurrent::run([key, files] { return SingleInstance(key).handOver(files); });
        while (!handed.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return handed.result();
    }

private slots:
    void laterStartHandsItsFilesOver()
    {
        SingleInstance running(key("handover"));
        QVERIFY(running.listen());
        QSignalSpy activated(&running, &SingleInstance::activated);

        const QStringList files{QStringLiteral("/data/a b.json"), QStringLiteral("/data/ünï.yaml")};
        QVERIFY(handOverFromAnotherThread(key("handover"), files));
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toStringList(), files);

        // A start without files only brings the window forward.
        QVERIFY(handOverFromAnotherThread(key("handover"), {}));
        QTRY_COMPARE(activated.count(), 2);
        QCOMPARE(activated.at(1).at(0).toStringList(), QStringList());
    }

    void firstStartRunsOnItsOwn()
    {
        QVERIFY(!SingleInstance(key("alone")).handOver({QStringLiteral("/a.json")}, 200));
    }

    void socketOfADeadProgramIsReplaced()
    {
        // A program that died leaves its socket file behind: nobody answers, the next start listens.
        QLocalServer dead;
        dead.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(dead.listen(key("stale")));
        const QString leftOver = dead.fullServerName();
        dead.close();
        QFile(leftOver).open(QIODevice::WriteOnly); // what a killed program leaves

        QVERIFY(!SingleInstance(key("stale")).handOver({}, 200));
        SingleInstance next(key("stale"));
        QVERIFY(next.listen());
        QSignalSpy activated(&next, &SingleInstance::activated);
        QVERIFY(handOverFromAnotherThread(key("stale"), {QStringLiteral("/b.toml")}));
        QTRY_COMPARE(activated.count(), 1);
    }

    // A running program whose window's thread is blocked does not answer: a later start must
    // not take its socket over and become a second window on the same entries file.
    void aBusyProgramIsWaitedForNeverReplaced()
    {
        SingleInstance running(key("busy"));
        QCOMPARE(running.start({}, 200, 200), SingleInstance::Start::first);
        // No event loop runs here while the later start waits: the window is busy.
        QCOMPARE(SingleInstance(key("busy")).start({QStringLiteral("/c.json")}, 100, 300),
                 SingleInstance::Start::busy);
        // Once it answers again, the later start hands its files over.
        QSignalSpy activated(&running, &SingleInstance::activated);
        QFuture<SingleInstance::Start> later = QtConcurrent::run(
            [key = key("busy")] { return SingleInstance(key).start({QStringLiteral("/c.json")}, 100, 5000); });
        while (!later.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCOMPARE(later.result(), SingleInstance::Start::handedOver);
        QTRY_VERIFY(activated.count() >= 1);
    }

    void theLockGoesWithTheProgram()
    {
        auto first = std::make_unique<SingleInstance>(key("lock"));
        QVERIFY(first->claim());
        QVERIFY(!SingleInstance(key("lock")).claim());
        first.reset();
        QVERIFY(SingleInstance(key("lock")).claim());
    }

    void keyDependsOnTheEntriesFile()
    {
        const QString one = SingleInstance::keyFor(QStringLiteral("/home/u/Documents/Quorvel/quorvel_entries.json"));
        QCOMPARE(SingleInstance::keyFor(QStringLiteral("/home/u/Documents/Quorvel/../Quorvel/quorvel_entries.json")),
                 one);
        QVERIFY(SingleInstance::keyFor(QStringLiteral("/other/quorvel_entries.json")) != one);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
