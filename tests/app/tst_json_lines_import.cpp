// A file of JSON documents, one per line, imported into the entry editor: the question before it
// goes in as one array, the array in the editor, and a faulty line shown at its place in the file.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app_context.h"
#include "app_test_support.h"
#include "editor_panel_fixture.h"
#include "core/json/json_validation.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "editor/error_context_panel.h"
#include "editor/read_only_source.h"
#include "jobs/large_text.h"
#include "widgets/badge.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

using quorvel::Format;

namespace {

struct Fixture : EditorPanelFixture {
    using EditorPanelFixture::EditorPanelFixture;
    QWidget *question() const
    {
        return dialogNamed(QStringLiteral("jsonLinesDialog"));
    }
    QPushButton *answer(const QString &label) const
    {
        QWidget *asked = question();
        return asked ? asked->findChild<QPushButton *>(label) : nullptr;
    }
};

QString pretty(const char *json)
{
    return QString::fromStdString(quorvel::prettyPrintJson(json));
}

} // namespace

class TestJsonLinesImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_home);
    }

    // Asked with the number of documents; "Open as array" puts the pretty array into the editor
    // as a JSON source, named after the file, with its preview.
    void jsonLinesOpenAsOneArray()
    {
        const QString file = path(QStringLiteral("events.jsonl"));
        testing_support::writeFile(file, "{\"id\": 1, \"tags\": [\"a\"]}\r\n\n[]\n  \"x\"  ");
        Fixture f(entries());
        f.panel->switchSource(Format::yaml);
        f.panel->importPath(file);
        QWidget *question = f.question();
        QVERIFY(question);
        bool asked = false;
        for (const QLabel *label : question->findChildren<QLabel *>())
            asked =
                asked || label->text() ==
                             QStringLiteral("This file holds 3 JSON documents, one per line.\nOpen them as an array?");
        QVERIFY(asked);
        for (const QString &label : {QStringLiteral("Cancel"), QStringLiteral("Open as array")}) {
            QPushButton *button = f.answer(label);
            QVERIFY2(button, qPrintable(label));
            QVERIFY(!button->toolTip().isEmpty());
            QVERIFY(!button->accessibleName().isEmpty());
        }

        f.answer(QStringLiteral("Open as array"))->click();
        QTRY_VERIFY(!f.question());
        QTRY_VERIFY(!f.panel->isBusy());
        const QString array = pretty(R"([{"id": 1, "tags": ["a"]}, [], "x"])");
        QCOMPARE(f.panel->editor()->text(), array);
        QCOMPARE(f.panel->source(), Format::json);
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        QCOMPARE(*f.panel->output(), array);
        QCOMPARE(f.name()->text(), QStringLiteral("events"));
        QCOMPARE(f.snack(), QStringLiteral("Imported events"));
        QCOMPARE(appSettings().recentFiles().value(0), file);
    }

    // Cancel (or Escape) leaves the editor as it was: text, name, source and verdict.
    void cancelLeavesTheEditorAsItWas()
    {
        const QString file = path(QStringLiteral("log.ndjson"));
        testing_support::writeFile(file, "1\n2\n");
        Fixture f(entries());
        f.name()->setText(QStringLiteral("mine"));
        f.panel->editor()->setPlainText(QStringLiteral("{\"keep\": true}"));
        f.panel->process();
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        for (const bool escape : {false, true}) {
            f.panel->importPath(file);
            QVERIFY(f.question());
            if (escape)
                QTest::keyClick(OverlayDialog::of(f.question()), Qt::Key_Escape);
            else
                f.answer(QStringLiteral("Cancel"))->click();
            QTRY_VERIFY(!f.question());
            QCOMPARE(f.panel->editor()->text(), QStringLiteral("{\"keep\": true}"));
            QCOMPARE(f.name()->text(), QStringLiteral("mine"));
            QCOMPARE(f.panel->source(), Format::json);
            QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
            QCOMPARE(*f.panel->output(), pretty(R"({"keep": true})"));
        }
    }

    // A faulty line keeps its place: the file's own text goes into the editor with the fault at
    // that line and column (a byte order mark, which the import drops, takes none), not at the
    // second line where the text fails as one document.
    void faultyLineIsShownAtItsPlace_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("third line") << QByteArray("{\"a\": 1}\n[2]\n{\"é\" 3}\n4\n") << 3 << 6
                                    << "Expected : after the member name";
        QTest::newRow("first line, after a byte order mark")
            << QByteArray("\xEF\xBB\xBF[1,\n2\n") << 1 << 4 << "Unexpected end of input";
    }
    void faultyLineIsShownAtItsPlace()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, message);
        const QString file = path(QStringLiteral("faulty.jsonl"));
        testing_support::writeFile(file, bytes);
        Fixture f(entries());
        f.panel->importPath(file);
        QVERIFY(f.question());
        f.answer(QStringLiteral("Open as array"))->click();
        QTRY_VERIFY(!f.question());
        QTRY_VERIFY(!f.panel->isBusy());
        QCOMPARE(f.panel->editor()->text(), QString::fromUtf8(bytes)); // without the mark
        QCOMPARE(f.panel->editor()->errorLine(), std::optional<int>(line));
        const QTextCursor caret = f.panel->editor()->textCursor();
        QCOMPARE(caret.blockNumber() + 1, line);
        QCOMPARE(caret.positionInBlock() + 1, column);
        auto *context = f.panel->findChild<ErrorContextPanel *>();
        QVERIFY(context->isVisibleTo(f.panel));
        QCOMPARE(context->message(), message);
        QVERIFY(context->caption().contains(QStringLiteral("Line %1").arg(line)));
        QCOMPARE(f.snack(), QStringLiteral("Line %1 is not valid JSON: the file opens as it is.").arg(line));
        QCOMPARE(f.panel->output(), std::nullopt);
    }

    // A .json file is asked about only when its lines are documents of their own.
    void jsonFileOfOneDocumentIsNotAsked()
    {
        const QString file = path(QStringLiteral("one.json"));
        const QByteArray document = "{\n  \"a\": [\n    1\n  ]\n}\n";
        testing_support::writeFile(file, document);
        Fixture f(entries());
        f.panel->importPath(file);
        QVERIFY(!f.question());
        QCOMPARE(f.panel->editor()->text(), QString::fromUtf8(document));
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));

        testing_support::writeFile(file, "{\"a\": 1}\n{\"b\": 2}\n");
        f.panel->importPath(file);
        QVERIFY(f.question());
        f.answer(QStringLiteral("Open as array"))->click();
        QTRY_VERIFY(!f.panel->isBusy());
        QCOMPARE(f.panel->editor()->text(), pretty(R"([{"a": 1}, {"b": 2}])"));
    }

    // A large file is read, and its array made, on a worker thread; an array too large for the
    // editor's text field opens read-only, as a large file does.
    void largeFileIsReadOffTheUserInterfaceThread()
    {
        QByteArray lines;
        while (lines.size() < ReadOnlySource::kReadOnlyFrom)
            lines += "{\"key\": \"value\", \"n\": 12345}\n";
        const QString file = path(QStringLiteral("large.jsonl"));
        testing_support::writeFile(file, lines);
        Fixture f(entries());
        f.panel->importPath(file);
        QVERIFY(f.panel->isBusy());
        // Instrumented builds take several times as long over a text this size.
        QTRY_VERIFY_WITH_TIMEOUT(f.question(), 30000);
        f.answer(QStringLiteral("Open as array"))->click();
        QVERIFY(f.panel->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!f.panel->isBusy(), 30000);
        auto *source = f.panel->findChild<ReadOnlySource *>();
        QVERIFY(source->isVisibleTo(f.panel));
        const QString expected = pretty(("[" + lines.replace('\n', ',').chopped(1) + "]").constData());
        QCOMPARE(source->text(), expected);
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
    }

private:
    QString path(const QString &name) const
    {
        return m_home.filePath(name);
    }
    QString entries()
    {
        QFile::remove(m_home.filePath(QStringLiteral("entries.json")));
        return m_home.filePath(QStringLiteral("entries.json"));
    }

    QTemporaryDir m_home;
};

QTEST_MAIN(TestJsonLinesImport)
#include "tst_json_lines_import.moc"
