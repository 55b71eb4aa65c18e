// The shape of JSON output ("Indentation", "Sort keys"): the editor's output, the viewer's JSON
// (what Copy and Export take) follow it, also when it changes on show; what is saved keeps the
// program's one layout.

#include <QtTest>

#include "app_context.h"
#include "app_test_support.h"
#include "editor/entry_editor_jobs.h"
#include "settings/json_output_shape.h"
#include "viewer/view_entry_panel.h"

using namespace testing_support;
using quorvel::Format;

namespace {

// In both objects the members stand against alphabetical order (b before a, d before c), and one
// object lies inside an array. Sorting therefore has to reach the nested object to pass, while the
// array has to keep true in front.
const QString kDocument = QStringLiteral(R"({"b": 1, "a": [true, {"d": null, "c": "x"}]})");

} // namespace

class TestJsonOutputShape : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function and every data row, so each starts in a
    // directory of its own. Assigning the new pointer deletes the directory of the run before.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        setUpProgramTest(*m_home);
    }

    void eachChoiceGivesItsShape_data()
    {
        QTest::addColumn<Settings::Indentation>("indentation");
        QTest::addColumn<bool>("sortKeys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2 spaces") << Settings::Indentation::twoSpaces << false
                                  << QStringLiteral("{\n  \"b\": 1,\n  \"a\": [\n    true,\n    {\n      \"d\": null,\n"
                                                    "      \"c\": \"x\"\n    }\n  ]\n}");
        QTest::newRow("4 spaces, sorted")
            << Settings::Indentation::fourSpaces << true
            << QStringLiteral("{\n    \"a\": [\n        true,\n        {\n            \"c\": \"x\",\n"
                              "            \"d\": null\n        }\n    ],\n    \"b\": 1\n}");
        QTest::newRow("tab") << Settings::Indentation::tab << false
                             << QStringLiteral("{\n\t\"b\": 1,\n\t\"a\": [\n\t\ttrue,\n\t\t{\n\t\t\t\"d\": null,\n"
                                               "\t\t\t\"c\": \"x\"\n\t\t}\n\t]\n}");
        // Compact means no blank after a colon or comma either. Sorting turns b, a into a, b and
        // d, c into c, d.
        QTest::newRow("compact, sorted") << Settings::Indentation::compact << true
                                         << QStringLiteral(R"({"a":[true,{"c":"x","d":null}],"b":1})");
    }
    void eachChoiceGivesItsShape()
    {
        QFETCH(Settings::Indentation, indentation);
        QFETCH(bool, sortKeys);
        QFETCH(QString, expected);
        appSettings().setIndentation(indentation);
        appSettings().setSortKeys(sortKeys);
        // The options are a value read from the settings at this moment, so both setters have to
        // run first.
        const quorvel::JsonWriteOptions shape = jsonOutputShape(appSettings());

        const RunOutcome edited = processText(kDocument, Format::json, Format::json, {}, shape);
        QCOMPARE(edited.output, std::optional<QString>(expected));
        // A converted source comes out in the same shape.
        const RunOutcome converted =
            processText(QStringLiteral("b: 1\na:\n  - true\n  - d: null\n    c: x\n"), Format::yaml, Format::json, {}, shape);
        // The YAML lists its members in the same order as kDocument, which is why the unsorted
        // rows can expect the very same text here.
        QCOMPARE(converted.output, std::optional<QString>(expected));
        // What is saved keeps the program's layout.
        QCOMPARE(saveContentFor(kDocument, Format::json).content,
                 processText(kDocument, Format::json, Format::json).output);
    }

    void badJsonIsStillAValidation()
    {
        appSettings().setIndentation(Settings::Indentation::compact);
        // The comma before the closing brace makes the text invalid. The outcome then carries no
        // output but still a validation, whatever shape was asked for.
        const RunOutcome outcome =
            processText(QStringLiteral("{\"a\": 1,}"), Format::json, Format::json, {}, jsonOutputShape(appSettings()));
        QVERIFY(!outcome.output);
        QVERIFY(outcome.validation && !outcome.validation->isValid);
    }

    // The viewer's JSON, which Copy and Export take, follows a change of the shape on show.
    void theViewerFollowsAChange()
    {
        // The panel is built on state and platform, so they are declared before it and destroyed
        // after it.
        AppState state(m_home->filePath(QStringLiteral("entries.json")));
        FakePlatformServices platform;
        const auto entry = makeEntry("doc", "{\n  \"b\": 1,\n  \"a\": 2\n}", instantAt(2024, 3, 5));
        ViewEntryPanel panel({state, platform}, entry, nullptr);
        panel.show();
        // Waiting for the first output makes sure that the later comparison sees a change on show,
        // not a first rendering in the new shape.
        QTRY_COMPARE(panel.output(), std::optional<QString>(QStringLiteral("{\n  \"b\": 1,\n  \"a\": 2\n}")));
        appSettings().setSortKeys(true);
        appSettings().setIndentation(Settings::Indentation::compact);
        // Two settings change one after the other, so a sorted but still indented text may come in
        // between. The comparison is retried until the final shape is there.
        QTRY_COMPARE(panel.output(), std::optional<QString>(QStringLiteral(R"({"a":2,"b":1})")));
        // The stored entry is untouched.
        QCOMPARE(entry->rawJson(), std::string("{\n  \"b\": 1,\n  \"a\": 2\n}"));
    }

private:
    // Held by pointer so that init can replace it; the directory is removed from disk together
    // with its object.
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(TestJsonOutputShape)
#include "tst_json_output_shape.moc"
