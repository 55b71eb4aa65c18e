// Cancel beside the spinner stops the open of a large file: its passes stop where they work in
// pieces, what they leave is dropped, and the editor and the window show what they showed before.
//
// The worker threads are held while the open waits for them, so that Cancel comes while the
// read or the validation is still to run, whatever the machine's speed.

#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>
#include <memory>

#include "app_test_support.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_jobs.h"
#include "editor/read_only_source.h"
#include "editor_panel_fixture.h"
#include "file_io.h"
#include "jobs/job_control.h"
#include "jobs/job_runner.h"
#include "jobs/pretty_json_text.h"
#include "shell/main_screen.h"
#include "textview/read_only_text_view.h"
#include "widgets/busy_indicator.h"

using quorvel::Format;

namespace {

// Keeps the worker threads busy until released: work started meanwhile waits its turn, in order.
class HeldWorkers {
public:
    HeldWorkers() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        hold();
    }
    ~HeldWorkers()
    {
        while (m_holds > 0)
            release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }
    // Queues one more hold behind the work started so far.
    void hold()
    {
        ++m_holds;
        (void)QtConcurrent::run([gate = m_gate] { gate->acquire(); });
    }
    // Lets the oldest hold go.
    void release()
    {
        --m_holds;
        m_gate->release();
    }

private:
    int m_threads;
    int m_holds = 0;
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
};

// A pretty JSON document of about `bytes` bytes: several times kLargeText, so every pass of its
// open runs on a worker.
std::string largeDocument(std::size_t bytes)
{
    std::string minified = "[";
    while (minified.size() < bytes / 2)
        minified += R"({"key":"value","n":12345,"list":[1,2,3]},)";
    minified += "null]";
    return quorvel::prettyPrintJson(minified);
}

QPushButton *cancelButton(QWidget *root)
{
    return root->findChild<QPushButton *>(QStringLiteral("busyCancelButton"));
}

} // namespace

class TestCancelOpen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_home);
        m_bigFile = m_home.filePath(QStringLiteral("big.json"));
        m_big = largeDocument(3'000'000);
        testing_support::writeFile(m_bigFile, QByteArray::fromStdString(m_big));
    }

    void init()
    {
        QFile::remove(entriesFile());
    }

    // Each pass stops at its next piece once asked, and the read tells how far it got.
    void passesStopWhenAsked()
    {
        std::string minified = "[";
        for (int i = 0; i < 300'000; ++i)
            minified += "1,";
        minified += "1]";
        const SharedText text(minified);
        {
            JobControl control;
            const JobControl::Scope scope(&control);
            QVERIFY(readImportFile(m_bigFile).has_value());
            QCOMPARE(control.percent(), std::optional<int>(99));
            control.requestStop();
            QVERIFY_THROWS_EXCEPTION(JobStopped, (void)readImportFile(m_bigFile));
            QVERIFY_THROWS_EXCEPTION(JobStopped, (void)prettyJsonUnlessSame(minified));
            QVERIFY_THROWS_EXCEPTION(JobStopped, (void)processText(text, Format::json, Format::json));
        }
        // Without a control, or before a stop, the same passes run to their end.
        QVERIFY(prettyJsonUnlessSame(minified).has_value());
        JobControl running;
        const JobControl::Scope scope(&running);
        QVERIFY(processText(text, Format::json, Format::json).output.has_value());
    }

    // A job whose control was asked to stop hands nothing over, on a worker or at once.
    void stoppedJobsHandNothingOver()
    {
        QObject owner;
        auto *runner = new JobRunner(&owner, 10);
        for (const qsizetype size : {qsizetype(5), qsizetype(50)}) {
            auto control = std::make_shared<JobControl>();
            bool delivered = false;
            runner->run<int>(
                size, control,
                [control] {
                    control->requestStop();
                    return 1;
                },
                [&delivered](JobResult<int>) { delivered = true; });
            QTRY_VERIFY(!runner->isRunning());
            QCoreApplication::processEvents();
            QVERIFY2(!delivered, qPrintable(QString::number(size)));
        }
    }

    // Cancel during the read or the validation: the editor shows its text, name and verdict as
    // before, the file's text is let go, the file is not among the recent ones, and a message says so.
    // A file under ReadOnlySource::kReadOnlyFrom goes into the text field, slice by slice, while it
    // is validated: Cancel stops that too.
    void cancelKeepsWhatTheEditorShowed_data()
    {
        QTest::addColumn<bool>("duringRead");
        QTest::addColumn<bool>("intoTheTextField");
        QTest::newRow("during the read") << true << false;
        QTest::newRow("during the validation") << false << false;
        QTest::newRow("during the validation, into the text field") << false << true;
    }
    void cancelKeepsWhatTheEditorShowed()
    {
        QFETCH(bool, duringRead);
        QFETCH(bool, intoTheTextField);
        const QString file = intoTheTextField ? m_home.filePath(QStringLiteral("medium.json")) : m_bigFile;
        if (intoTheTextField) {
            const std::string medium = largeDocument(std::size_t(ReadOnlySource::kReadOnlyFrom) / 2);
            QVERIFY(qsizetype(medium.size()) < ReadOnlySource::kReadOnlyFrom);
            testing_support::writeFile(file, QByteArray::fromStdString(medium));
        }
        EditorPanelFixture f(entriesFile());
        f.name()->setText(QStringLiteral("mine"));
        f.panel->editor()->setPlainText(QStringLiteral("{\"mine\": 1}"));
        f.panel->process();
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        const QStringList recent = appSettings().recentFiles();

        {
            HeldWorkers held;
            if (duringRead) {
                f.panel->importPath(file);
            } else {
                const std::expected<ImportResult, ImportFailure> read = readImportFile(file);
                QVERIFY(read.has_value());
                f.panel->openImport(*read);
                QCOMPARE(f.panel->findChild<ReadOnlySource *>()->isVisibleTo(f.panel), !intoTheTextField);
            }
            QVERIFY(f.panel->isBusy());
            QVERIFY(f.panel->isOpening());
            QPushButton *cancel = cancelButton(f.panel);
            QVERIFY(cancel && cancel->isVisibleTo(f.panel));
            QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
            QCOMPARE(cancel->accessibleName(), QStringLiteral("Cancel opening"));
            QVERIFY(cancel->toolTip().contains(QFileInfo(file).fileName()));
            QTRY_VERIFY(f.panel->findChild<QLabel *>(QStringLiteral("busyProgress"))
                            ->text()
                            .startsWith(duringRead ? QStringLiteral("Reading…") : QStringLiteral("Validating…")));
            QTest::mouseClick(cancel, Qt::LeftButton);
            QVERIFY(!f.panel->isOpening());
        }
        QTRY_VERIFY(!f.panel->isBusy());
        QTest::qWait(50); // nothing late arrives

        QCOMPARE(f.snack(), QStringLiteral("Opening %1 was cancelled.").arg(QFileInfo(file).fileName()));
        QVERIFY(f.panel->editor()->isVisibleTo(f.panel));
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("{\"mine\": 1}"));
        QCOMPARE(f.name()->text(), QStringLiteral("mine"));
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        QCOMPARE(*f.panel->output(), QStringLiteral("{\n  \"mine\": 1\n}"));
        QVERIFY(!f.panel->findChild<ReadOnlySource *>()->isVisibleTo(f.panel));
        QVERIFY(f.panel->findChild<ReadOnlySource *>()->text().isEmpty());
        QCOMPARE(appSettings().recentFiles(), recent);
        QVERIFY(!cancelButton(f.panel)->isVisibleTo(f.panel));
    }

    // A large file on show read-only stays on show when the open of the next one is cancelled,
    // and an open left to its end is no longer one that Cancel could undo.
    void cancelKeepsTheFileShownBefore()
    {
        const QString other = m_home.filePath(QStringLiteral("other.json"));
        const std::string otherText = largeDocument(2'500'000) + "\n";
        testing_support::writeFile(other, QByteArray::fromStdString(otherText));
        EditorPanelFixture f(entriesFile());
        f.panel->importPath(m_bigFile);
        QTRY_VERIFY(!f.panel->isBusy());
        QVERIFY(!f.panel->isOpening());
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        {
            HeldWorkers held;
            f.panel->importPath(other);
            held.hold(); // the read runs, the validation waits
            held.release();
            QTRY_VERIFY(f.panel->findChild<ReadOnlySource *>()->text().size() == qsizetype(otherText.size()));
            QTest::mouseClick(cancelButton(f.panel), Qt::LeftButton);
        }
        QTRY_VERIFY(!f.panel->isBusy());
        auto *source = f.panel->findChild<ReadOnlySource *>();
        QVERIFY(source->isVisibleTo(f.panel));
        QCOMPARE(*source->text().utf8(), m_big);
        QCOMPARE(f.name()->text(), QStringLiteral("big"));
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        QCOMPARE(f.panel->output()->toStdString(), m_big);
        QTRY_VERIFY(source->view()->preparedText());
        QVERIFY(!f.panel->hasUnsavedChanges());
    }

    // A file handed to the window opens in a new editor; cancelled, the window shows the panel
    // it showed before: the welcome panel, or the entry on view.
    void cancelGoesBackToThePanelShownBefore_data()
    {
        QTest::addColumn<bool>("fromViewer");
        QTest::newRow("welcome panel") << false;
        QTest::newRow("viewer") << true;
    }
    void cancelGoesBackToThePanelShownBefore()
    {
        QFETCH(bool, fromViewer);
        testing_support::writeEntries(
            entriesFile(),
            {testing_support::makeEntry("A", "{\n  \"a\": 1\n}", testing_support::instantAt(2024, 3, 1))});
        FakePlatformServices platform;
        AppState state(entriesFile());
        MainScreen window(AppContext{state, platform});
        window.setUpWindow();
        window.show();
        QVERIFY(testing_support::waitForLoad(state));
        if (fromViewer)
            state.selectEntry(state.entries().front());
        const QString before = window.rightPanel()->objectName();
        {
            HeldWorkers held;
            window.openFiles({m_bigFile});
            held.hold(); // the read runs, the validation waits
            held.release();
            QTRY_VERIFY(qobject_cast<EntryEditorPanel *>(window.rightPanel()));
            auto *editor = qobject_cast<EntryEditorPanel *>(window.rightPanel());
            QVERIFY(editor->isOpening());
            QTest::mouseClick(cancelButton(editor), Qt::LeftButton);
        }
        QTRY_COMPARE(window.rightPanel()->objectName(), before);
        if (fromViewer)
            QCOMPARE(state.selected(), state.entries().front());
        QVERIFY(SnackBar::current(&window));
        QCOMPARE(SnackBar::current(&window)->text(), QStringLiteral("Opening big.json was cancelled."));
    }

    // A read that takes a while says so on a message with Cancel; Cancel leaves the window as it was.
    void slowReadOffersCancel()
    {
        FakePlatformServices platform;
        AppState state(entriesFile());
        MainScreen window(AppContext{state, platform});
        window.setUpWindow();
        window.show();
        QVERIFY(testing_support::waitForLoad(state));
        {
            HeldWorkers held;
            window.openFiles({m_bigFile});
            QTRY_VERIFY(SnackBar::current(&window) && SnackBar::current(&window)->actionButton());
            SnackBar *notice = SnackBar::current(&window);
            QCOMPARE(notice->text(), QStringLiteral("Reading big.json…"));
            QCOMPARE(notice->actionButton()->text(), QStringLiteral("Cancel"));
            QVERIFY(!notice->actionButton()->toolTip().isEmpty());
            notice->actionButton()->click();
        }
        QTest::qWait(50);
        QCOMPARE(window.rightPanel()->objectName(), QStringLiteral("WelcomePanel"));
        QVERIFY(SnackBar::current(&window));
        QCOMPARE(SnackBar::current(&window)->text(), QStringLiteral("Opening big.json was cancelled."));
    }

private:
    QString entriesFile() const
    {
        return m_home.filePath(QStringLiteral("entries.json"));
    }

    QTemporaryDir m_home;
    QString m_bigFile;
    std::string m_big;
};

QTEST_MAIN(TestCancelOpen)
#include "tst_cancel_open.moc"
