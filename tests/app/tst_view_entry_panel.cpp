/*
 * Drives the entry viewer through its widgets: choosing a format, copying, exporting, switching to
 * the tree, editing and deleting. Some tests build a viewer on its own, while others open a main
 * screen and let the selection in the AppState decide what the right pane holds. init() makes a
 * new AppState on the same file path before each test, while the temporary folder and the fake
 * platform are shared by the whole run. Conversions and file writes may finish later, so tests
 * wait on isConverting() or isWriting() before they read such results.
 */
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>
#include <memory>

#include "app_state.h"
#include "app_test_support.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "fake_platform_services.h"
#include "shell/main_screen.h"
#include "textview/json_syntax_view.h"
#include "tree/json_tree_view.h"
#include "viewer/view_entry_content.h"
#include "viewer/view_entry_format_bar.h"
#include "viewer/view_entry_header.h"
#include "viewer/view_entry_panel.h"
#include "widgets/chip.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

using quorvel::EntryDateTime;
using quorvel::Instant;
using quorvel::JsonEntry;
using quorvel::Format;
using namespace std::chrono_literals;

namespace {

// 5 March 2024, 09:30 local time: every entry's update time, so dates read 5/3/2024.
const EntryDateTime kUpdated =
    EntryDateTime::localWall(std::chrono::local_days{std::chrono::year{2024} / 3 / 5} + 9h + 30min);

// Runs on across tests and is never reset, so no two entries made here share an id: the first gets
// "1", the next "2".
int g_nextId = 1;

// The entry is only built, not stored: a test that needs it in the list or in the file passes it
// to saveEntry() itself.
EntryPtr makeEntry(const std::string &name, const std::string &rawJson)
{
    return std::make_shared<JsonEntry>(std::to_string(g_nextId++), name, rawJson, kUpdated, kUpdated);
}

// Already in the two-space layout the viewer gives JSON, so output can be compared with this very
// string. Its two keys and two array elements also give the tree labels "$: {2}" and "tags: [2]".
const std::string kObject = "{\n  \"name\": \"Ada\",\n  \"tags\": [\n    true,\n    null\n  ]\n}";
// An array at the root converts to YAML and JSON but is refused by TOML and Properties, which
// gives tests a way to cause a conversion error.
const std::string kArray = "[\n  1,\n  2\n]";

} // namespace

// Qt Test calls initTestCase() once, then init() and cleanup() around each test, and around each
// row where a test has a _data() partner. Panels and screens local to a test are destroyed when it
// returns, before cleanup() drops the state they were built on.
class TestViewEntryPanel : public QObject {
    Q_OBJECT

private:
    // Only entries.json is removed between tests. person.xml, ann.json and blocker stay until the
    // run ends, so a new test should choose a file name of its own.
    QTemporaryDir m_dir;
    // Plays the save dialog: fileToSave is the answer it gives, saveCalls and lastSuggestedName
    // record what the panel asked. The answer and the count would leak into the next test if
    // init() did not reset them.
    FakePlatformServices m_platform;
    std::unique_ptr<AppState> m_state;

    // Built from whatever m_state points to at the moment of the call, which must not be null.
    // After m_state is replaced, call it again rather than keep an earlier result.
    AppContext app()
    {
        return {*m_state, m_platform};
    }

    // A viewer on its own, with short confirmations and everything converted at once.
    std::unique_ptr<ViewEntryPanel> viewer(const EntryPtr &entry, ViewEntryOptions options = quickOptions())
    {
        // No parent widget is passed, so the returned pointer alone owns the panel.
        auto panel = std::make_unique<ViewEntryPanel>(app(), entry, nullptr, std::move(options));
        panel->resize(900, 600);
        // Needed for the isVisible() checks: a child widget does not count as visible while its
        // window is hidden.
        panel->show();
        return panel;
    }

    // Changes only the confirmation time. Tests set the clock or the background limit on the copy
    // they get back.
    static ViewEntryOptions quickOptions()
    {
        ViewEntryOptions options;
        // Long enough for a check straight after the click to see "Copied!" or "Saved!", and short
        // enough for QTRY_COMPARE to see the old text return.
        options.confirmationMs = 30;
        return options;
    }

    // A disabled button ignores the mouse, so the check comes first and reports that case instead
    // of letting the click vanish. A failed QVERIFY returns only from this helper; the calling
    // test is marked as failed but carries on.
    static void click(QAbstractButton *button)
    {
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Waits until the entries file holds what the state has.
    void waitForWrites()
    {
        // QTRY_VERIFY runs the event loop while it polls, so a write whose end is reported through
        // queued events can be seen to finish.
        QTRY_VERIFY(!m_state->isWriting());
    }

private slots:
    void initTestCase()
    {
        // Runs before the first init(), so the test set-up is in place before any AppState exists.
        testing_support::setUpProgramTest(m_dir);
        m_platform.documents = m_dir.path();
    }

    void init()
    {
        // Must come before the AppState is made, which loads this path: leftover entries would
        // upset counts such as the two that deleteAsksFirst() expects.
        QFile::remove(m_dir.filePath(QStringLiteral("entries.json")));
        m_state = std::make_unique<AppState>(m_dir.filePath(QStringLiteral("entries.json")));
        QTRY_VERIFY(!m_state->isLoading());
        // With no file set, the fake dialog answers as if the user had cancelled.
        m_platform.fileToSave.reset();
        m_platform.saveCalls = 0;
    }

    void cleanup()
    {
        if (SnackBar *bar = SnackBar::current(qApp->activeWindow()))
            bar->dismiss();
        // Dropped here and not left to the next init(), so the state is gone before init() removes
        // its file.
        m_state.reset();
    }

    void freshViewerShowsHighlightedJson()
    {
        const auto panel = viewer(makeEntry("Person", kObject));
        QCOMPARE(panel->format(), Format::json);
        // Covers the unchecked chips as well: exactly the JSON one may be checked.
        for (const Format format : quorvel::kAllFormats)
            QCOMPARE(panel->formatBar()->chip(format)->isChecked(), format == Format::json);
        QVERIFY(qobject_cast<JsonSyntaxView *>(panel->content()->outputView()));
        QCOMPARE(panel->content()->outputText(), QString::fromStdString(kObject));
        QVERIFY(panel->formatBar()->copyButton()->isEnabled());
        QVERIFY(panel->formatBar()->exportButton()->isEnabled());
        QCOMPARE(panel->header()->name(), QStringLiteral("Person"));
    }

    // Every row starts from a failed TOML conversion, so a success must also enable the buttons
    // that the failure disabled.
    void arrayEntryInEachFormat_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("output");
        // An empty error column means the conversion must succeed; only then is the output column
        // compared.
        QTest::newRow("toml") << Format::toml << "FormatException: Root must be an object for TOML format"
                              << QString();
        QTest::newRow("properties") << Format::properties
                                    << "FormatException: Root must be an object for Properties format" << QString();
        QTest::newRow("yaml") << Format::yaml << QString() << "- 1\n- 2";
        QTest::newRow("json") << Format::json << QString() << QString::fromStdString(kArray);
    }
    void arrayEntryInEachFormat()
    {
        QFETCH(Format, format);
        QFETCH(QString, error);
        QFETCH(QString, output);
        const auto panel = viewer(makeEntry("List", kArray));
        ViewEntryFormatBar *bar = panel->formatBar();
        click(bar->chip(Format::toml));
        QVERIFY(!bar->copyButton()->isEnabled());
        QVERIFY(!bar->exportButton()->isEnabled());

        // In the "toml" row this is a second click on the chip already chosen: it must stay
        // checked and the error must stay on screen.
        QTest::mouseClick(bar->chip(format), Qt::LeftButton);
        QCOMPARE(panel->format(), format);
        QVERIFY(bar->chip(format)->isChecked());
        if (!error.isEmpty()) {
            QVERIFY(panel->content()->isShowingError());
            QCOMPARE(panel->content()->errorText(), error);
            // output() and error() exclude each other: a failure leaves no output, a success
            // leaves no error.
            QVERIFY(!panel->output());
        } else {
            QCOMPARE(panel->content()->outputText(), output);
            QVERIFY(!panel->error());
        }
        QCOMPARE(bar->copyButton()->isEnabled(), error.isEmpty());
        QCOMPARE(bar->exportButton()->isEnabled(), error.isEmpty());
    }

    void headerDate_data()
    {
        QTest::addColumn<qint64>("secondsSinceUpdate");
        QTest::addColumn<QString>("text");
        QTest::newRow("30 s") << qint64(30) << "Updated 0m ago";
        // 59 * 60 + 59 is 3599 seconds, one short of an hour. Minutes are cut off, not rounded, so
        // this is 59m and not 60m or 1h.
        QTest::newRow("59 min") << qint64(59 * 60 + 59) << "Updated 59m ago";
        QTest::newRow("3 h") << qint64(3 * 3600 + 5) << "Updated 3h ago";
        // No "days ago" step here: from a day on the date shows.
        QTest::newRow("25 h") << qint64(25 * 3600) << "Updated 5/3/2024";
        QTest::newRow("8 days") << qint64(8 * 86400) << "Updated 5/3/2024";
        QTest::newRow("5 min ahead") << qint64(-5 * 60) << "Updated -5m ago";
        // -7201 seconds is just over two hours ahead. Division cuts towards zero and gives -2h,
        // where rounding down would give -3h.
        QTest::newRow("2 h ahead") << qint64(-2 * 3600 - 1) << "Updated -2h ago";
        // The limit of one day holds in both directions, so three days ahead shows the date as
        // well.
        QTest::newRow("3 days ahead") << qint64(-3 * 86400) << "Updated 5/3/2024";
    }
    void headerDate()
    {
        QFETCH(qint64, secondsSinceUpdate);
        QFETCH(QString, text);
        ViewEntryOptions options = quickOptions();
        const Instant now = kUpdated.instant() + std::chrono::seconds(secondsSinceUpdate);
        // The clock is frozen at the update time plus the row's seconds, so the text does not
        // depend on when the test runs.
        options.clock = [now] { return now; };
        const auto panel = viewer(makeEntry("Dated", kObject), options);
        QCOMPARE(panel->header()->updatedText(), text);
    }

    void copyConfirmsForAWhile()
    {
        const auto panel = viewer(makeEntry("Person", kObject));
        QPushButton *copy = panel->formatBar()->copyButton();
        // Leaves the starting format first, so the clipboard check proves that Copy takes the
        // output of the chosen format and not the entry's JSON.
        click(panel->formatBar()->chip(Format::yaml));
        click(copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), *panel->output());
        QCOMPARE(copy->text(), QStringLiteral("Copied!"));
        QTRY_COMPARE(copy->text(), QStringLiteral("Copy"));
    }

    void exportCancelledChangesNothing()
    {
        const auto panel = viewer(makeEntry("a/b: c?", kObject));
        click(panel->formatBar()->chip(Format::toml));
        click(panel->formatBar()->exportButton());
        QCOMPARE(m_platform.saveCalls, 1);
        // The characters "/", ":" and "?" each become "_" while spaces stay, so "a/b: c?" turns
        // into "a_b_ c_", and the chosen format adds ".toml".
        QCOMPARE(m_platform.lastSuggestedName, QStringLiteral("a_b_ c_.toml"));
        QCOMPARE(panel->formatBar()->exportButton()->text(), QStringLiteral("Export"));
        QVERIFY(!panel->isSaved());
        QVERIFY(!SnackBar::current(panel.get()));
    }

    void exportWritesAndConfirms()
    {
        const auto panel = viewer(makeEntry("Person", kObject));
        click(panel->formatBar()->chip(Format::xml));
        const QString path = m_dir.filePath(QStringLiteral("person.xml"));
        // The name already ends in the format's extension, so the file is written under exactly
        // this path.
        m_platform.fileToSave = path;
        QPushButton *exportButton = panel->formatBar()->exportButton();
        click(exportButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), *panel->output());
        QCOMPARE(exportButton->text(), QStringLiteral("Saved!"));
        QTRY_COMPARE(exportButton->text(), QStringLiteral("Export"));
    }

    // The extension is added after the save dialog checked the name: an existing file of the final
    // name is replaced only after "Replace".
    void exportAsksBeforeReplacingAFileTheDialogDidNotCheck()
    {
        const auto panel = viewer(makeEntry("Person", kObject));
        const QString path = m_dir.filePath(QStringLiteral("ann.json"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Chosen without an extension: the panel makes it ann.json, the file that already exists,
        // while the dialog only ever saw "ann".
        m_platform.fileToSave = m_dir.filePath(QStringLiteral("ann"));

        // The order matters: "Cancel" must leave "old" in the file, which could no longer be
        // checked once "Replace" had overwritten it.
        for (const QString &answer : {QStringLiteral("Cancel"), QStringLiteral("Replace")}) {
            click(panel->formatBar()->exportButton());
            OverlayDialog *question = OverlayDialog::topmost(panel.get());
            QVERIFY(question);
            QCOMPARE(question->content()->objectName(), QStringLiteral("replaceFileDialog"));
            QCOMPARE(question->content()->findChild<QLabel *>(QStringLiteral("dialogBody"))->text(),
                     QStringLiteral("ann.json already exists. Replace it?"));
            // While the question is open nothing has been written, so the button must not confirm
            // yet.
            QCOMPARE(panel->formatBar()->exportButton()->text(), QStringLiteral("Export"));
            question->content()->findChild<QPushButton *>(answer)->click();
            // Waits for the question to go, or the next round could find this one instead of its
            // own.
            QTRY_VERIFY(!OverlayDialog::topmost(panel.get()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()),
                     answer == QStringLiteral("Cancel") ? QStringLiteral("old") : *panel->output());
        }
        QCOMPARE(panel->formatBar()->exportButton()->text(), QStringLiteral("Saved!"));
    }

    // A file that cannot be written is told in red instead of passing in silence.
    void failedExportShowsTheReason()
    {
        const auto panel = viewer(makeEntry("Person", kObject));
        // The folder does not exist, so opening the file for writing fails.
        m_platform.fileToSave = m_dir.filePath(QStringLiteral("missing-folder/person.json"));
        click(panel->formatBar()->exportButton());
        SnackBar *bar = SnackBar::current(panel.get());
        QVERIFY(bar);
        QCOMPARE(bar->kind(), SnackKind::error);
        QVERIFY2(bar->text().contains(QStringLiteral("person.json")), qPrintable(bar->text()));
        QCOMPARE(panel->formatBar()->exportButton()->text(), QStringLiteral("Export"));
    }

    // Large entries convert off the user-interface thread; when chips are switched while a
    // conversion runs, only the last choice reaches the screen.
    void backgroundConversionShowsTheLatestChoice()
    {
        ViewEntryOptions options = quickOptions();
        // With a limit of zero even this small entry counts as large and takes the background
        // path.
        options.backgroundFromBytes = 0;
        const auto panel = viewer(makeEntry("Person", kObject), options);
        // Checked before the event loop runs again, so the result cannot have reached the panel
        // yet.
        QVERIFY(panel->isConverting());
        QVERIFY(panel->content()->isShowingProgress());
        QVERIFY(!panel->formatBar()->copyButton()->isEnabled());
        QTRY_VERIFY(!panel->isConverting());

        // Created after the first conversion has ended, so that only signals from the three
        // choices below are counted.
        QSignalSpy converted(panel.get(), &ViewEntryPanel::converted);
        panel->chooseFormat(Format::yaml);
        panel->chooseFormat(Format::toml);
        panel->chooseFormat(Format::xml);
        // Lets every worker finish, so results of the replaced choices are already under way when
        // the count is taken.
        QThreadPool::globalInstance()->waitForDone();
        QTRY_VERIFY(!panel->isConverting());
        // Delivers what is still queued; a late YAML or TOML result would show up here as a second
        // signal or a wrong format.
        QCoreApplication::processEvents();
        // Three choices, one signal: the results for YAML and TOML are dropped without being
        // announced.
        QCOMPARE(converted.count(), 1);
        QCOMPARE(panel->format(), Format::xml);
        QVERIFY(panel->formatBar()->chip(Format::xml)->isChecked());
        QVERIFY(panel->output()->startsWith(QStringLiteral("<?xml")));
        QCOMPARE(panel->content()->outputText(), *panel->output());
    }

    // "Tree" shows a JSON entry as a tree, built off the user-interface thread when large; the
    // switch is there for JSON only and the choice survives a trip through another format.
    void treeAndTextSwitchForJson()
    {
        ViewEntryOptions options = quickOptions();
        options.backgroundFromBytes = 0;
        const auto panel = viewer(makeEntry("Person", kObject), options);
        QTRY_VERIFY(!panel->isConverting());
        ViewEntryFormatBar *bar = panel->formatBar();
        QVERIFY(bar->treeChip()->isVisible());
        QVERIFY(bar->textChip()->isChecked());

        click(bar->treeChip());
        QVERIFY(bar->treeChip()->isChecked());
        // The tree is built in the background too, so it appears some time after its chip is
        // checked.
        QTRY_VERIFY(panel->content()->isShowingTree());
        JsonTreeView *tree = panel->content()->treeView();
        QCOMPARE(panel->content()->outputView(), tree);
        const QModelIndex root = tree->model()->index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("$: {2}"));
        // Children keep the order of the JSON text: row 0 is "name", row 1 is "tags" with its two
        // elements.
        QCOMPARE(tree->model()->index(1, 0, root).data().toString(), QStringLiteral("tags: [2]"));
        QVERIFY(bar->copyButton()->isEnabled()); // Copy still copies the JSON text

        panel->chooseFormat(Format::yaml);
        QTRY_VERIFY(!panel->isConverting());
        QVERIFY(!bar->treeChip()->isVisible());
        QVERIFY(!panel->content()->isShowingTree());
        QVERIFY(panel->output().has_value());

        panel->chooseFormat(Format::json);
        QTRY_VERIFY(panel->content()->isShowingTree());
        // The text is converted beside the tree; until it is there, "Text" shows progress.
        QTRY_VERIFY(!panel->isConverting());
        click(bar->textChip());
        QVERIFY(qobject_cast<JsonSyntaxView *>(panel->content()->outputView()));
        QCOMPARE(panel->content()->outputText(), QString::fromStdString(kObject));
    }

    void largeEntryConvertsInTheBackground()
    {
        std::string big = "[";
        // Each object takes about 40 bytes, so the text comes to roughly 1.6 million bytes.
        for (int i = 0; i < 40000; ++i)
            big += (i ? ",{\"index\":" : "{\"index\":") + std::to_string(i) + ",\"text\":\"some words here\"}";
        big += "]";
        // Guards the test itself: if the default limit rises above this size, the failure shows
        // here and not as a puzzling one below.
        QVERIFY(qsizetype(big.size()) > ViewEntryOptions{}.backgroundFromBytes);
        // Built directly and not through viewer(), so the default options apply and with them the
        // real background limit.
        const auto panel = std::make_unique<ViewEntryPanel>(app(), makeEntry("Big", big));
        QVERIFY(panel->isConverting());
        // The usual wait of five seconds may be too short for this much text on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isConverting(), 30000);
        QVERIFY(panel->output()->startsWith(QStringLiteral("[\n  {\n    \"index\": 0,")));
    }

    // The right pane keeps one viewer per entry: another entry gets a fresh viewer showing JSON;
    // the same entry after a save keeps its viewer and its format and shows the new content.
    void rightPaneKeepsOneViewerPerEntry()
    {
        MainScreen screen(app());
        screen.resize(1200, 780);
        screen.show();
        const EntryPtr a = makeEntry("Alpha", kObject);
        const EntryPtr b = makeEntry("Beta", kArray);
        m_state->saveEntry(a);
        m_state->saveEntry(b);
        waitForWrites();

        m_state->selectEntry(a);
        // A QPointer turns null when its widget is destroyed, which is how the test sees below
        // that the old viewer has gone.
        QPointer<ViewEntryPanel> first = qobject_cast<ViewEntryPanel *>(screen.rightPanel());
        QVERIFY(first);
        first->chooseFormat(Format::yaml);

        m_state->selectEntry(b);
        auto *second = qobject_cast<ViewEntryPanel *>(screen.rightPanel());
        QVERIFY(second && second->entry() == b);
        QCOMPARE(second->format(), Format::json);

        m_state->selectEntry(a);
        // Waited for, as the replaced viewer may be deleted only when the event loop runs again.
        QTRY_VERIFY(!first); // the earlier viewer of a is gone
        QPointer<ViewEntryPanel> third = qobject_cast<ViewEntryPanel *>(screen.rightPanel());
        // The YAML choice made in the first viewer is not remembered with the entry.
        QCOMPARE(third->format(), Format::json);
        third->chooseFormat(Format::yaml);

        // Selecting the same entry again, and saving it edited, keep the viewer.
        m_state->selectEntry(a);
        QCOMPARE(screen.rightPanel(), third.data());
        // The shared entry is changed in place; the viewer picks up the new name and content once
        // it is saved.
        a->setName("Alpha 2");
        a->setRawJson("{\n  \"name\": \"Grace\"\n}");
        m_state->saveEntry(a);
        waitForWrites();
        QCOMPARE(screen.rightPanel(), third.data());
        QCOMPARE(third->format(), Format::yaml);
        QCOMPARE(third->header()->name(), QStringLiteral("Alpha 2"));
        QCOMPARE(third->content()->outputText(), QStringLiteral("name: Grace"));
    }
    // Editing the shown entry changes it in place; the viewer stays, keeps its format and shows
    // the new name and content when the dialog has closed.
    void editRoundTripKeepsTheChosenFormat()
    {
        MainScreen screen(app());
        screen.resize(1200, 780);
        screen.show();
        const EntryPtr entry = makeEntry("Person", kObject);
        m_state->saveEntry(entry);
        waitForWrites();
        // Saving a new entry also selects it, so its viewer is here without a call to
        // selectEntry().
        QPointer<ViewEntryPanel> viewer = qobject_cast<ViewEntryPanel *>(screen.rightPanel());
        QVERIFY(viewer);
        click(viewer->formatBar()->chip(Format::yaml));
        // A copy taken before the edit, to prove below that saving updates this entry and does not
        // create another.
        const std::string id = entry->id();

        click(viewer->header()->editButton());
        OverlayDialog *dialog = viewer->editDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->cardGeometry().size(), ViewEntryPanel::kEditDialogSize);
        // A click outside the dialog leaves it open.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        QVERIFY(viewer->editDialog() && viewer->editDialog()->isVisible());

        auto *editor = qobject_cast<EntryEditorPanel *>(dialog->content());
        QVERIFY(editor);
        editor->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Person 2"));
        editor->editor()->setPlainText(QStringLiteral("{\"name\": \"Grace\", \"year\": 1906}"));
        click(editor->findChild<QPushButton *>(QStringLiteral("saveButton")));
        // The dialog closes by itself after a successful save.
        QTRY_VERIFY(!viewer->editDialog());
        waitForWrites();

        QCOMPARE(screen.rightPanel(), viewer.data());
        QCOMPARE(entry->id(), id);
        QCOMPARE(viewer->header()->name(), QStringLiteral("Person 2"));
        QCOMPARE(viewer->format(), Format::yaml);
        QVERIFY(viewer->formatBar()->chip(Format::yaml)->isChecked());
        QCOMPARE(viewer->content()->outputText(), QStringLiteral("name: Grace\nyear: 1906"));
    }

    // When the entries file cannot be written no change notification comes, and the edit dialog
    // stays open; once it is closed the viewer still shows what the entry now holds.
    void editWithAFailedWriteShowsTheEntryAsItIs()
    {
        // An ordinary file stands where the path below needs a folder, so the entries file under
        // it can be neither created nor written.
        QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Replaces the state from init() before the viewer is built, so that app() hands the
        // viewer this one.
        m_state = std::make_unique<AppState>(m_dir.filePath(QStringLiteral("blocker/entries.json")));
        QTRY_VERIFY(!m_state->isLoading());
        const auto panel = viewer(makeEntry("Person", kObject));
        click(panel->header()->editButton());
        auto *editor = qobject_cast<EntryEditorPanel *>(panel->editDialog()->content());
        editor->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Renamed"));
        editor->editor()->setPlainText(QStringLiteral("{\"a\": 1}"));
        // Must be connected before Save is clicked, or the failure could be missed.
        QSignalSpy failed(m_state.get(), &AppState::writeFailed);
        click(editor->findChild<QPushButton *>(QStringLiteral("saveButton")));
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(panel->editDialog());
        // The entry already holds the new name, but the header still shows the old one until the
        // dialog closes.
        QCOMPARE(panel->header()->name(), QStringLiteral("Person"));

        // Closing the dialog makes the viewer read the entry again, without any notification from
        // the state.
        panel->editDialog()->closeDialog();
        QCOMPARE(panel->header()->name(), QStringLiteral("Renamed"));
        QCOMPARE(panel->content()->outputText(), QStringLiteral("{\n  \"a\": 1\n}"));
    }

    void deleteAsksFirst()
    {
        MainScreen screen(app());
        screen.resize(1200, 780);
        screen.show();
        const EntryPtr kept = makeEntry("Kept", kArray);
        const EntryPtr config = makeEntry("Config", kObject);
        m_state->saveEntry(kept);
        m_state->saveEntry(config);
        waitForWrites();
        auto *viewer = qobject_cast<ViewEntryPanel *>(screen.rightPanel());
        // The entry saved last is the selected one, so the viewer shows "Config" and not "Kept".
        QCOMPARE(viewer->entry(), config);

        // Cancel leaves everything as it was.
        click(viewer->header()->deleteButton());
        OverlayDialog *dialog = OverlayDialog::topmost(&screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->content()->findChild<QLabel *>(QStringLiteral("dialogBody"))->text(),
                 QStringLiteral("Delete \"Config\"?"));
        click(dialog->content()->findChild<QPushButton *>(QStringLiteral("Cancel")));
        // The first question must be gone before the second is opened, or topmost() could return
        // the old one.
        QTRY_VERIFY(!OverlayDialog::topmost(&screen));
        QCOMPARE(m_state->entries().size(), std::size_t(2));

        click(viewer->header()->deleteButton());
        // Looked up again because the second click opens a new dialog; the earlier pointer belongs
        // to the one that was cancelled.
        dialog = OverlayDialog::topmost(&screen);
        click(dialog->content()->findChild<QPushButton *>(QStringLiteral("Delete")));
        waitForWrites();
        QCOMPARE(m_state->entries().size(), std::size_t(1));
        // Read from the screen afresh, as the pane has moved on to the remaining entry and the old
        // viewer pointer must no longer be used.
        auto *next = qobject_cast<ViewEntryPanel *>(screen.rightPanel());
        QVERIFY(next && next->entry() == kept);
    }
};

QTEST_MAIN(TestViewEntryPanel)
#include "tst_view_entry_panel.moc"
