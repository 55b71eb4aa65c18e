/*
 * Exercises the comparison of two documents from choosing the other side to the patch that comes
 * out. A chooser yields a CompareSide from a saved entry, a file or the clipboard; the compare
 * view turns two sides into a list of differences, marked lines in two text views and a JSON
 * patch. Each test gets a new AppState and window from init(), while the temporary directory and
 * the fake platform services last for the whole run. Comparisons may finish later, so results are
 * read once isComparing() is false or compared has been emitted.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app_state.h"
#include "app_test_support.h"
#include "compare/compare_chooser.h"
#include "compare/compare_result.h"
#include "compare/compare_view.h"
#include "compare/diff_text_view.h"
#include "core/diff/data_equality.h"
#include "core/diff/json_patch.h"
#include "core/json/json_reader.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "fake_platform_services.h"
#include "viewer/view_entry_header.h"
#include "viewer/view_entry_panel.h"
#include "widgets/copy_button.h"
#include "widgets/overlay_dialog.h"

namespace {

// Three differences: /age changed, /tags/2 added, /old removed.
const std::string kBefore = R"({"name": "Ada", "age": 36, "tags": ["x", "y"], "old": true})";
const std::string kAfter = R"({"name": "Ada", "age": 37, "tags": ["x", "y", "z"]})";

// Makes a copy of its own, so a side does not depend on the lifetime of the string it was built
// from.
std::shared_ptr<const std::string> shared(const std::string &text)
{
    return std::make_shared<const std::string>(text);
}

CompareSide side(const QString &label, const std::string &text,
                 std::optional<quorvel::Format> format = quorvel::Format::json)
{
    return {label, shared(text), format};
}

// Gives the numbers from `from` up to but not including `to`, with strings put in before the
// number insertAt. arrayText(0, 3, 1, 2) gives [0,"new0","new1",1,2]. The default -1 matches no
// number in a range that starts at 0, and an insertAt equal to `to` is never reached.
std::string arrayText(int from, int to, int insertAt = -1, int inserted = 0)
{
    std::string text = "[";
    for (int i = from; i < to; ++i) {
        if (i == insertAt)
            for (int k = 0; k < inserted; ++k)
                text += "\"new" + std::to_string(k) + "\",";
        // The last number gets no comma. The inserted strings can each end in one, because a
        // number always follows them.
        text += std::to_string(i) + (i + 1 < to ? "," : "");
    }
    return text + "]";
}

} // namespace

class TestCompareView : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlatformServices m_platform;
    // Declared before the window, so that it is destroyed after it even if cleanup() did not get
    // that far.
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QWidget> m_window;

    // Dereferences m_state, so it may be called only between init() and cleanup().
    AppContext app()
    {
        return {*m_state, m_platform};
    }

    // Shortens the time a button shows its confirmation to 30 ms, so a test can wait for the
    // normal label to return.
    static CompareOptions quick()
    {
        CompareOptions options;
        options.confirmationMs = 30;
        return options;
    }

    // A compare view in a window, its comparison done.
    CompareView *open(CompareSide left, CompareSide right, CompareMode mode = CompareMode::data,
                      CompareOptions options = quick())
    {
        auto *view = CompareView::openDialog(m_window.get(), app(), std::move(left), std::move(right), mode, options);
        // QTRY_VERIFY contains a plain return, which does not compile in a function that returns a
        // pointer, so it is wrapped in a lambda. A timeout is recorded as a failure, but the view
        // is still returned and the caller goes on.
        [&] { QTRY_VERIFY(!view->isComparing()); }();
        return view;
    }

    // Gives null both when no dialog is open and when the top one holds another type of content,
    // so callers check the result before using it.
    template <typename T>
    T *topmost()
    {
        OverlayDialog *dialog = OverlayDialog::topmost(m_window.get());
        return dialog ? qobject_cast<T *>(dialog->content()) : nullptr;
    }

private slots:
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_dir);
        m_platform.documents = m_dir.path();
    }

    void init()
    {
        // Removes what the previous test saved; the directory is shared, and the new state would
        // otherwise load those entries.
        QFile::remove(m_dir.filePath(QStringLiteral("entries.json")));
        m_state = std::make_unique<AppState>(m_dir.filePath(QStringLiteral("entries.json")));
        // Loading goes on after the constructor, so a test that saved an entry earlier could meet
        // a state that is not ready.
        QTRY_VERIFY(!m_state->isLoading());
        m_window = std::make_unique<QWidget>();
        m_window->resize(1200, 780);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The order matters: the widgets go first because they work on the state, then a pending write
    // is given time to finish, and only then is the state destroyed.
    void cleanup()
    {
        m_window.reset();
        QTRY_VERIFY(!m_state->isWriting());
        m_state.reset();
    }

    // From the viewer: "Compare…", the other entry from the list, then the differences on both
    // sides, F7 and Shift+F7 through them, and the patch that turns one into the other.
    void comparesTwoSavedEntries()
    {
        const auto when = testing_support::instantAt(2024, 3, 5);
        EntryPtr before = testing_support::makeEntry("Before", kBefore, when);
        EntryPtr after = testing_support::makeEntry("After", kAfter, when + std::chrono::minutes(1));
        m_state->saveEntry(before);
        m_state->saveEntry(after);
        // The window owns the panel, so cleanup() deletes it together with the dialogs opened over
        // it.
        auto *panel = new ViewEntryPanel(app(), before, m_window.get());
        panel->resize(m_window->size());
        panel->show();

        QPushButton *compare = panel->header()->compareButton();
        QVERIFY(!compare->toolTip().isEmpty() && !compare->accessibleName().isEmpty());
        QTest::mouseClick(compare, Qt::LeftButton);
        auto *chooser = topmost<CompareChooser>();
        QVERIFY(chooser);
        QCOMPARE(chooser->entryList()->count(), 1); // not the entry itself
        QCOMPARE(chooser->entryList()->item(0)->text(), QStringLiteral("After"));
        QTest::keyClick(chooser->entryList(), Qt::Key_Return);

        // Choosing an entry replaces the chooser by the comparison, so the same lookup now finds
        // another type of content.
        auto *view = topmost<CompareView>();
        QVERIFY(view);
        QTRY_VERIFY(!view->isComparing());
        QCOMPARE(view->countText(), QStringLiteral("3 differences"));
        QCOMPARE(view->differenceList()->model()->rowCount(), 3);

        // Lines of the pretty texts: "age" is line 2 on both sides; "z" is B's line 6, and
        // belongs above A's line 6 (the closing bracket); "old" is A's line 7 and belongs above
        // B's last line.
        DiffTextView *left = view->leftView();
        DiffTextView *right = view->rightView();
        // Lines count from 0: the opening brace is 0, "name" 1 and "age" 2. A mark holds two
        // parts: the background says what happened to a line present on this side, the bar shows
        // where lines of the other side are absent here.
        QCOMPARE(backgroundOf(left->markOf(2)), LineMark::changed);
        QCOMPARE(backgroundOf(right->markOf(2)), LineMark::changed);
        QCOMPARE(backgroundOf(right->markOf(6)), LineMark::added);
        QCOMPARE(barOf(left->markOf(6)), LineMark::added);
        QCOMPARE(backgroundOf(left->markOf(7)), LineMark::removed);
        QCOMPARE(barOf(right->markOf(8)), LineMark::removed);
        // "name" is equal on both sides, so neither part of its mark is set.
        QCOMPARE(left->markOf(1), std::uint8_t(0));

        // No difference is current at first, so the first F7 goes to number 0 instead of skipping
        // it.
        QCOMPARE(view->currentDifference(), -1);
        QTest::keyClick(left, Qt::Key_F7);
        QCOMPARE(view->currentDifference(), 0);
        QCOMPARE(left->selectedText(), QStringLiteral("\"age\": 36,"));
        QCOMPARE(right->selectedText(), QStringLiteral("\"age\": 37,"));
        // The list and the position label have to follow the keys. The label counts from 1, so
        // index 0 reads "1 of 3".
        QCOMPARE(view->differenceList()->currentIndex().row(), 0);
        QCOMPARE(view->findChild<QLabel *>(QStringLiteral("differencePosition"))->text(), QStringLiteral("1 of 3"));
        QTest::keyClick(left, Qt::Key_F7);
        QCOMPARE(view->currentDifference(), 1);
        QCOMPARE(right->selectedText(), QStringLiteral("\"z\""));
        QTest::keyClick(left, Qt::Key_F7, Qt::ShiftModifier);
        QCOMPARE(view->currentDifference(), 0);
        QTest::keyClick(left, Qt::Key_F7, Qt::ShiftModifier); // round to the last
        QCOMPARE(view->currentDifference(), 2);
        QCOMPARE(left->selectedText(), QStringLiteral("\"old\": true"));

        // Choosing a row of the list shows it.
        view->differenceList()->setCurrentIndex(view->differenceList()->model()->index(1, 0));
        // The link works both ways: the keys move the row in the list, and the row moves the
        // current difference.
        QCOMPARE(view->currentDifference(), 1);

        // Emptied first, so that text left by an earlier test cannot be taken for the copied
        // patch.
        QApplication::clipboard()->clear();
        QTest::mouseClick(view->copyPatchButton(), Qt::LeftButton);
        QTRY_VERIFY(view->copyPatchButton()->isCopied());
        // Judges the patch by its effect, not its wording: applied to the first document it has to
        // give the data of the second. Another sequence of operations with the same result would
        // pass too.
        quorvel::JsonValue patched = quorvel::parseJson(kBefore);
        quorvel::diff::applyPatch(patched, quorvel::diff::readJsonPatch(QApplication::clipboard()->text().toStdString()));
        QVERIFY(quorvel::diff::sameData(patched, quorvel::parseJson(kAfter)));
    }

    // A file in another format, with the members in another order: the same data.
    void sameDataFromAYamlFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("same.yaml"));
        testing_support::writeFile(path, "tags: [x, y]\nold: true\nage: 36\nname: Ada\n");
        // The fake services answer the file dialog with this path, so chooseFile() runs without a
        // user.
        m_platform.fileToOpen = path;
        EntryPtr before = testing_support::makeEntry("Before", kBefore, testing_support::instantAt(2024, 3, 5));
        // The chooser hands its choice to the callback before chooseFile() returns, so the side
        // can be checked without waiting.
        CompareSide chosen;
        CompareChooser chooser(app(), before, [&chosen](CompareSide side) { chosen = std::move(side); });
        chooser.chooseFile();
        QCOMPARE(chosen.label, QStringLiteral("same.yaml"));
        QVERIFY(chosen.format == quorvel::Format::yaml);

        CompareView *view = open(side(QStringLiteral("Before"), kBefore), chosen);
        QCOMPARE(view->countText(), QStringLiteral("No differences"));
        QVERIFY(!view->nextButton()->isEnabled());
        QVERIFY(!view->previousButton()->isEnabled());
        // Equal data gives an empty patch, not a missing one, so the result can still be read as a
        // JSON Patch document.
        QCOMPARE(view->result()->patch, QStringLiteral("[]"));
    }

    // JSON Lines are compared as the array of their documents; a faulty line is told in the chooser.
    void jsonLinesFileIsComparedAsItsArray()
    {
        const QString path = m_dir.filePath(QStringLiteral("events.jsonl"));
        // The blank line between the two documents is skipped and gives no element, so the
        // expected array has two members.
        testing_support::writeFile(path, "{\"id\": 1}\n\n{\"id\": 2}\n");
        m_platform.fileToOpen = path;
        EntryPtr before = testing_support::makeEntry("Before", "[{\"id\": 1}, {\"id\": 3}]",
                                                     testing_support::instantAt(2024, 3, 5));
        CompareSide chosen;
        CompareChooser chooser(app(), before, [&chosen](CompareSide side) { chosen = std::move(side); });
        chooser.chooseFile();
        QCOMPARE(chosen.label, QStringLiteral("events.jsonl"));
        QVERIFY(chosen.text);
        // The chosen text parses as JSON, so the lines were already joined into an array by the
        // chooser and the view needs no knowledge of JSON Lines.
        QVERIFY(quorvel::diff::sameData(quorvel::parseJson(*chosen.text), quorvel::parseJson(R"([{"id": 1}, {"id": 2}])")));

        testing_support::writeFile(path, "{\"id\": 1}\n{\"id\" 2}\n");
        CompareSide none;
        CompareChooser refusing(app(), before, [&none](CompareSide side) { none = std::move(side); });
        refusing.chooseFile();
        // The side is still as it was made, without text: a refused file must not reach the
        // callback.
        QVERIFY(!none.text);
        const QString told = refusing.findChild<QLabel *>(QStringLiteral("compareChooserMessage"))->text();
        // Only the beginning is compared, since the rest is the reader's own wording of the fault.
        QVERIFY2(told.startsWith(QStringLiteral("Line 2 of events.jsonl is not valid JSON: ")), qPrintable(told));
    }

    // The clipboard is read as JSON or, failing that, as a format that gives an object or an
    // array; text that is neither says which side failed and why.
    void clipboardSides_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("error");
        // The first row is another document and gives 3 differences. The YAML row holds the same
        // data as the saved entry and gives none. The last row breaks off after the colon and
        // reads as neither format, so the error has to begin with the label of its side.
        QTest::newRow("json") << QString::fromStdString(kAfter) << "3 differences" << "";
        QTest::newRow("yaml") << "name: Ada\nage: 36\ntags: [x, y]\nold: true\n" << "No differences" << "";
        QTest::newRow("not a document") << "{\"name\": " << "" << "Clipboard: FormatException: ";
    }
    void clipboardSides()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, count);
        QFETCH(QString, error);
        QApplication::clipboard()->setText(clipboard);
        EntryPtr before = testing_support::makeEntry("Before", kBefore, testing_support::instantAt(2024, 3, 5));
        CompareSide chosen;
        CompareChooser chooser(app(), before, [&chosen](CompareSide side) { chosen = std::move(side); });
        // The chooser passes the text on in all three rows, even the broken one; the fault comes
        // to light in the comparison.
        QTest::mouseClick(chooser.clipboardButton(), Qt::LeftButton);
        QCOMPARE(chosen.label, QStringLiteral("Clipboard"));

        CompareView *view = open(side(QStringLiteral("Before"), kBefore), chosen);
        if (error.isEmpty()) {
            QVERIFY(!view->error());
            QCOMPARE(view->countText(), count);
        } else {
            QVERIFY(view->error());
            QVERIFY2(view->error()->startsWith(error), qPrintable(*view->error()));
            // A failed comparison has no patch, so there must be nothing to copy.
            QVERIFY(!view->copyPatchButton()->isEnabled());
        }
    }

    // Text made of white space counts as empty. Unlike a broken document, it is refused in the
    // chooser itself: the callback is not called and the message tells why.
    void emptyClipboardIsToldInTheChooser()
    {
        QApplication::clipboard()->setText(QStringLiteral("  \n"));
        EntryPtr before = testing_support::makeEntry("Before", kBefore, testing_support::instantAt(2024, 3, 5));
        bool called = false;
        CompareChooser chooser(app(), before, [&called](CompareSide) { called = true; });
        chooser.chooseClipboard();
        QVERIFY(!called);
        QCOMPARE(chooser.message(), QStringLiteral("The clipboard holds no text to compare."));
    }

    // Large documents go to a worker thread; the spinner turns meanwhile.
    void largeDocumentsAreComparedOffTheUiThread()
    {
        CompareOptions options = quick();
        // With a limit of one byte these short texts already count as large, so the test needs no
        // big document.
        options.backgroundFromBytes = 1;
        // Opened directly and not through open(), which waits for the end and would miss the state
        // in between.
        auto *view = CompareView::openDialog(m_window.get(), app(), side(QStringLiteral("A"), kBefore),
                                             side(QStringLiteral("B"), kAfter), CompareMode::data, options);
        QVERIFY(view->isComparing());
        QCOMPARE(view->countText(), QStringLiteral("Comparing…"));
        QSignalSpy compared(view, &CompareView::compared);
        // wait() runs the event loop, which the result needs to get back to this thread, and gives
        // up after five seconds.
        QVERIFY(compared.wait(5000));
        QCOMPARE(view->countText(), QStringLiteral("3 differences"));
    }

    // Twenty elements inserted at 100: scrolling past them on one side keeps the other side on
    // the same elements.
    void bothSidesScrollTogether()
    {
        CompareView *view = open(side(QStringLiteral("A"), arrayText(0, 300)),
                                 side(QStringLiteral("B"), arrayText(0, 300, 100, 20)));
        QCOMPARE(view->countText(), QStringLiteral("20 differences"));
        view->leftView()->verticalScrollBar()->setValue(150);
        QCOMPARE(view->rightView()->topLine(), 170);
        view->rightView()->verticalScrollBar()->setValue(50); // before the insertion
        QCOMPARE(view->leftView()->topLine(), 50);
        view->rightView()->verticalScrollBar()->setValue(110); // inside it: the left waits at 100
        QCOMPARE(view->leftView()->topLine(), 101);
    }

    void exportWritesThePatch()
    {
        const QString path = m_dir.filePath(QStringLiteral("changes.json"));
        // Takes the place of the user's answer to the save dialog.
        m_platform.fileToSave = path;
        CompareView *view = open(side(QStringLiteral("Before"), kBefore), side(QStringLiteral("After"), kAfter));
        QTest::mouseClick(view->exportPatchButton(), Qt::LeftButton);
        // The suggested name is built from the label of the left side.
        QCOMPARE(m_platform.lastSuggestedName, QStringLiteral("Before patch.json"));
        QCOMPARE(QString::fromUtf8(testing_support::readFile(path)), view->result()->patch);
        QCOMPARE(view->exportPatchButton()->text(), QStringLiteral("Saved!"));
        // The label returns by itself after the confirmation time, 30 ms with the options of
        // quick().
        QTRY_COMPARE(view->exportPatchButton()->text(), QStringLiteral("Export patch"));
        // The fake services are shared by the whole class, so a path left here would answer save
        // dialogs in later tests too.
        m_platform.fileToSave.reset();
    }

    // After Auto-fix the editor shows the text before and after it, compared line by line.
    void autoFixShowsWhatItChanged()
    {
        auto *editor = new EntryEditorPanel(app(), nullptr, {}, m_window.get());
        editor->resize(m_window->size());
        editor->show();
        // The single quotes around b are the fault to fix. They are on the third line, and the
        // other lines are valid as they stand.
        const QString broken = QStringLiteral("{\n  \"a\": 1,\n  'b': 2,\n  \"c\": [1, 2]\n}");
        editor->editor()->setPlainText(broken);
        auto *showChanges = editor->findChild<QPushButton *>(QStringLiteral("showChangesButton"));
        // The button has no meaning before a fix, so it exists but stays hidden until Auto-fix has
        // changed something.
        QVERIFY(showChanges && !showChanges->isVisibleTo(editor));
        for (QPushButton *button : editor->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Auto-fix"))
                button->click();
        QTRY_VERIFY(showChanges->isVisibleTo(editor));
        QVERIFY(!showChanges->toolTip().isEmpty() && !showChanges->accessibleName().isEmpty());
        // Read before the click, so that the right side is compared with what the editor held when
        // the comparison was opened.
        const QString fixed = editor->editor()->text();
        QTest::mouseClick(showChanges, Qt::LeftButton);

        auto *view = topmost<CompareView>();
        QVERIFY(view);
        QTRY_VERIFY(!view->isComparing());
        // Both sides show the texts as they are, not laid out anew. The broken one could not be
        // parsed for that anyway.
        QCOMPARE(view->leftView()->text(), broken);
        QCOMPARE(view->rightView()->text(), fixed);
        QVERIFY(!view->result()->rows.empty());
        QCOMPARE(view->result()->rows.front().place, QStringLiteral("Line 3")); // 'b' became "b"
        QCOMPARE(backgroundOf(view->leftView()->markOf(2)), LineMark::changed);
        QCOMPARE(view->leftView()->markOf(1), std::uint8_t(0));
        // A comparison by lines offers no JSON patch, so the two buttons are hidden, not just
        // disabled as they are after an error.
        QVERIFY(!view->copyPatchButton()->isVisibleTo(view));
        QVERIFY(!view->exportPatchButton()->isVisibleTo(view));
    }
};

QTEST_MAIN(TestCompareView)
#include "tst_compare_view.moc"
