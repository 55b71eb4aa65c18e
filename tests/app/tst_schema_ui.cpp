// The schema check in the editor and the viewer: choosing a schema, the verdict, the errors at
// their places in the user's own text (whatever its format), and the choice kept per entry.

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "app_test_support.h"
#include "core/json/json_validation.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "schema/entry_schema_verdict.h"
#include "schema/schema_chooser.h"
#include "schema/schema_verdict_view.h"
#include "settings/schema_choices.h"
#include "textview/json_syntax_view.h"
#include "viewer/view_entry_content.h"
#include "viewer/view_entry_panel.h"
#include "widgets/badge.h"

using quorvel::Format;
using namespace testing_support;

namespace {

// Drives the entry editor and the viewer through widgets and signals, then reads back the verdict
// text, error rows, badges, gutter marks and caret. A typical test writes an entries file with
// entriesWith(), builds a Fixture on it, opens the editor, picks a schema and calls validate().
// Verdicts may arrive later, so the tests wait for them with the QTRY macros before reading the
// rest. The temporary home lasts for the whole run, so init() has to number the test and clear the
// stored schema settings first. This schema demands a text "name" and an "age" of at most 3, and
// the expected messages rest on those two rules.
const char *kPersonSchema = "{\"type\": \"object\", \"required\": [\"name\"],\n  \"properties\": {\"name\": {\"type\": \"string\"}, \"age\": {\"type\": \"integer\", \"maximum\": 3}}}";

// A window on an entries file holding the given entries.
struct Fixture {
    // Entries are looked up by name right after construction, so the constructor waits until the
    // state has finished loading the file.
    explicit Fixture(const QString &entriesFile) : state(entriesFile)
    {
        QTRY_VERIFY(!state.isLoading());
        window.resize(1200, 780);
        window.show();
    }

    // Walks the state's entries and returns the first with this name, or a null EntryPtr when
    // there is none.
    EntryPtr entryNamed(const std::string &name) const
    {
        for (const EntryPtr &entry : state.entries())
            if (entry->name() == name)
                return entry;
        return {};
    }

    // The editor, for a new entry or for editing the entry named `name`.
    EntryEditorPanel *openEditor(const std::string &name = {})
    {
        // The previous editor goes before the next one is built, so pointers taken from it
        // (editor, error list, combo box) must not be used after a second openEditor(). On the
        // first call panel is null and the delete does nothing.
        delete panel;
        // A new entry gets a null entry and an empty callback, while editing passes the entry and
        // a callback that does nothing. The window becomes the parent and so deletes the last
        // panel.
        panel = new EntryEditorPanel(AppContext{state, platform}, name.empty() ? EntryPtr() : entryNamed(name),
                                     name.empty() ? std::function<void()>() : [] {}, &window);
        // The panel sits in no layout, so it is sized by hand, and a child added to a window
        // already on screen stays hidden until show().
        panel->resize(window.size());
        panel->show();
        return panel;
    }

    // Asks the current panel each time, so it follows openEditor(), which must have been called
    // before.
    QComboBox *combo() const
    {
        return panel->schemaChooser()->comboBox();
    }
    // Picks the item as the user does.
    void chooseSchema(const QString &text) const
    {
        // findText() gives -1 for an item that is not in the list, and the check then names the
        // missing text in the failure message.
        const int index = combo()->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        // Setting the index from code does not emit activated(), which Qt keeps for the user's own
        // choice, so the next line emits it by hand.
        combo()->setCurrentIndex(index);
        emit combo()->activated(index);
    }
    // Replaces the text as a document of the given format and starts the check by clicking the
    // action button. It returns without waiting for a verdict, so callers wait for one themselves.
    // The format is switched first so that the text is set under the format it is written in.
    void validate(Format source, const QString &text) const
    {
        panel->switchSource(source);
        panel->editor()->setPlainText(text);
        // The button is found by its object name among all the push buttons below the panel, so
        // renaming it there would leave the check unstarted.
        for (QPushButton *button : panel->findChildren<QPushButton *>())
            if (button->objectName() == QStringLiteral("actionButton"))
                button->click();
    }
    QString verdict() const
    {
        return panel->schemaVerdict()->statusText();
    }
    // Copies the rows in list order, so comparing the result checks the number and order of the
    // errors as well as their wording.
    QStringList errorRows() const
    {
        QStringList rows;
        const QListWidget *list = panel->schemaVerdict()->errorList();
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    // Finds the badge by its "editorRole" property and gives false when no badge has that role, so
    // a misspelled role passes as "not shown".
    bool statusBadgeShown(const QString &role) const
    {
        for (Badge *badge : panel->findChildren<Badge *>())
            if (badge->property("editorRole").toString() == role)
                return badge->isVisibleTo(panel);
        return false;
    }
    // 1-based line and column of the editor's caret.
    std::pair<int, int> caret() const
    {
        // Qt counts blocks and positions from 0 and the error rows count from 1. A caret at the
        // very start of the text gives {1, 1}.
        const QTextCursor cursor = panel->editor()->textCursor();
        return {cursor.blockNumber() + 1, cursor.positionInBlock() + 1};
    }

    // Stands in for the system's services: a test sets fileToOpen to the path the file dialog
    // answers with, or resets it for a cancelled dialog.
    FakePlatformServices platform;
    AppState state;
    // Declared after platform and state and therefore destroyed before them, so the panels it owns
    // go while both still exist.
    QWidget window;
    EntryEditorPanel *panel = nullptr;
};

} // namespace

class TestSchemaUi : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all the tests, so they share one home folder and init() has to keep them
    // apart.
    void initTestCase()
    {
        setUpProgramTest(m_home);
    }

    // Runs before every test and every data row. The new number gives each its own entries file,
    // and removing the "schema" settings keeps a choice or schema file stored by one test from
    // showing up in the next.
    void init()
    {
        ++m_run;
        QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")).remove(QStringLiteral("schema"));
    }

    // The errors are counted, listed with their places, marked in the gutter, and choosing one
    // puts the caret on the value at fault.
    void editorListsErrorsAndGoesToThem()
    {
        Fixture f(entriesWith({{"Person", kPersonSchema}}));
        f.openEditor();
        f.chooseSchema(QStringLiteral("Person"));
        f.validate(Format::json, QStringLiteral("\n{\n  \"age\": 5,\n  \"name\": 7\n}"));
        QTRY_COMPARE(f.verdict(), QStringLiteral("2 schema errors"));
        QCOMPARE(f.errorRows(), QStringList({QStringLiteral("Line 3, Col 10: 5 is more than the maximum 3"),
                                             QStringLiteral("Line 4, Col 11: expected a text, found the number 7")}));
        // With a schema in use the verdict speaks for the document, and the plain badge stays
        // hidden here and also after the errors are fixed below.
        QVERIFY(!f.statusBadgeShown(QStringLiteral("validBadge")));
        CodeEditor *editor = f.panel->editor();
        QVERIFY(editor->isMarkedLine(3) && editor->isMarkedLine(4));
        QVERIFY(!editor->isMarkedLine(2));

        QListWidget *list = f.panel->schemaVerdict()->errorList();
        // A widget has the keyboard focus only in an active window, so the hasFocus() checks below
        // need the window to be active first.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        list->setFocus();
        list->setCurrentRow(0);
        QCOMPARE(f.caret(), std::make_pair(3, 10));
        QVERIFY(list->hasFocus()); // moving through the list leaves the keyboard there
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(f.caret(), std::make_pair(4, 11));
        // Return, unlike moving through the rows, hands the keyboard over to the editor.
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(editor->hasFocus());

        // Fixing the document turns the verdict round and clears the marks.
        f.validate(Format::json, QStringLiteral("{\"name\": \"Ann\", \"age\": 2}"));
        QTRY_COMPARE(f.verdict(), QStringLiteral("Valid JSON · matches Person"));
        QVERIFY(!f.statusBadgeShown(QStringLiteral("validBadge")));
        QVERIFY(!list->isVisibleTo(f.panel));
        QVERIFY(!editor->isMarkedLine(3));
    }

    // Every source format is checked through the JSON it converts to, and its errors are placed
    // in its own text.
    void sourcesPlaceErrorsInTheirOwnText_data()
    {
        QTest::addColumn<Format>("source");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("row");
        // The extra spaces after "age:" are part of the check: they put the 7 at column 8, a place
        // that only the user's own text can give.
        QTest::newRow("YAML") << Format::yaml << QString::fromLatin1(kPersonSchema)
                              << QStringLiteral("# a person\nname: Ann\nage:   7\n")
                              << QStringLiteral("Line 3, Col 8: 7 is more than the maximum 3");
        QTest::newRow("TOML") << Format::toml << QString::fromLatin1(kPersonSchema)
                              << QStringLiteral("name = \"Ann\"\n\nage = 7\n")
                              << QStringLiteral("Line 3, Col 7: 7 is more than the maximum 3");
        // The place is that of the key, column 1, and not of the value after the equals sign. The
        // rule is a pattern, which applies to text values.
        QTest::newRow("properties") << Format::properties
                                    << QStringLiteral("{\"properties\": {\"port\": {\"pattern\": \"^[0-9]+$\"}}}")
                                    << QStringLiteral("host=example.org\nport=eighty\n")
                                    << QStringLiteral("Line 2, Col 1: the text \"eighty\" does not match the pattern \"^[0-9]+$\"");
        // The schema names "port" at its top level, so the error appears only if the content of
        // the root element becomes the top-level object. The place is the start of the port
        // element, after two spaces.
        QTest::newRow("XML") << Format::xml
                             << QStringLiteral("{\"properties\": {\"port\": {\"pattern\": \"^[0-9]+$\"}}}")
                             << QStringLiteral("<server>\n  <host>example.org</host>\n  <port>eighty</port>\n</server>\n")
                             << QStringLiteral("Line 3, Col 3: the text \"eighty\" does not match the pattern \"^[0-9]+$\"");
    }
    void sourcesPlaceErrorsInTheirOwnText()
    {
        QFETCH(Format, source);
        QFETCH(QString, schema);
        QFETCH(QString, text);
        QFETCH(QString, row);
        Fixture f(entriesWith({{"Config schema", schema.toStdString()}}));
        f.openEditor();
        f.chooseSchema(QStringLiteral("Config schema"));
        f.validate(source, text);
        QTRY_COMPARE(f.verdict(), QStringLiteral("1 schema error"));
        QCOMPARE(f.errorRows(), QStringList{row});
        QVERIFY(!f.statusBadgeShown(QStringLiteral("convertedBadge")));
        f.panel->schemaVerdict()->errorList()->setCurrentRow(0);
        const QStringList place = row.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '));
        QCOMPARE(f.caret(), std::make_pair(place[1].chopped(1).toInt(), place[3].toInt()));
    }

    // A converted document that matches gets one verdict naming both the conversion and the
    // schema, in place of the separate badge.
    void matchingConversionSaysSo()
    {
        Fixture f(entriesWith({{"Person", kPersonSchema}}));
        f.openEditor();
        f.chooseSchema(QStringLiteral("Person"));
        f.validate(Format::yaml, QStringLiteral("name: Ann\nage: 2\n"));
        QTRY_COMPARE(f.verdict(), QStringLiteral("Converted to JSON · matches Person"));
        QVERIFY(!f.statusBadgeShown(QStringLiteral("convertedBadge")));
    }

    // A schema that cannot be used is its own fault: the document is still valid JSON.
    void brokenSchemaIsTheSchemasFault()
    {
        // A number is no legal value for "type", so the schema itself fails before the document
        // can be judged by it.
        Fixture f(entriesWith({{"Broken", "{\"type\": 12}"}}));
        f.openEditor();
        f.chooseSchema(QStringLiteral("Broken"));
        f.validate(Format::json, QStringLiteral("{\"a\": 1}"));
        QTRY_VERIFY(f.verdict().startsWith(QStringLiteral("Schema \"Broken\" cannot be used: ")));
        QVERIFY(f.statusBadgeShown(QStringLiteral("validBadge")));
        QVERIFY(!f.panel->editor()->isMarkedLine(1));
    }

    // Without a choice, the schema the document's "$schema" names is found among the user's.
    void schemaKeywordFindsTheSchema_data()
    {
        QTest::addColumn<QString>("schemaUri");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("key");
        const QString key = QStringLiteral("$schema");
        // The addresses are matched against two schemas in the test below: "Person", which has an
        // $id, and "Person file", which has none and can be found by its name alone.
        QTest::newRow("its $id") << "https://example.com/person.json" << true << key;
        QTest::newRow("its $id with an empty fragment") << "https://example.com/person.json#" << true << key;
        QTest::newRow("its name, as a file name") << "./schemas/Person%20file.json" << true << key;
        QTest::newRow("its name") << "Person file" << true << key;
        QTest::newRow("its name as the last segment") << "https://elsewhere.org/Person file.schema.json" << true << key;
        QTest::newRow("none the user has") << "https://example.com/other.json" << false << key;
        QTest::newRow("the key spelled with escapes")
            << "https://example.com/person.json" << true << QStringLiteral("\\u0024sch\\u0065ma");
    }
    void schemaKeywordFindsTheSchema()
    {
        QFETCH(QString, schemaUri);
        QFETCH(bool, found);
        QFETCH(QString, key);
        // The document below has a "name" but no "id", so it matches "Person" and breaks "Person
        // file" with one error. The verdict thus shows which of the two was used.
        Fixture f(entriesWith({{"Person", "{\"$id\": \"https://example.com/person.json\", \"required\": [\"name\"]}"},
                               {"Person file", "{\"required\": [\"id\"]}"}}));
        f.openEditor();
        QCOMPARE(f.combo()->currentText(), QStringLiteral("From $schema"));
        // Both markers are filled in a single pass, so the %20 in one of the addresses stays as it
        // is.
        f.validate(Format::json, QStringLiteral("{\"%1\": \"%2\", \"name\": \"Ann\"}").arg(key, schemaUri));
        QTRY_COMPARE(f.statusBadgeShown(QStringLiteral("validBadge")), !found);
        // An address that fits no schema is no error: the document is judged as plain JSON, with
        // its badge and an empty verdict.
        if (!found) {
            QVERIFY(f.verdict().isEmpty());
            return;
        }
        // Among the rows that get this far, the example.com addresses are the ones that carry the
        // $id of "Person"; the others name "Person file".
        const QString name = schemaUri.contains(QStringLiteral("example.com")) ? QStringLiteral("Person")
                                                                                : QStringLiteral("Person file");
        QCOMPARE(f.verdict(), name == QStringLiteral("Person") ? QStringLiteral("Valid JSON · matches Person")
                                                               : QStringLiteral("1 schema error"));
        QCOMPARE(f.combo()->currentText(), QStringLiteral("From $schema: ") + name);
        // "None" turns the check off, and checks again at once.
        f.chooseSchema(QStringLiteral("None"));
        QTRY_VERIFY(f.verdict().isEmpty());
        QVERIFY(f.statusBadgeShown(QStringLiteral("validBadge")));
    }

    // The choice is kept for the entry: the editor opens with it, and a new entry's choice is
    // kept once it has been saved.
    void choiceIsRememberedPerEntry()
    {
        // Ann's text has no "name", and its age of 9 is above 3, which makes the two errors
        // expected below.
        Fixture f(entriesWith({{"Person", kPersonSchema}, {"Ann", "{\"age\": 9}"}}));
        const EntryPtr ann = f.entryNamed("Ann");
        f.openEditor("Ann");
        QCOMPARE(f.combo()->currentText(), QStringLiteral("From $schema"));
        QCOMPARE(f.combo()->findText(QStringLiteral("Ann")), -1); // never its own schema
        f.chooseSchema(QStringLiteral("Person"));
        QTRY_COMPARE(f.verdict(), QStringLiteral("2 schema errors")); // checked again at once

        // A fresh panel shows that the choice comes from what was stored, and that the check runs
        // on opening without a click.
        f.openEditor("Ann");
        QCOMPARE(f.combo()->currentText(), QStringLiteral("Person"));
        QTRY_COMPARE(f.verdict(), QStringLiteral("2 schema errors"));

        f.openEditor();
        f.chooseSchema(QStringLiteral("Person"));
        f.panel->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Bob"));
        f.panel->editor()->setPlainText(QStringLiteral("{\"name\": \"Bob\"}"));
        // The spy must exist before save() so that the signal is not missed, and the new entry is
        // looked up only after it has arrived.
        QSignalSpy saved(f.panel, &EntryEditorPanel::saved);
        f.panel->save();
        QTRY_COMPARE(saved.size(), 1);
        const EntryPtr bob = f.entryNamed("Bob");
        QVERIFY(bob);
        // An entry's schema is stored as "entry:" followed by the schema entry's id, not its name.
        QCOMPARE(SchemaChoices::choiceFor(bob->id()),
                 std::optional<QString>(QStringLiteral("entry:") + QString::fromStdString(f.entryNamed("Person")->id())));
        QCOMPARE(SchemaChoices::choiceFor(ann->id()), SchemaChoices::choiceFor(bob->id()));
    }

    // A schema file: chosen through the file dialog, kept in the list, its references read from
    // beside it.
    void fileSchemaReadsReferencesBesideIt()
    {
        QDir(m_home.path()).mkpath(QStringLiteral("schemas%1").arg(m_run));
        const QString folder = m_home.filePath(QStringLiteral("schemas%1").arg(m_run));
        // The reference is a bare file name, so it can be resolved only against the folder of
        // order.json.
        writeFile(folder + QStringLiteral("/order.json"), "{\"properties\": {\"item\": {\"$ref\": \"item.json\"}}}");
        writeFile(folder + QStringLiteral("/item.json"), "{\"type\": \"object\", \"required\": [\"sku\"]}");
        Fixture f(entriesWith({}));
        f.openEditor();
        // An empty fileToOpen plays the user closing the dialog without a file.
        f.platform.fileToOpen.reset();
        f.chooseSchema(QStringLiteral("Choose file…"));
        QCOMPARE(f.combo()->currentText(), QStringLiteral("From $schema")); // cancelled: unchanged
        f.platform.fileToOpen = folder + QStringLiteral("/order.json");
        f.chooseSchema(QStringLiteral("Choose file…"));
        QCOMPARE(f.combo()->currentText(), QStringLiteral("order.json"));
        // The combo box shows the bare file name, while the list of kept files holds the full
        // path.
        QCOMPARE(SchemaChoices::files(), QStringList{folder + QStringLiteral("/order.json")});
        f.validate(Format::json, QStringLiteral("{\"item\": {}}"));
        QTRY_COMPARE(f.verdict(), QStringLiteral("1 schema error"));
        // Column 10 is the opening brace of the inner object: a missing member has no place of its
        // own, so the object lacking it is pointed at.
        QCOMPARE(f.errorRows(), QStringList{QStringLiteral("Line 1, Col 10: missing required member \"sku\"")});

        // A reference that cannot be read is the schema's fault.
        QFile::remove(folder + QStringLiteral("/item.json"));
        f.validate(Format::json, QStringLiteral("{\"item\": {}}"));
        QTRY_VERIFY(f.verdict().startsWith(QStringLiteral("Schema \"order.json\" cannot be used: ")));
        QVERIFY(f.verdict().contains(QStringLiteral("item.json")));
    }

    // The viewer shows the verdict of a saved entry with a schema, and choosing an error selects
    // the value in the JSON text.
    void viewerShowsTheVerdict()
    {
        Fixture f(entriesWith({{"Person", kPersonSchema}, {"Ann", "{\"name\": \"Ann\", \"age\": 9}"}}));
        const EntryPtr ann = f.entryNamed("Ann");
        // Owned by the window and not held in f.panel, so the Fixture's helpers, which read the
        // editor, do not apply here.
        auto *viewer = new ViewEntryPanel(AppContext{f.state, f.platform}, ann, &f.window);
        viewer->resize(f.window.size());
        viewer->show();
        QVERIFY(!viewer->schemaVerdict()->isVisibleTo(viewer)); // no schema for it yet

        // The choice is stored directly, without the viewer's help, and the same entry is then set
        // again so that the viewer takes it up.
        SchemaChoices::setChoiceFor(ann->id(), QStringLiteral("entry:") + QString::fromStdString(f.entryNamed("Person")->id()));
        viewer->setEntry(ann);
        SchemaVerdictView *verdict = viewer->schemaVerdict()->view();
        QTRY_COMPARE(verdict->statusText(), QStringLiteral("1 schema error"));
        // The viewer names the place by its path in the JSON, "/age", where the editor gives line
        // and column.
        QCOMPARE(verdict->errorList()->item(0)->text(), QStringLiteral("/age: 9 is more than the maximum 3"));
        // Emitted by hand in place of the user activating the row. The selection must be the value
        // alone, without its key.
        emit verdict->errorList()->itemActivated(verdict->errorList()->item(0));
        QCOMPARE(viewer->content()->jsonView()->selectedText(), QStringLiteral("9"));
    }

private:
    // An entries file holding entries of these names and JSON texts, one minute apart.
    QString entriesWith(const std::vector<std::pair<std::string, std::string>> &entries)
    {
        // The path depends on m_run alone, so a second call within one test would get the same
        // file.
        const QString path = m_home.filePath(QStringLiteral("Quorvel%1/quorvel_entries.json").arg(m_run));
        QDir().mkpath(QFileInfo(path).absolutePath());
        quorvel::EntryList list;
        quorvel::Instant at = instantAt(2024, 5, 1);
        for (const auto &[name, json] : entries) {
            // The JSON is stored pretty-printed, so lines and columns in an entry's text differ
            // from those of the literal passed in.
            list.push_back(makeEntry(name, quorvel::prettyPrintJson(json), at));
            at += std::chrono::minutes{1};
        }
        writeEntries(path, list);
        return path;
    }

    QTemporaryDir m_home;
    // Raised by init() before each test or data row, so the first one runs as number 1.
    int m_run = 0;
};

// The class with Q_OBJECT is declared in this .cpp, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(TestSchemaUi)
#include "tst_schema_ui.moc"
