// What the entry editor tells about a run beyond its verdict: the conversion's warnings, each
// choosing its place in the source; the question before reading a YAML stream of several
// documents as an array; and why Auto-fix refused a text.

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app_context.h"
#include "app_test_support.h"
#include "editor_panel_fixture.h"
#include "core/json/json_validation.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "widgets/badge.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

using quorvel::Format;

namespace {

struct Fixture : EditorPanelFixture {
    using EditorPanelFixture::EditorPanelFixture;
    void run(Format source, const QString &text) const
    {
        panel->switchSource(source);
        panel->editor()->setPlainText(text);
        panel->process();
    }
    QPushButton *warnings() const
    {
        return panel->findChild<QPushButton *>(QStringLiteral("warningsButton"));
    }
    QString errorBadge() const
    {
        return badgeText(QStringLiteral("errorBadge"));
    }
    QWidget *documentsQuestion() const
    {
        return dialogNamed(QStringLiteral("yamlDocumentsDialog"));
    }
};

} // namespace

class TestEditorConversionFeedback : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_home);
    }

    // Each row of "N warnings" names its line and column and selects its place in the source:
    // into JSON from properties and XML, and out of JSON (places in the JSON text).
    void warningsChooseTheirPlaceInTheSource_data()
    {
        QTest::addColumn<Format>("source");
        QTest::addColumn<Format>("output");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("rowStart"); // the chosen (last) row begins so
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("selectionStart");
        QTest::newRow("properties key given twice")
            << Format::properties << Format::json << QStringLiteral("a=1\nb=2\n  a=3\n") << "1 warning"
            << "Line 3, column 3: The key \"a\"" << "a" << 10;
        QTest::newRow("XML names that differ by prefix, after leading blank lines")
            << Format::xml << Format::json
            << QStringLiteral("\n\n<r xmlns:b=\"v\"><b:id>1</b:id><id>2</id><b:n/><n/></r>") << "2 warnings"
            << "Line 3, column 46: \"n\" and \"b:n\" share" << "<n/>" << 47;
        QTest::newRow("JSON null into TOML, after an emoji")
            << Format::json << Format::toml << QStringLiteral("{\"\U0001F600\": 1,\n \"gone\": null}") << "1 warning"
            << "Line 2, column 2: TOML has no null" << "\"gone\"" << 11;
    }
    void warningsChooseTheirPlaceInTheSource()
    {
        QFETCH(Format, source);
        QFETCH(Format, output);
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(QString, rowStart);
        QFETCH(QString, selected);
        QFETCH(int, selectionStart);
        Fixture f(m_home.filePath(QStringLiteral("entries.json")));
        f.panel->switchSource(source);
        if (source == Format::json)
            f.panel->chooseOutputFormat(output);
        f.panel->editor()->setPlainText(text);
        f.panel->process();
        QPushButton *button = f.warnings();
        QVERIFY(button && button->isVisibleTo(f.panel));
        QCOMPARE(button->text(), label);
        QVERIFY(button->accessibleName().startsWith(label));
        QVERIFY(!button->toolTip().isEmpty());
        auto *menu = button->findChild<QMenu *>(QStringLiteral("warningsMenu"));
        QVERIFY(menu && !menu->actions().isEmpty());
        QVERIFY2(menu->actions().last()->text().startsWith(rowStart), qPrintable(menu->actions().last()->text()));

        menu->actions().last()->trigger();
        const QTextCursor caret = f.panel->editor()->textCursor();
        QCOMPARE(caret.selectedText(), selected);
        QCOMPARE(caret.selectionStart(), selectionStart);
        QCOMPARE(f.panel->editor()->text(), text); // choosing changes nothing

        // A conversion without warnings, or a failed one, shows none.
        f.panel->editor()->setPlainText(source == Format::json ? QStringLiteral("{\"a\": 1}") : QStringLiteral("<"));
        f.panel->process();
        QVERIFY(!button->isVisibleTo(f.panel));
    }

    // A YAML stream of three documents: "Cancel" leaves the error as it was; "Read as array"
    // converts them into one array, and saving keeps that reading.
    void yamlStreamOfSeveralDocumentsAsksFirst()
    {
        Fixture f(m_home.filePath(QStringLiteral("entries.json")));
        const QString stream = QStringLiteral("a: 1\n---\nb: 2\n---\n- 3\n");
        f.run(Format::yaml, stream);
        QWidget *question = f.documentsQuestion();
        QVERIFY(question);
        bool asked = false;
        for (const QLabel *label : question->findChildren<QLabel *>())
            asked = asked || label->text() == QStringLiteral("Read the 3 documents as an array?");
        QVERIFY(asked);
        const QString error = f.errorBadge();
        QVERIFY(error.contains(QStringLiteral("more than one document")));
        QVERIFY(!f.panel->output());

        auto *cancel = question->findChild<QPushButton *>(QStringLiteral("Cancel"));
        QVERIFY(cancel && !cancel->toolTip().isEmpty());
        cancel->click();
        QTRY_VERIFY(!f.documentsQuestion());
        QCOMPARE(f.errorBadge(), error);
        QVERIFY(!f.panel->output());

        // Asked again on the next run; this time yes.
        f.panel->process();
        QVERIFY(f.documentsQuestion());
        auto *readAll = f.documentsQuestion()->findChild<QPushButton *>(QStringLiteral("Read as array"));
        QVERIFY(readAll && !readAll->toolTip().isEmpty() && !readAll->accessibleName().isEmpty());
        readAll->click();
        QTRY_VERIFY(f.panel->output().has_value());
        QVERIFY(!f.documentsQuestion());
        QCOMPARE(*f.panel->output(), QString::fromStdString(quorvel::prettyPrintJson(R"([{"a": 1}, {"b": 2}, [3]])")));
        QCOMPARE(f.errorBadge(), QString());

        f.panel->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("stream"));
        QSignalSpy saved(f.panel, &EntryEditorPanel::saved);
        f.panel->save();
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(QString::fromStdString(f.state.entries().front()->rawJson()), *f.panel->output());

        // One document is read as it always was; another source asks again.
        f.run(Format::yaml, QStringLiteral("a: 1\n"));
        QCOMPARE(*f.panel->output(), QString::fromStdString(quorvel::prettyPrintJson(R"({"a": 1})")));
        f.run(Format::json, QStringLiteral("{}"));
        f.run(Format::yaml, stream);
        QVERIFY(f.documentsQuestion());
    }

    // A refusal with a reason says it after the usual advice; one without keeps the advice alone.
    void autoFixRefusalTellsWhy()
    {
        Fixture f(m_home.filePath(QStringLiteral("entries.json")));
        f.panel->editor()->setPlainText(QStringLiteral("{\"a\": {\"b\": 1, \"c\": 2}"));
        f.panel->autoFix();
        QCOMPARE(SnackBar::current(f.panel)->text(),
                 QStringLiteral("Could not auto-fix. Correct manually: a } is missing inside the document, and the "
                                "places it could go give different documents."));
        QCOMPARE(SnackBar::current(f.panel)->kind(), SnackKind::warning);
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("{\"a\": {\"b\": 1, \"c\": 2}"));

        f.panel->editor()->setPlainText(QStringLiteral("hello"));
        f.panel->autoFix();
        QCOMPARE(SnackBar::current(f.panel)->text(), QStringLiteral("Could not auto-fix. Correct manually."));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestEditorConversionFeedback)
#include "tst_editor_conversion_feedback.moc"
