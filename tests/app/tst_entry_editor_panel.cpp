/*
 * Drives a real EntryEditorPanel through its buttons, chips and signals and checks what a user
 * would see and what reaches the entries file. Fixture builds a state, a fake platform and a shown
 * window around one panel, and its small lookups find widgets by visible text, object name or
 * role. Tests type or import text, run an action, then read the status badge, the snack bar, the
 * output and the state. Loading, saving and work on large texts finish in the event loop, so such
 * results are waited for with QTRY macros, and signal spies are set up before the action they
 * watch. Tests stay apart because the run counter gives every run its own entries path inside one
 * temporary folder.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "app_test_support.h"
#include <memory>

#include "app_state.h"
#include "core/json/json_validation.h"
#include "editor/code_editor.h"
#include "editor/error_context_panel.h"
#include "editor/long_line_bar.h"
#include "editor/entry_editor_panel.h"
#include "editor/read_only_source.h"
#include "fake_platform_services.h"
#include "jobs/large_text.h"
#include "settings/settings.h"
#include "textview/json_syntax_view.h"
#include "textview/plain_text_view.h"
#include "tree/json_output_tree.h"
#include "tree/json_tree_view.h"
#include "tree/tree_text_switch.h"
#include "widgets/badge.h"
#include "widgets/chip.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

using quorvel::Format;

namespace {

// One window with one panel in it, on a fresh entries file.
struct Fixture {
    // `editId`: open the edit dialog's panel for the loaded entry with that id.
    explicit Fixture(const QString &entriesFile, const std::string &editId = {}, bool inDialog = false)
        : state(entriesFile)
    {
        // Entries are read in the background, so the search by id below would miss them if it ran
        // before loading ended. The macro returns from the constructor if the wait times out.
        QTRY_VERIFY(!state.isLoading());
        EntryPtr entry;
        // The entry stays null when no loaded entry has the id, and the panel then starts as an
        // editor for a new entry.
        for (const EntryPtr &candidate : state.entries())
            if (candidate->id() == editId)
                entry = candidate;
        // The panel is not in a layout, so it is given the window's size by hand further down. The
        // divider test depends on this width.
        window.resize(1200, 780);
        // An empty function means the panel sits in the right pane; a filled one means it sits in
        // a dialog. Cancel and save then either change the state's view or call this, which the
        // tests count in closeCalls.
        std::function<void()> onClose;
        if (inDialog)
            onClose = [this] { ++closeCalls; };
        panel = new EntryEditorPanel(AppContext{state, platform}, std::move(entry), onClose, &window);
        panel->resize(window.size());
        window.show();
    }

    // Qt buttons write a literal ampersand as "&&", so the text is reduced first and callers can
    // ask for "Format & Validate". Hidden buttons are skipped, which lets a null result serve as
    // the check that an action is not offered.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *candidate : panel->findChildren<QPushButton *>())
            if (QString(candidate->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == text &&
                candidate->isVisibleTo(panel))
                return candidate;
        return nullptr;
    }
    // The check returns from this helper and not from the calling test, so the test is marked
    // failed but runs on. A disabled button ignores click(), so tests check isEnabled()
    // separately.
    void click(const QString &text) const
    {
        QPushButton *target = button(text);
        QVERIFY2(target, qPrintable(text));
        target->click();
    }
    // Chips are found by an object name made of group and label, such as "sourceChip:YAML" or
    // "outputChip:YAML", since the same label occurs in both groups.
    Chip *chip(const QString &name) const
    {
        return panel->findChild<Chip *>(name);
    }
    // Badges are told apart by a dynamic property, not by object name. A hidden badge is returned
    // too, so visibility has to be asked through shown().
    Badge *badge(const QString &role) const
    {
        for (Badge *candidate : panel->findChildren<Badge *>())
            if (candidate->property("editorRole").toString() == role)
                return candidate;
        return nullptr;
    }
    // Tries the object name first and the badge role second, so one call serves both kinds of
    // widget. An unknown name counts as not shown, so a negative check also passes for a misspelt
    // name.
    bool shown(const QString &name) const
    {
        QWidget *widget = panel->findChild<QWidget *>(name);
        if (!widget)
            widget = badge(name);
        return widget && widget->isVisibleTo(panel);
    }
    // The badge of the status area that is shown, or an empty text.
    QString status() const
    {
        // The first visible badge in this order gives the text, so the result says nothing about a
        // second one being visible as well.
        for (const char *name : {"validBadge", "errorBadge", "convertedBadge"})
            if (shown(QString::fromLatin1(name)))
                return badge(QString::fromLatin1(name))->text();
        return {};
    }
    // An empty text stands for no snack bar, which is how tests check that an action stayed
    // silent.
    QString snack() const
    {
        SnackBar *bar = SnackBar::current(panel);
        return bar ? bar->text() : QString();
    }
    QLineEdit *name() const
    {
        return panel->findChild<QLineEdit *>(QStringLiteral("nameField"));
    }
    // Replaces the whole text in one go instead of sending key presses, so it also stands for a
    // paste.
    void type(const QString &text) const
    {
        panel->editor()->setPlainText(text);
    }
    QString caption() const
    {
        return panel->findChild<QLabel *>(QStringLiteral("toolbarCaption"))->text();
    }

    // Order matters here: members are destroyed from the bottom up, so the window deletes its
    // child panel while the state and the platform that the panel was given still exist.
    FakePlatformServices platform;
    AppState state;
    QWidget window;
    EntryEditorPanel *panel = nullptr;
    int closeCalls = 0;
};

// Expected texts come from the core's own printer, so these tests check that the panel passes on
// that form and do not pin the layout rules themselves.
QString pretty(const char *json)
{
    return QString::fromStdString(quorvel::prettyPrintJson(json));
}

} // namespace

// Qt Test runs the private slots as tests, except initTestCase and init, which prepare them, and
// those ending in _data, which supply rows to the slot of the same name.
class TestEntryEditorPanel : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so the program's setup is in place before any panel or
    // state is made.
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_home);
    }

    // Runs before every test and every data row. The counter moves the entries file to a new
    // folder, so a row never sees what the row before it saved.
    void init()
    {
        ++m_run;
        QFile::remove(entriesFile());
    }

    // The rows fix which refusal wins when several apply. Values must be streamed in the order of
    // the columns and with their exact types, or QFETCH fails.
    void saveRefusesInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Format>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name, valid text") << "" << Format::json << "{}"
                                             << "Enter a name first.";
        // Both the name and the text are missing here, and the name is told first. A name of a
        // space and a tab counts as empty.
        QTest::newRow("blank name, no text") << " \t" << Format::json << ""
                                             << "Enter a name first.";
        // Spaces and line feeds alone count as no text, so the message asks for JSON instead of
        // reporting a syntax error.
        QTest::newRow("no text") << "n" << Format::json << "  \n "
                                 << "Paste some JSON first.";
        QTest::newRow("invalid JSON") << "n" << Format::json << "{\"a\": }"
                                      << "Invalid JSON — fix errors first.";
        // The YAML itself is fine; the save is refused because no conversion has been run since
        // the source was chosen.
        QTest::newRow("YAML not converted") << "n" << Format::yaml << "a: 1"
                                            << "Convert first.";
        // For a source other than JSON the missing conversion is told before the missing text, so
        // an empty XML editor does not ask for JSON.
        QTest::newRow("XML, no text") << "n" << Format::xml << ""
                                      << "Convert first.";
    }
    void saveRefusesInOrder()
    {
        QFETCH(QString, name);
        QFETCH(Format, source);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Fixture f(entriesFile());
        // The source is switched before the text is set, so no result from a JSON check can be
        // left over when Save is pressed.
        f.panel->switchSource(source);
        f.name()->setText(name);
        f.type(text);
        f.click(QStringLiteral("Save as JSON"));
        QCOMPARE(f.snack(), message);
        QCOMPARE(SnackBar::current(f.panel)->kind(), SnackKind::error);
        // A refusal must leave no trace: no entry in memory and the view where it was.
        QVERIFY(f.state.entries().empty());
        QCOMPARE(f.state.view(), AppView::welcome);
    }

    // The stored text is the pretty JSON of the editor's text, whatever the preview shows.
    void saveStoresPrettyJson()
    {
        Fixture f(entriesFile());
        // Moves the view away from welcome first, as the program does for a new entry, so the
        // later change to viewEntry comes from the save.
        f.state.showNew();
        // The surrounding spaces must be gone from the stored name, which is compared with "Users"
        // below.
        f.name()->setText(QStringLiteral("  Users  "));
        f.type(QStringLiteral("{\"b\":1,\"a\":[true,null]}"));
        f.chip(QStringLiteral("outputChip:YAML"))->click();
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        // The YAML begins with "b", the first key typed, so the keys keep the order of the text
        // and are not sorted.
        QVERIFY(f.panel->output()->startsWith(QStringLiteral("b: 1")));
        QSignalSpy saved(f.panel, &EntryEditorPanel::saved);
        f.click(QStringLiteral("Save as JSON"));
        // The write ends after the click has returned, so the signal is waited for. The file is
        // read further down without another wait, so the write must be on disk by the time the
        // signal arrives.
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(f.state.entries().size(), std::size_t(1));
        const EntryPtr &entry = f.state.entries().front();
        QCOMPARE(entry->name(), std::string("Users"));
        QCOMPARE(QString::fromStdString(entry->rawJson()), pretty("{\"b\":1,\"a\":[true,null]}"));
        QCOMPARE(f.state.view(), AppView::viewEntry);
        // Both sides are shared pointers, so this asks for the very same entry object and not
        // merely an equal one.
        QCOMPARE(f.state.selected(), entry);
        QFile file(entriesFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\"name\": \"Users\""));
        QCOMPARE(f.snack(), QString()); // no message confirms a save
    }

    void yamlSourceConvertsAndSavesTheTextAsItStandsNow()
    {
        Fixture f(entriesFile());
        f.chip(QStringLiteral("sourceChip:YAML"))->click();
        QCOMPARE(f.panel->source(), Format::yaml);
        QCOMPARE(f.caption(), QStringLiteral("Paste YAML"));
        // These two actions work on JSON text only. A null result means that no visible button
        // carries the label.
        QVERIFY(!f.button(QStringLiteral("Auto-fix")));
        QVERIFY(!f.button(QStringLiteral("Format & Validate")));
        QVERIFY(f.shown(QStringLiteral("outputLabel")));
        // With a YAML source the output is always JSON, so the output label takes the place of the
        // chips.
        QVERIFY(!f.shown(QStringLiteral("outputChip:JSON")));
        QCOMPARE(f.badge(QStringLiteral("conversionPill"))->text(), QStringLiteral("YAML → JSON"));
        QVERIFY(f.shown(QStringLiteral("conversionPill")));

        f.name()->setText(QStringLiteral("config"));
        f.type(QStringLiteral("a: 1\nlist: [x, 2]\n"));
        // Valid text and a name are not enough yet: the first conversion has to be asked for.
        f.click(QStringLiteral("Save as JSON"));
        QCOMPARE(f.snack(), QStringLiteral("Convert first."));

        f.click(QStringLiteral("Convert → JSON"));
        QCOMPARE(f.status(), QStringLiteral("Converted to JSON"));
        QCOMPARE(*f.panel->output(), pretty("{\"a\": 1, \"list\": [\"x\", 2]}"));
        QCOMPARE(f.panel->findChild<JsonSyntaxView *>()->text(), *f.panel->output());

        // Edited after converting: the save converts again and stores the edit.
        f.type(QStringLiteral("a: 2\n"));
        // The earlier conversion still satisfies the "Convert first." check although the text has
        // changed since. What is stored must come from the new text, hence 2 and not 1.
        QSignalSpy saved(f.panel, &EntryEditorPanel::saved);
        f.click(QStringLiteral("Save as JSON"));
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(QString::fromStdString(f.state.entries().front()->rawJson()), pretty("{\"a\": 2}"));
    }

    void savingAFailingConversionShowsItsErrorAndSavesNothing()
    {
        Fixture f(entriesFile());
        f.panel->switchSource(Format::yaml);
        f.name()->setText(QStringLiteral("n"));
        f.type(QStringLiteral("a: 1"));
        // A first good conversion is needed, because otherwise Save would stop at "Convert first."
        // and never reach the broken text below.
        f.panel->process();
        QCOMPARE(f.status(), QStringLiteral("Converted to JSON"));

        // The list is never closed, so the conversion that Save runs by itself must fail.
        f.type(QStringLiteral("a: [1,\n"));
        f.click(QStringLiteral("Save as JSON"));
        QVERIFY2(f.status().startsWith(QStringLiteral("Invalid YAML: ")), qPrintable(f.status()));
        QVERIFY(f.panel->editor()->hasError());
        // The output of the earlier conversion must go as well, or the preview would show JSON
        // that no longer belongs to the text. The reason stands in the badge, so no snack bar
        // repeats it.
        QVERIFY(!f.panel->output());
        QCOMPARE(f.snack(), QString());
        QVERIFY(f.state.entries().empty());
    }

    void outputChipsPreviewAtOnce()
    {
        Fixture f(entriesFile());
        f.type(QStringLiteral("[1, 2]"));
        // Clicking an output chip also processes the text, so the XML is there without pressing
        // another button.
        f.chip(QStringLiteral("outputChip:XML"))->click();
        QCOMPARE(f.panel->outputFormat(), Format::xml);
        QVERIFY(f.panel->output()->contains(QStringLiteral("<root>")));
        QCOMPARE(f.panel->findChild<PlainTextView *>()->text(), *f.panel->output());

        // Properties need an object at the root, so valid JSON such as [1, 2] still fails for this
        // output. The failure is treated like a fault in the text: editor marked, copy disabled,
        // placeholder shown.
        f.chip(QStringLiteral("outputChip:Props"))->click();
        QCOMPARE(f.status(), QStringLiteral("FormatException: Root must be an object for Properties format"));
        QVERIFY(f.panel->editor()->hasError());
        QVERIFY(!f.button(QStringLiteral("Copy to Clipboard"))->isEnabled());
        QVERIFY(f.shown(QStringLiteral("outputPlaceholder")));

        // Going back to JSON clears the error without an edit, since it came from the chosen
        // output and not from the text.
        f.chip(QStringLiteral("outputChip:JSON"))->click();
        QCOMPARE(*f.panel->output(), pretty("[1, 2]"));
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
    }

    // A JSON output offers the viewer's "Tree" / "Text" switch; the choice outlives a trip
    // through another format, which hides the switch.
    void jsonOutputSwitchesBetweenTreeAndText()
    {
        Fixture f(entriesFile());
        f.type(QStringLiteral("{\"a\": [1, 2], \"b\": {\"c\": null}}"));
        f.click(QStringLiteral("Format & Validate"));
        JsonOutputTree *output = f.panel->outputTree();
        TreeTextSwitch *toggle = output->treeSwitch();
        QVERIFY(toggle->isVisibleTo(f.panel));
        // Text is the starting choice, so the checks after the click on the tree chip prove a
        // change.
        QVERIFY(toggle->textChip()->isChecked());
        QVERIFY(f.panel->findChild<JsonSyntaxView *>()->isVisibleTo(f.panel));

        toggle->treeChip()->click();
        QVERIFY(toggle->treeChip()->isChecked());
        QVERIFY(output->treeView()->isVisibleTo(f.panel));
        // The tree is filled later, so its root is waited for. "$: {2}" counts the root's own
        // members, a and b, and not the values nested in them.
        QTRY_COMPARE(output->treeView()->model()->index(0, 0).data().toString(), QStringLiteral("$: {2}"));

        f.chip(QStringLiteral("outputChip:YAML"))->click();
        QVERIFY(!toggle->isVisibleTo(f.panel));
        QVERIFY(f.panel->findChild<PlainTextView *>()->isVisibleTo(f.panel));

        // New text typed while the tree is hidden must reach it: the root changes from an object
        // of two members to "$: [1]", an array of one element.
        f.type(QStringLiteral("[true]"));
        f.chip(QStringLiteral("outputChip:JSON"))->click();
        QVERIFY(output->treeView()->isVisibleTo(f.panel));
        QTRY_COMPARE(output->treeView()->model()->index(0, 0).data().toString(), QStringLiteral("$: [1]"));
        toggle->textChip()->click();
        QVERIFY(f.panel->findChild<JsonSyntaxView *>()->isVisibleTo(f.panel));
    }

    // Export saves the output as shown, in its format, through the viewer's export dialog; a file
    // that cannot be written is told and nothing else changes.
    void exportSavesTheOutputToAFile()
    {
        Fixture f(entriesFile());
        // A short wait lets the test see the button's label both change and return.
        f.panel->setCopyConfirmationMs(50);
        QPushButton *exportButton = f.panel->findChild<QPushButton *>(QStringLiteral("exportButton"));
        QVERIFY(!exportButton->isEnabled()); // nothing to save yet
        f.name()->setText(QStringLiteral("Order 7"));
        f.type(QStringLiteral("{\"a\": [1, 2]}"));
        f.chip(QStringLiteral("outputChip:YAML"))->click();
        QVERIFY(exportButton->isEnabled());
        const QString path = m_home.filePath(QStringLiteral("order.yaml"));
        // The fake platform answers the save dialog with this path, so no real dialog opens.
        f.platform.fileToSave = path;
        exportButton->click();
        // The suggestion joins the text of the name field and the extension of the output format,
        // not that of the source.
        QCOMPARE(f.platform.lastSuggestedName, QStringLiteral("Order 7.yaml"));
        QCOMPARE(QString::fromUtf8(testing_support::readFile(path)), *f.panel->output());
        QCOMPARE(exportButton->text(), QStringLiteral("Saved!"));
        // The label has to be back before the failing export below, or the last check could not
        // tell a leftover "Saved!" from a wrong one.
        QTRY_COMPARE(exportButton->text(), QStringLiteral("Export"));
        QVERIFY(f.state.entries().empty()); // a file, not an entry

        // The folder does not exist, so the file cannot be created and the write fails. The
        // message must name the file, and the button must not claim success.
        f.platform.fileToSave = m_home.filePath(QStringLiteral("no-such-folder/order.yaml"));
        exportButton->click();
        QVERIFY2(f.snack().contains(QStringLiteral("order.yaml")), qPrintable(f.snack()));
        QCOMPARE(exportButton->text(), QStringLiteral("Export"));
    }

    void switchingSourceClearsTheResultAndKeepsTheText()
    {
        Fixture f(entriesFile());
        f.type(QStringLiteral("{\"a\": 1}"));
        // Choosing YAML first moves the output away from JSON, which makes the reset to JSON
        // checked below visible.
        f.chip(QStringLiteral("outputChip:YAML"))->click();
        QVERIFY(f.panel->output());
        f.chip(QStringLiteral("sourceChip:TOML"))->click();
        QVERIFY(!f.panel->output());
        QCOMPARE(f.status(), QString());
        QCOMPARE(f.panel->outputFormat(), Format::json);
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("{\"a\": 1}"));
        QVERIFY(f.shown(QStringLiteral("outputPlaceholder")));
        QVERIFY(!f.panel->editor()->hasError());
        QCOMPARE(f.caption(), QStringLiteral("Paste TOML"));
        // isVisible() asks whether the button is really on screen, which holds because the fixture
        // shows its window. The other lookups only ask about visibility within the panel.
        QCOMPARE(f.button(QStringLiteral("Convert → JSON"))->isVisible(), true);
    }

    void importSetsSourceNameAndConverts()
    {
        Fixture f(entriesFile());
        const QString path = m_home.filePath(QStringLiteral("config.yml"));
        writeFile(path, "server:\n  port: 8080\n");
        // The fake platform answers the open dialog with this path. The ending "yml" chooses the
        // YAML source, and the file's base name fills the empty name field.
        f.platform.fileToOpen = path;
        f.click(QStringLiteral("Import file"));
        QCOMPARE(f.panel->source(), Format::yaml);
        QCOMPARE(f.name()->text(), QStringLiteral("config"));
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("server:\n  port: 8080\n"));
        // Import processes the text by itself, so the status is there without a press on Convert.
        QCOMPARE(f.status(), QStringLiteral("Converted to JSON"));
        QCOMPARE(f.snack(), QStringLiteral("Imported config"));
        QCOMPARE(SnackBar::current(f.panel)->kind(), SnackKind::success);

        // A name already there stays; a JSON file switches back to the JSON source.
        const QString second = m_home.filePath(QStringLiteral("other.json"));
        writeFile(second, "{\"x\": true}");
        // The name is now filled, so the import must leave it alone. The snack bar still names the
        // file, "other", and not the entry.
        f.name()->setText(QStringLiteral("Mine"));
        f.platform.fileToOpen = second;
        f.click(QStringLiteral("Import file"));
        QCOMPARE(f.name()->text(), QStringLiteral("Mine"));
        QCOMPARE(f.panel->source(), Format::json);
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        QCOMPARE(f.snack(), QStringLiteral("Imported other"));

        // A file dropped on the editor is imported the same way.
        const QString dropped = m_home.filePath(QStringLiteral("dropped.toml"));
        writeFile(dropped, "[t]\nk = 1\n");
        // Emitting the editor's signal takes the place of a real drag and drop, so the panel's
        // handling is tested and not the editor's reading of the drop.
        emit f.panel->editor()->fileDropped(dropped);
        QCOMPARE(f.panel->source(), Format::toml);
        QCOMPARE(f.snack(), QStringLiteral("Imported dropped"));

        // Cancelling the dialog changes nothing.
        f.platform.fileToOpen.reset();
        // An empty optional is the fake dialog's answer for a cancel; the source stays at TOML
        // from the drop before.
        f.click(QStringLiteral("Import file"));
        QCOMPARE(f.panel->source(), Format::toml);
    }

    void failedImportShowsTheReason()
    {
        Fixture f(entriesFile());
        f.type(QStringLiteral("{}"));
        // The path is never created, so reading fails. The text already typed must survive.
        f.platform.fileToOpen = m_home.filePath(QStringLiteral("gone.json"));
        f.click(QStringLiteral("Import file"));
        QVERIFY2(f.snack().startsWith(QStringLiteral("Could not read gone.json")), qPrintable(f.snack()));
        QCOMPARE(SnackBar::current(f.panel)->kind(), SnackKind::error);
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("{}"));
        // A file that cannot be read must not raise the question about encodings, which is meant
        // for bytes that were read but not understood.
        QVERIFY(!OverlayDialog::topmost(f.panel));
    }

    // Text that is not UTF-8 and does not say what it is: the user picks the encoding, or leaves it.
    void importOffersOtherEncodingsForText()
    {
        Fixture f(entriesFile());
        f.type(QStringLiteral("{}"));
        const QString path = m_home.filePath(QStringLiteral("latin1.json"));
        // The byte E9 followed by a quote is not valid UTF-8, because E9 has to be followed by
        // continuation bytes. Read as Windows-1252 it is the letter é, which the end of this test
        // expects.
        writeFile(path, "{\"caf\xe9\": 1}");
        f.platform.fileToOpen = path;
        // Looks the dialog up anew on each call and gives null when another overlay or none is on
        // top, so no pointer to a closed dialog is kept.
        const auto question = [&f] {
            OverlayDialog *top = OverlayDialog::topmost(f.panel);
            return top && top->content()->objectName() == QStringLiteral("encodingChoiceDialog") ? top->content()
                                                                                                 : nullptr;
        };

        f.click(QStringLiteral("Import file"));
        QVERIFY(question());
        QVERIFY(question()->findChild<QLabel *>() != nullptr);
        question()->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
        // The dialog goes away some time after the click, so its absence is waited for. Only then
        // can the next import be seen to open a new one.
        QTRY_VERIFY(!question());
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("{}"));

        // The same file asks again, so a cancelled question is not remembered as an answer.
        f.click(QStringLiteral("Import file"));
        QVERIFY(question());
        QPushButton *latin = question()->findChild<QPushButton *>(QStringLiteral("Windows-1252"));
        QVERIFY(latin);
        QCOMPARE(latin->toolTip(), QStringLiteral("Read latin1.json as Windows-1252 text"));
        latin->click();
        QTRY_VERIFY(!question());
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("{\"caf\u00e9\": 1}"));
        QCOMPARE(f.snack(), QStringLiteral("Imported latin1"));
    }

    void autoFixMessages()
    {
        Fixture f(entriesFile());
        // The editor is empty, so there is nothing to repair. That counts as a warning and not as
        // an error.
        f.click(QStringLiteral("Auto-fix"));
        QCOMPARE(f.snack(), QStringLiteral("Could not auto-fix. Correct manually."));
        QCOMPARE(SnackBar::current(f.panel)->kind(), SnackKind::warning);

        f.type(QStringLiteral("{\"a\": 1,}"));
        f.click(QStringLiteral("Auto-fix"));
        QCOMPARE(f.snack(), QStringLiteral("JSON auto-fixed!"));
        QCOMPARE(SnackBar::current(f.panel)->kind(), SnackKind::success);
        // The result is also laid out anew, not just stripped of the comma, and the caret goes to
        // the end of the new text.
        QCOMPARE(f.panel->editor()->text(), pretty("{\"a\": 1}"));
        QCOMPARE(f.panel->editor()->textCursor().position(), f.panel->editor()->text().size());
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
    }

    // Rows give positions in the text as typed, while the selection is made in the fixed text,
    // where offsets may differ. Menu rows are numbered from 0 for the choice.
    void autoFixListsItsRepairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("chosen"); // the row chosen, and what it selects in the fixed text
        QTest::addColumn<QString>("selected");
        // Counting from 1, the characters before the comma are { " a " : space 1, which puts it at
        // column 8. The removed comma leaves nothing to select, so the bracket after it is
        // selected.
        QTest::newRow("one") << QStringLiteral("{\"a\": 1,}") << "1 repair"
                             << QStringList{"Line 1, column 8: Removed trailing comma"} << 0 << "}";
        // Columns count UTF-16 units, as the editor does: the emoji counts two.
        QTest::newRow("three, over two lines")
            << QStringLiteral("{\"\U0001F600\": 'x',\n  k: None}") << "3 repairs"
            << QStringList{"Line 1, column 8: Replaced single quotes", "Line 2, column 3: Quoted key",
                           "Line 2, column 6: Replaced None with null"}
            << 2 << "null";
        // The same text with another row chosen. The key k had no quotes when typed, and the
        // selection covers the quotes that were added.
        QTest::newRow("quoted key") << QStringLiteral("{\"\U0001F600\": 'x',\n  k: None}") << "3 repairs"
                                    << QStringList{"Line 1, column 8: Replaced single quotes",
                                                   "Line 2, column 3: Quoted key",
                                                   "Line 2, column 6: Replaced None with null"}
                                    << 1 << "\"k\"";
        // The text has 16 characters, so the added bracket is reported at column 17, one past the
        // end.
        QTest::newRow("closed at the end") << QStringLiteral("[{\"i\":1},{\"i\":2}") << "1 repair"
                                           << QStringList{"Line 1, column 17: Closed ] at the end (the text looked cut off)"}
                                           << 0 << "]";
    }
    void autoFixListsItsRepairs()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(QStringList, rows);
        QFETCH(int, chosen);
        QFETCH(QString, selected);
        Fixture f(entriesFile());
        auto *repairs = f.panel->findChild<QPushButton *>(QStringLiteral("repairsButton"));
        // The button exists from the start and is hidden until a fix has something to list, so the
        // same pointer stays usable through the test.
        QVERIFY(repairs && !repairs->isVisibleTo(f.panel));
        f.type(text);
        f.click(QStringLiteral("Auto-fix"));
        QCOMPARE(f.snack(), QStringLiteral("JSON auto-fixed!"));
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        QVERIFY(repairs->isVisibleTo(f.panel));
        QCOMPARE(repairs->text(), label);
        QVERIFY(repairs->accessibleName().startsWith(label));
        QVERIFY(!repairs->toolTip().isEmpty());

        auto *menu = repairs->findChild<QMenu *>(QStringLiteral("repairsMenu"));
        QVERIFY(menu);
        repairs->click();
        // The menu opens through the event loop, so its rows are read after it has become visible.
        QTRY_VERIFY(menu->isVisible());
        QStringList shownRows;
        for (const QAction *row : menu->actions())
            shownRows.append(row->text());
        QCOMPARE(shownRows, rows);

        // The row selects its place in the fixed text and keeps the fix; the text as it was is
        // one Undo away.
        const QString fixed = f.panel->editor()->text();
        // Triggering the action runs the row's effect without needing the menu or the mouse.
        menu->actions().at(chosen)->trigger();
        QCOMPARE(f.panel->editor()->text(), fixed);
        QCOMPARE(f.panel->editor()->textCursor().selectedText(), selected);
        QVERIFY(repairs->isVisibleTo(f.panel));
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        // One undo has to bring back the whole original text, so the fix must be a single undo
        // step and selecting a row must not add another.
        f.panel->editor()->undo();
        QCOMPARE(f.panel->editor()->text(), text);
    }

    void repairsGoWhenTheTextChangesOrAnotherActionRuns()
    {
        Fixture f(entriesFile());
        auto *repairs = f.panel->findChild<QPushButton *>(QStringLiteral("repairsButton"));
        f.type(QStringLiteral("[1,]"));
        f.click(QStringLiteral("Auto-fix"));
        QVERIFY(repairs->isVisibleTo(f.panel));
        // One space leaves the JSON valid, but it moves places in the text, so the list is
        // withdrawn at the first edit.
        f.panel->editor()->insertPlainText(QStringLiteral(" "));
        QVERIFY(!repairs->isVisibleTo(f.panel));

        f.type(QStringLiteral("[1,]"));
        f.click(QStringLiteral("Auto-fix"));
        QVERIFY(repairs->isVisibleTo(f.panel));
        // Here the text is not edited: running another action is enough to withdraw the list.
        f.click(QStringLiteral("Format & Validate"));
        QVERIFY(!repairs->isVisibleTo(f.panel));

        // Valid JSON needs no repairs: nothing is offered.
        f.click(QStringLiteral("Auto-fix"));
        QCOMPARE(f.snack(), QStringLiteral("JSON auto-fixed!"));
        QVERIFY(!repairs->isVisibleTo(f.panel));
    }

    void editDialogOpensValidAndSavesInPlace()
    {
        // This entry belongs to another state that has already gone. The fixture loads its own
        // object from the file and finds it by id.
        const EntryPtr entry = savedEntry(QStringLiteral("Profile"), QStringLiteral("{\"id\": 7}"));
        // Copied by value, so the later comparison covers the whole entry and does not compare the
        // object with itself.
        const quorvel::JsonEntry before = *entry;
        Fixture f(entriesFile(), entry->id(), true);
        QVERIFY(f.panel->entry());
        QCOMPARE(f.panel->findChild<QLabel *>(QStringLiteral("headerTitle"))->text(), QStringLiteral("Edit Entry"));
        QCOMPARE(f.panel->findChild<QLabel *>(QStringLiteral("headerIcon"))->property("iconName").toString(),
                 QStringLiteral("edit"));
        QCOMPARE(f.name()->text(), QStringLiteral("Profile"));
        // The stored JSON is checked on opening, so status and output are there before any click.
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        QCOMPARE(*f.panel->output(), pretty("{\"id\": 7}"));

        // Cancel closes the dialog and leaves the entry alone (once the change is discarded).
        f.name()->setText(QStringLiteral("Changed"));
        f.click(QStringLiteral("Cancel"));
        // The changed name counts as an unsaved change, so Cancel opens a question and must not
        // close the dialog yet.
        QCOMPARE(f.closeCalls, 0);
        OverlayDialog::topmost(f.panel)->content()->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        QCOMPARE(f.closeCalls, 1);
        QCOMPARE(*f.panel->entry(), before);
    }

    void editDialogSaveChangesTheEntryInPlace()
    {
        // Another entry first, so the edited one is not at the top.
        const EntryPtr entry = savedEntry(QStringLiteral("Profile"), QStringLiteral("{\"id\": 7}"));
        savedEntry(QStringLiteral("Newer"), QStringLiteral("[]"));
        Fixture f(entriesFile(), entry->id(), true);
        // Taken from the panel, since this is the object that the fixture's state holds; the one
        // returned by savedEntry is a separate object.
        const EntryPtr edited = f.panel->entry();
        // The save changes the entry itself, so the old times and id have to be copied out
        // beforehand.
        const quorvel::JsonEntry before = *edited;
        f.name()->setText(QStringLiteral("Profile 2"));
        f.type(QStringLiteral("{\"id\":8}"));
        f.click(QStringLiteral("Save as JSON"));
        QTRY_COMPARE(f.closeCalls, 1);
        QCOMPARE(f.state.entries().size(), std::size_t(2));
        // "Newer" was made a minute later and stands at index 0. The edited entry keeps index 1,
        // so a save does not move it to the top.
        QCOMPARE(f.state.entries()[1], edited);
        QCOMPARE(edited->name(), std::string("Profile 2"));
        QCOMPARE(QString::fromStdString(edited->rawJson()), pretty("{\"id\": 8}"));
        QCOMPARE(edited->id(), before.id());
        QCOMPARE(edited->createdAt(), before.createdAt());
        // The update time is expected to stay as it was stored, so this save does not stamp the
        // entry with a new time.
        QCOMPARE(edited->updatedAt(), before.updatedAt());
        QCOMPARE(f.state.selected(), edited);
    }

    void cancelInTheRightPaneShowsWelcome()
    {
        Fixture f(entriesFile());
        // Without a close callback Cancel works through the state's view, so the test starts from
        // the view of a new entry.
        f.state.showNew();
        f.type(QStringLiteral("{}"));
        f.click(QStringLiteral("Cancel"));
        // Typed text is asked about first.
        QCOMPARE(f.state.view(), AppView::newJson);
        OverlayDialog::topmost(f.panel)->content()->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        QCOMPARE(f.state.view(), AppView::welcome);
        QVERIFY(f.state.entries().empty());
    }

    // A failed write keeps the editor open and the entry marked as not saved (the window tells
    // why); saving again does not add a second entry.
    void failedWriteKeepsTheEditor()
    {
        // A plain file stands where the entries path needs a folder, so the write fails. The run
        // number keeps the name distinct.
        const QString blocker = m_home.filePath(QStringLiteral("blocker%1").arg(m_run));
        writeFile(blocker, "not a folder");
        Fixture f(blocker + QStringLiteral("/quorvel_entries.json"), {}, true);
        QSignalSpy failed(&f.state, &AppState::writeFailed);
        f.name()->setText(QStringLiteral("n"));
        f.type(QStringLiteral("{}"));
        f.click(QStringLiteral("Save as JSON"));
        // The failure arrives through the state's signal once the write has been tried. Nothing
        // may have closed the editor by then.
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(f.closeCalls, 0);
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("{}"));
        QVERIFY(f.panel->hasUnsavedChanges());
        // The entry is in the list although it is not on disk, and the state can say why. That is
        // what keeps the text from being lost.
        QVERIFY(f.state.notSavedReason(f.state.entries().front()->id()));

        f.click(QStringLiteral("Save as JSON"));
        // The second save must reuse the entry of the first one: two failures, but still one
        // entry.
        QTRY_COMPARE(failed.count(), 2);
        QCOMPARE(f.state.entries().size(), std::size_t(1));
    }

    void errorContextFollowsTheText()
    {
        Fixture f(entriesFile());
        f.type(QStringLiteral("\n\n  {\"a\": 1,\n  \"b\" 2}"));
        f.click(QStringLiteral("Format & Validate"));
        auto *context = f.panel->findChild<ErrorContextPanel *>();
        QVERIFY(context->isVisibleTo(f.panel));
        // Positions count from the editor's first line, blank lines included.
        QCOMPARE(context->caption(), QStringLiteral("Line 4, Col 7"));
        // Column 7 is drawn as six spaces and then the caret, directly below the 2.
        QCOMPARE(context->lineBoxText(), QStringList({"  \"b\" 2}", "      ^"}));
        QCOMPARE(f.panel->editor()->errorLine(), std::optional<int>(4));
        QVERIFY(f.panel->editor()->hasError());
        QVERIFY(f.shown(QStringLiteral("outputPlaceholder")));

        // Typing changes the shown line but not the position, until the next validation.
        QTextCursor cursor(f.panel->editor()->document()->findBlockByNumber(3));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral(" x"));
        QCOMPARE(context->caption(), QStringLiteral("Line 4, Col 7"));
        QCOMPARE(context->lineBoxText().first(), QStringLiteral("  \"b\" 2} x"));

        // The fault is the missing rest of the text, so it lies one column past the single
        // character.
        f.type(QStringLiteral("{"));
        f.click(QStringLiteral("Format & Validate"));
        QCOMPARE(context->caption(), QStringLiteral("Line 1, Col 2"));
        QCOMPARE(context->lineBoxText(), QStringList({"{", " ^"}));
    }

    void errorContextCaptionAndCaret_data()
    {
        QTest::addColumn<QString>("lineText"); // "<none>": the text has no such line
        QTest::addColumn<int>("line");         // 0: no position
        QTest::addColumn<int>("column");       // 0: no column
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("caret");
        QTest::newRow("end of a one-line text") << "{" << 1 << 2 << "Line 1, Col 2" << 2;
        // A column past the end is pulled back to the place just after the text: two characters
        // give column 3, not 9.
        QTest::newRow("column past the end") << "ab" << 1 << 9 << "Line 1, Col 3" << 3;
        QTest::newRow("no column") << "ab" << 3 << 0 << "Line 3, Col 1" << 1;
        QTest::newRow("no position") << "<none>" << 0 << 0 << "" << 1;
        // With no such line the reported line number is kept, while the reported column 4 comes
        // out as 2.
        QTest::newRow("line past the text") << "<none>" << 5 << 4 << "Line 5, Col 2" << 2;
        // The value -3 is not 0, so it is passed on as a real column and raised to 1.
        QTest::newRow("column below one") << "ab" << 1 << -3 << "Line 1, Col 1" << 1;
    }
    void errorContextCaptionAndCaret()
    {
        QFETCH(QString, lineText);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, caption);
        QFETCH(int, caret);
        const std::optional<QString> text = lineText == u"<none>" ? std::nullopt : std::optional(lineText);
        const ErrorContext context = errorContextFor(text, line ? std::optional(line) : std::nullopt,
                                                     column ? std::optional(column) : std::nullopt);
        QCOMPARE(context.caption, caption);
        QCOMPARE(context.caretColumn, caret);
        QCOMPARE(context.lineText, text);

        ErrorContextPanel panel;
        // The message is empty on purpose, so the panel has to fall back on its general one.
        panel.setError(QString(), text, line ? std::optional(line) : std::nullopt,
                       column ? std::optional(column) : std::nullopt);
        QCOMPARE(panel.message(), QStringLiteral("Invalid JSON"));
        // Without a line text the box stays empty; it must not show a caret under a blank line.
        QCOMPARE(panel.lineBoxText().isEmpty(), !text.has_value());
    }

    // Tabs run to the next multiple of four columns, and a character outside the BMP takes two
    // UTF-16 units but one drawn place. The reported and the drawn column therefore differ.
    void caretIsDrawnUnderWhatTheEditorDraws_data()
    {
        QTest::addColumn<QString>("lineText");
        QTest::addColumn<int>("column"); // UTF-16, as reported
        QTest::addColumn<QString>("shownLine");
        QTest::addColumn<int>("drawn");
        QTest::newRow("plain") << "abc" << 3 << "abc" << 3;
        QTest::newRow("leading tab") << "\tab" << 2 << "    ab" << 5;
        // The a takes column 1 and the tab fills 2 to 4, so b is drawn at 5 although it is the
        // third unit.
        QTest::newRow("tab inside") << "a\tb" << 3 << "a   b" << 5;
        // The emoji is units 1 and 2, so x is unit 3 but the second character drawn.
        QTest::newRow("outside the BMP") << "😀x" << 3 << "😀x" << 2;
        QTest::newRow("end of the line") << "\t" << 2 << "    " << 5;
    }
    void caretIsDrawnUnderWhatTheEditorDraws()
    {
        QFETCH(QString, lineText);
        QFETCH(int, column);
        QFETCH(QString, shownLine);
        QFETCH(int, drawn);
        const ErrorContext context = errorContextFor(lineText, 1, column);
        // The reported column stays in the editor's units and feeds the caption; only the drawn
        // column follows the widened line.
        QCOMPARE(context.caretColumn, column);
        QCOMPARE(context.drawnColumn, drawn);
        ErrorContextPanel panel;
        panel.setError(QString(), lineText, 1, column);
        QCOMPARE(panel.lineBoxText(), QStringList({shownLine, QString(drawn - 1, u' ') + u'^'}));
    }

    // Validation puts the caret on the fault; a click on the error panel puts it back there.
    void failedValidationShowsTheFaultInTheEditor()
    {
        Fixture f(entriesFile());
        f.type(QStringLiteral("{\n  \"a\": 1,\n  \"b\" 2}"));
        f.click(QStringLiteral("Format & Validate"));
        QTextCursor caret = f.panel->editor()->textCursor();
        QCOMPARE(caret.blockNumber(), 2);
        QCOMPARE(caret.positionInBlock(), 6);

        // The caret is moved away first, or the click would seem to work without doing anything.
        caret.setPosition(0);
        f.panel->editor()->setTextCursor(caret);
        auto *context = f.panel->findChild<ErrorContextPanel *>();
        QTest::mouseClick(context, Qt::LeftButton, {}, QPoint(4, 4));
        caret = f.panel->editor()->textCursor();
        QCOMPARE(caret.blockNumber(), 2);
        QCOMPARE(caret.positionInBlock(), 6);
    }

    // Every text starts with two blank lines, so a position counted from the first line with
    // content would be two too small.
    void faultsOfEveryFormatAreMarked_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("JSON") << "sourceChip:JSON"
                              << "\n\n{\"a\": 1,\n \"b\" 2}" << 4;
        // Named twice (where the "[" opened, where the text ended): marked where the reader stopped.
        QTest::newRow("YAML") << "sourceChip:YAML"
                              << "\n\na: 1\nb: [1, 2\nc: 3\n"
                              << 5;
        QTest::newRow("XML") << "sourceChip:XML"
                             << "\n\n<a>\n<b></a>\n"
                             << 4;
        QTest::newRow("TOML") << "sourceChip:TOML"
                              << "\n\na = 1\nb = \n"
                              << 4;
        // The doubled backslash leaves an escape in the text itself. It names half of a surrogate
        // pair without its partner, which is no valid character.
        QTest::newRow("properties") << "sourceChip:Props"
                                    << "\n\nx=1\ny=\\uD800\n"
                                    << 4;
    }
    void faultsOfEveryFormatAreMarked()
    {
        QFETCH(QString, chip);
        QFETCH(QString, text);
        QFETCH(int, line);
        Fixture f(entriesFile());
        f.chip(chip)->click();
        f.type(text);
        f.panel->process();
        // The check for being busy covers work done on another thread, so the marks are read after
        // it has ended.
        QTRY_VERIFY(!f.panel->isBusy());
        QVERIFY(f.panel->editor()->hasError());
        QCOMPARE(f.panel->editor()->errorLine(), std::optional<int>(line));
        QCOMPARE(f.panel->editor()->textCursor().blockNumber() + 1, line);

        // A click on the error panel (JSON) or the error badge (the others) shows it again.
        f.panel->editor()->moveCursor(QTextCursor::Start);
        // The two choices have different widget types, so the cast gives the expression one common
        // type.
        QWidget *error = chip == u"sourceChip:JSON" ? static_cast<QWidget *>(f.panel->findChild<ErrorContextPanel *>())
                                                    : f.badge(QStringLiteral("errorBadge"));
        QVERIFY(error->isVisibleTo(f.panel));
        QTest::mouseClick(error, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(f.panel->editor()->textCursor().blockNumber() + 1, line);
    }

    // A fault far to the right of a long line scrolls the line box so that the caret shows.
    void errorPanelScrollsToTheCaret()
    {
        Fixture f(entriesFile());
        // One bracket and 300 pairs of "1," make 601 characters, so the bare x is at column 602,
        // far beyond the visible width.
        QString text = QStringLiteral("[");
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("1,");
        text += QStringLiteral("x]");
        f.type(text);
        f.click(QStringLiteral("Format & Validate"));
        auto *context = f.panel->findChild<ErrorContextPanel *>();
        QScrollBar *bar = context->lineBox()->horizontalScrollBar();
        // Scrolling happens after the line box has been laid out, so it is waited for.
        QTRY_VERIFY(bar->value() > 0);
        // The caret line has 601 spaces before its mark, and their width gives the mark's left
        // edge. It must lie between the scroll position and the right edge of the viewport.
        const int caretX = QFontMetrics(context->lineBox()->widget()->font()).horizontalAdvance(QString(601, u' '));
        QVERIFY(caretX >= bar->value());
        QVERIFY(caretX <= bar->value() + context->lineBox()->viewport()->width());
    }

    void copyConfirmationReturnsAfterTheFirstWait()
    {
        Fixture f(entriesFile());
        // Without an output there is nothing to copy, so the button starts disabled.
        QVERIFY(!f.button(QStringLiteral("Copy to Clipboard"))->isEnabled());
        f.type(QStringLiteral("{\"a\":1}"));
        f.panel->process();
        f.panel->setCopyConfirmationMs(50);
        f.click(QStringLiteral("Copy to Clipboard"));
        QCOMPARE(QApplication::clipboard()->text(), pretty("{\"a\": 1}"));
        QVERIFY(f.button(QStringLiteral("Copied!")));
        // The second press waits an hour; the first press's wait still ends the confirmation.
        f.panel->setCopyConfirmationMs(60 * 60 * 1000);
        f.click(QStringLiteral("Copied!"));
        // Right after the second press the label is still the confirmation. It then has to return
        // within the usual wait, which an hour-long timer replacing the first one would prevent.
        QVERIFY(f.button(QStringLiteral("Copied!")));
        QTRY_VERIFY(f.button(QStringLiteral("Copy to Clipboard")));
    }

    void keyboardShortcutsRunTheActionAndSave()
    {
        Fixture f(entriesFile());
        f.name()->setText(QStringLiteral("keys"));
        // Key presses reach shortcuts and the focused editor only in an active window, so
        // activation is waited for before the keys are sent.
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.panel->editor()->setFocus();
        f.type(QStringLiteral("[true]"));
        // The shortcut has to win over the editor's own use of Return, which would otherwise add a
        // line to the text.
        QTest::keyClick(f.panel->editor(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("[true]")); // no line feed typed
        QSignalSpy saved(f.panel, &EntryEditorPanel::saved);
        QTest::keyClick(f.panel->editor(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(saved.size(), 1);
    }

    // Large documents are worked on off the UI thread; a later action wins over earlier work.
    void largeTextsAreProcessedOffTheUiThread()
    {
        Fixture f(entriesFile());
        QString big = QStringLiteral("[");
        // Items are added until the limit is reached. Each ends in a comma, so the closing part
        // brings a null to keep the JSON valid.
        while (big.size() < kLargeText)
            big += QStringLiteral("{\"key\": \"value\", \"n\": 12345},");
        big += QStringLiteral("null]");
        f.type(big);
        f.click(QStringLiteral("Format & Validate"));
        // Still busy when the click returns, so the work was not done within it. No output may be
        // shown until it is finished.
        QVERIFY(f.panel->isBusy());
        QVERIFY(!f.panel->output());
        QTRY_VERIFY(!f.panel->isBusy());
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        QVERIFY(f.panel->output()->startsWith(QStringLiteral("[\n  {\n    \"key\": \"value\"")));

        // Switching the source while the work runs drops its result.
        f.click(QStringLiteral("Format & Validate"));
        QVERIFY(f.panel->isBusy());
        // The running work cannot know about the switch, so its late result must be recognised as
        // outdated and thrown away. Otherwise a JSON result would appear under the YAML source.
        f.panel->switchSource(Format::yaml);
        QTRY_VERIFY(!f.panel->isBusy());
        QVERIFY(!f.panel->output());
        QCOMPARE(f.status(), QString());
    }

    // "Recent files" offers what was imported, and choosing one imports it again.
    void recentFilesImportAgain()
    {
        const QString file = m_home.filePath(QStringLiteral("recent%1.yaml").arg(m_run));
        writeFile(file, "a: 1\n");
        Fixture f(entriesFile());
        f.panel->importPath(file);
        auto *menu = f.panel->findChild<QMenu *>(QStringLiteral("recentFilesMenu"));
        QVERIFY(menu);
        QVERIFY(f.panel->findChild<QWidget *>(QStringLiteral("recentFilesButton"))->isVisibleTo(f.panel));
        // The newest import comes first, and the row shows the file's name without its folder.
        QCOMPARE(menu->actions().first()->text(), QFileInfo(file).fileName());
        // Clearing the editor first makes sure that the text seen afterwards comes from the menu
        // and not from the first import.
        f.panel->editor()->setPlainText(QString());
        menu->actions().first()->trigger();
        QCOMPARE(f.panel->editor()->text(), QStringLiteral("a: 1\n"));
        QCOMPARE(f.panel->source(), Format::yaml);
    }

    // At the window's first size the source column is at least as wide as the output; where the
    // user drags the divider is where the next editor opens it.
    void dividerSplitsEvenlyAndIsRemembered()
    {
        // Lives outside the inner scope because the first panel has to be gone before the second
        // one opens and reads the remembered split.
        int dragged = 0;
        {
            Fixture f(entriesFile());
            auto *split = f.panel->findChild<QSplitter *>(QStringLiteral("editorSplit"));
            QVERIFY(split);
            // Sizes are 0 until the splitter has been laid out, so they are compared only after
            // that.
            QTRY_VERIFY(split->sizes().value(0) > 0);
            QVERIFY(split->sizes()[0] >= split->sizes()[1]);
            // Handle 1 is the one between the first and second column; Qt keeps handle 0 hidden.
            QSplitterHandle *handle = split->handle(1);
            const QPoint middle = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, middle);
            // Positions are relative to the handle, so this drags it 240 pixels left. An even
            // split of 600 and 600 would become 360 and 840, well past the margin of 100 checked
            // below.
            QTest::mouseMove(handle, middle - QPoint(240, 0));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(240, 0));
            QTRY_VERIFY(split->sizes()[0] < split->sizes()[1] - 100);
            dragged = split->sizes()[0];
        }
        Fixture again(entriesFile());
        auto *split = again.panel->findChild<QSplitter *>(QStringLiteral("editorSplit"));
        // The setting is kept as a share of the width and not in pixels, so turning it back may
        // differ by a pixel or two.
        QTRY_VERIFY(std::abs(split->sizes()[0] - dragged) <= 2);
        appSettings().setEditorShare(Settings::kDefaultEditorShare); // the other tests start from the first split
    }

    // Save stores the text the editor held at Save: typing while a large text is written is not
    // counted as saved, and the edit dialog stays open with it.
    void typingDuringALargeSaveIsNotCountedAsSaved()
    {
        Fixture f(entriesFile(), {}, true);
        QString big = QStringLiteral("[");
        while (big.size() < kLargeText)
            big += QStringLiteral("{\"key\": \"value\", \"n\": 12345},");
        big += QStringLiteral("null]");
        f.name()->setText(QStringLiteral("big"));
        f.panel->editor()->replaceText(big);
        // Work started by the new text must end first, so that the busy state seen after save()
        // belongs to the save.
        QTRY_VERIFY(!f.panel->isBusy());
        QSignalSpy saved(f.panel, &EntryEditorPanel::saved);
        f.panel->save();
        QVERIFY(f.panel->isBusy()); // the pretty text is made on a worker
        // This cursor works on the document directly, so the text changes while the save is under
        // way. A space keeps it valid JSON.
        QTextCursor cursor(f.panel->editor()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" "));
        QTRY_COMPARE(saved.size(), 1);
        QVERIFY(testing_support::waitForWrites(f.state));
        QCOMPARE(f.state.entries().front()->rawJson(), quorvel::prettyPrintJson(big.toStdString()));
        // The entry was stored, but the editor now holds more than was saved. Closing would lose
        // that edit, so the dialog stays open and still counts as changed.
        QCOMPARE(f.closeCalls, 0);
        QVERIFY(f.panel->hasUnsavedChanges());
        QCOMPARE(f.panel->editor()->text(), big + QStringLiteral(" "));
    }

    // A large text lands where a small one would: opened or imported, the caret and the view are
    // at its start, and stay there once the work on it is done.
    void largeTextOpensAndImportsAtTheStart()
    {
        QString big = QStringLiteral("[");
        while (big.size() < kLargeText)
            big += QStringLiteral("{\"key\": \"value\", \"n\": 12345},");
        big += QStringLiteral("null]");
        const EntryPtr entry = savedEntry(QStringLiteral("Big"), big);
        QVERIFY(entry);
        Fixture f(entriesFile(), entry->id());
        CodeEditor *editor = f.panel->editor();
        // All three conditions are needed: a text still being filled in could have its caret and
        // scroll bar at 0 and move them later.
        const auto atStart = [editor] {
            return !editor->filling() && editor->textCursor().position() == 0 &&
                   editor->verticalScrollBar()->value() == 0;
        };
        QTRY_VERIFY(!f.panel->isBusy());
        QVERIFY(atStart());

        const QString file = m_home.filePath(QStringLiteral("big.json"));
        writeFile(file, big.toUtf8());
        // Moving to the end first means that the import itself has to bring the caret and the view
        // back to the start.
        editor->moveCursor(QTextCursor::End);
        f.panel->importPath(file);
        QTRY_VERIFY(!f.panel->isBusy());
        // A little extra time catches a caret or scroll change that would come only after the work
        // has ended.
        QTest::qWait(100);
        QVERIFY(atStart());
    }

    // A file too large for the editor's text field opens read-only, with the cost of editing
    // told: validated, previewed and saved as the editor's text would be, in one copy when it
    // is pretty already; "Edit" puts it into the editor.
    void largeFileOpensReadOnly()
    {
        QString big = QStringLiteral("[\n");
        QString minified = QStringLiteral("[");
        // Both texts hold the same document in two layouts. The loop measures the shorter one, so
        // both reach the limit for read-only opening.
        while (minified.size() < ReadOnlySource::kReadOnlyFrom) {
            big += QStringLiteral("  {\n    \"key\": \"value \\\"é\\\"\",\n    \"n\": 12345\n  },\n");
            minified += QStringLiteral("{\"key\":\"value \\\"é\\\"\",\"n\":12345},");
        }
        big += QStringLiteral("  null\n]");
        minified += QStringLiteral("null]");
        // Guards the test's own premise: sharing one copy is possible only if the file is already
        // exactly in pretty form.
        QCOMPARE(big, pretty(big.toUtf8().constData()));
        const QString file = m_home.filePath(QStringLiteral("huge.json"));
        writeFile(file, big.toUtf8());
        Fixture f(entriesFile());
        f.panel->importPath(file);
        QTRY_VERIFY(!f.panel->isBusy());
        auto *source = f.panel->findChild<ReadOnlySource *>();
        QVERIFY(source->isVisibleTo(f.panel));
        QVERIFY(!f.panel->editor()->isVisibleTo(f.panel));
        // The editor must stay empty, since filling it with this text is the cost that the
        // read-only view avoids.
        QVERIFY(f.panel->editor()->text().isEmpty());
        QCOMPARE(f.status(), QStringLiteral("Valid JSON"));
        QCOMPARE(*f.panel->output(), big);
        // One copy: the file's bytes are the source, both views' text and, once saved, the entry's.
        QVERIFY(source->text().isUtf8());
        // The pointers are compared below and not the texts, so an equal copy would fail the
        // check.
        const std::shared_ptr<const std::string> bytes = source->text().utf8();
        QTRY_VERIFY(source->view()->preparedText());
        QVERIFY(source->view()->preparedText()->utf8 == bytes);
        QVERIFY(f.panel->findChild<JsonSyntaxView *>()->preparedText()->utf8 == bytes);
        QVERIFY(f.panel->findChild<QLabel *>(QStringLiteral("readOnlySourceNote"))
                    ->text()
                    .contains(QStringLiteral("opens read-only")));
        QCOMPARE(f.name()->text(), QStringLiteral("huge"));
        f.panel->save();
        QTRY_COMPARE(f.state.entries().size(), std::size_t(1));
        QCOMPARE(f.state.entries().front()->rawJson(), big.toStdString());
        // Even the saved entry holds the same bytes, so saving pretty text does not print it anew.
        QVERIFY(f.state.entries().front()->sharedRawJson() == bytes);

        // Minified on one line: the preview is its pretty form; a fault is told with its place.
        writeFile(file, minified.toUtf8());
        f.panel->importPath(file);
        QTRY_VERIFY(!f.panel->isBusy());
        QCOMPARE(*f.panel->output(), big);
        // The last bracket is cut off and put back behind a comma, so the text ends in "null,]",
        // which is not valid JSON.
        writeFile(file, (minified.chopped(1) + QStringLiteral(",]")).toUtf8());
        f.panel->importPath(file);
        QTRY_VERIFY(!f.panel->isBusy());
        auto *context = f.panel->findChild<ErrorContextPanel *>();
        QVERIFY(context->isVisibleTo(f.panel));
        QVERIFY(!context->message().isEmpty());
        // A fault does not push the text into the editor; it stays read-only until "Edit" is
        // pressed.
        QVERIFY(source->isVisibleTo(f.panel));

        // "Edit": the text goes into the editor, and the read-only view lets it go.
        writeFile(file, big.toUtf8());
        f.panel->importPath(file);
        QTRY_VERIFY(!f.panel->isBusy());
        f.click(QStringLiteral("Edit"));
        // The text is put into the editor as a longer piece of work, so visibility and content are
        // checked after it has ended.
        QTRY_VERIFY(!f.panel->isBusy());
        QVERIFY(f.panel->editor()->isVisibleTo(f.panel));
        QVERIFY(!source->isVisibleTo(f.panel));
        QCOMPARE(f.panel->editor()->text(), big);
        // Once the editor holds the text, keeping the read-only one would mean two large copies.
        QVERIFY(source->text().isEmpty());
    }

    // A line over 100,000 characters offers "Format to edit", which lays the JSON out over many
    // lines as one undoable step.
    void longLineOffersFormatToEdit()
    {
        // The limit applies to a single line and not to the total: two lines of exactly 100,000
        // characters pass, while one of 100,001 does not.
        QVERIFY(!LongLineBar::hasLongLine(QString(100000, u'a') + u'\n' + QString(100000, u'b')));
        QVERIFY(LongLineBar::hasLongLine(QStringLiteral("a\n") + QString(100001, u'b')));

        Fixture f(entriesFile());
        QString line = QStringLiteral("[");
        // The loop goes on at exactly the limit too, so the line ends up longer than it.
        while (line.size() <= LongLineBar::kLongLine)
            line += QStringLiteral("{\"k\": 1},");
        line += QStringLiteral("null]");
        f.type(line);
        auto *format = f.panel->findChild<QPushButton *>(QStringLiteral("formatToEditButton"));
        QTRY_VERIFY(format->isVisibleTo(f.panel));
        format->click();
        QTRY_COMPARE(f.panel->editor()->text(), QString::fromStdString(quorvel::prettyPrintJson(line.toStdString())));
        QVERIFY(!format->isVisibleTo(f.panel));
        // A single undo restores the one long line, and with it the offer has to return.
        f.panel->editor()->undo();
        QCOMPARE(f.panel->editor()->text(), line);
        QTRY_VERIFY(format->isVisibleTo(f.panel));
    }

private:
    // Run 3, for example, gives "Quorvel3/quorvel_entries.json". The result stays the same within
    // one test, so savedEntry and the fixture share the file.
    QString entriesFile() const
    {
        return m_home.filePath(QStringLiteral("Quorvel%1/quorvel_entries.json").arg(m_run));
    }

    // Replaces what the path held before. The file is closed on return, so the bytes are there for
    // the panel to read.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Saves an entry through a state of its own, so the fixture's state loads it from the file.
    // Each entry is made a minute after the one before.
    EntryPtr savedEntry(const QString &name, const QString &json)
    {
        // Copied into the clock function, so this state keeps one fixed time although m_now has
        // already moved on for the next entry.
        const quorvel::Instant at = m_now;
        m_now += std::chrono::minutes{1};
        AppState state(entriesFile(), nullptr, [at] { return at; });
        // The QTRY macros return without a value and cannot be used in a function that returns an
        // entry, so the waits are written out and a timeout gives a null entry.
        if (!QTest::qWaitFor([&state] { return !state.isLoading(); }))
            return {};
        const EntryPtr entry =
            state.createEntry(name, QString::fromStdString(quorvel::prettyPrintJson(json.toStdString())));
        bool done = false;
        // The callback tells that the write has ended; its text argument is not looked at. Waiting
        // for it keeps the local state alive until the file can be read by the fixture.
        state.saveEntry(entry, nullptr, [&done](const QString &) { done = true; });
        if (!QTest::qWaitFor([&done] { return done; }))
            return {};
        return entry;
    }

    // Holds everything the tests write and is deleted together with the test object.
    QTemporaryDir m_home;
    int m_run = 0;
    // A fixed start makes creation times, and with them the order of entries, the same on each
    // run.
    quorvel::Instant m_now = testing_support::instantAt(2024, 5, 1);
};

// Creates the application object that widgets need and runs the slots. The include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestEntryEditorPanel)
#include "tst_entry_editor_panel.moc"
