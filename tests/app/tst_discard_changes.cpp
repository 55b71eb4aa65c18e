// Unsaved editor work is never thrown away without asking: Cancel, Escape, selecting another
// entry, a file handed over by a later start and closing the window all ask "Discard changes?"
// when the name or text differs from what was saved, and nothing is asked otherwise.

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app_context.h"
#include "app_test_support.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "entries/entry_list_view.h"
#include "entries/left_pane.h"
#include "shell/main_screen.h"
#include "viewer/view_entry_header.h"
#include "viewer/view_entry_panel.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

using namespace testing_support;

namespace {

// Runs the main window on a small entries file and tries the ways of leaving edited text.
// WindowFixture writes two entries, builds the state and window on them and waits for loading. A
// test then edits, triggers a leaving action, looks for the question with question() and replies
// through answer(). What counts afterwards is which panel is shown and whether the text, selection
// or entry is still as expected. init() empties the Documents directory first, so saved entries do
// not carry over between tests.
struct WindowFixture {
    // Members are destroyed in reverse order, so the window goes before the state and the platform
    // it was built from. Keep the window last.
    FakePlatformServices platform;
    std::unique_ptr<AppState> state;
    std::unique_ptr<MainScreen> window;

    explicit WindowFixture(const QString &file)
    {
        // Written before the state is built on the file. B has the later date and is the entry the
        // tests get from entries().front().
        writeEntries(file, {makeEntry("A", "{\n  \"a\": 1\n}", instantAt(2024, 3, 1)),
                            makeEntry("B", "{\n  \"b\": 2\n}", instantAt(2024, 3, 2))});
        state = std::make_unique<AppState>(file);
        window = std::make_unique<MainScreen>(AppContext{*state, platform});
        window->setUpWindow();
        window->show();
        QApplication::setActiveWindow(window.get());
        // The tests read entries().front() straight away, so loading has to be finished when the
        // constructor returns.
        waitForLoad(*state);
    }

    // The editor is already the right panel when showNew() returns. Text set here counts as typed
    // by the user, so anything but blank text makes the editor ask.
    EntryEditorPanel *newEditorWith(const QString &text) const
    {
        state->showNew();
        auto *editor = qobject_cast<EntryEditorPanel *>(window->rightPanel());
        editor->editor()->setPlainText(text);
        return editor;
    }

    // The "Discard changes?" question on top of the window, or null.
    QWidget *question() const
    {
        // Looks at the topmost overlay only and tells it by its content's object name, so another
        // dialog on top, such as the edit dialog, gives null.
        OverlayDialog *top = OverlayDialog::topmost(window.get());
        return top && top->content()->objectName() == QStringLiteral("discardChangesDialog") ? top->content() : nullptr;
    }

    // Answers the question with "Discard", "Keep editing" or Escape.
    static void answer(QWidget *question, const QString &how)
    {
        // Escape is a key press sent to the overlay around the question; any other answer is the
        // object name of the button to click.
        if (how == QStringLiteral("Escape"))
            QTest::keyClick(OverlayDialog::of(question), Qt::Key_Escape);
        else
            question->findChild<QPushButton *>(how)->click();
        // Lets events posted by the answer run. Tests where closing may take longer wait with
        // QTRY_VERIFY as well.
        QCoreApplication::processEvents();
    }

    QString panelName() const
    {
        return window->rightPanel()->objectName();
    }
};

// Returns the first button whose text matches exactly and which is not hidden within the parent,
// or null if there is none.
QPushButton *buttonLabelled(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text && button->isVisibleTo(parent))
            return button;
    return nullptr;
}

QLineEdit *nameField(QWidget *editor)
{
    return editor->findChild<QLineEdit *>(QStringLiteral("nameField"));
}

} // namespace

class TestDiscardChanges : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QString m_file;

private slots:
    void initTestCase()
    {
        setUpProgramTest(m_home);
    }

    void init()
    {
        // init() runs before every test function and every data row, so three times for
        // cancelAsksFirst(). Removing Documents takes the file's own directory with it, hence the
        // mkpath() afterwards.
        m_file = QDir(m_home.path()).filePath(QStringLiteral("Documents/Quorvel/quorvel_entries.json"));
        QDir(QDir(m_home.path()).filePath(QStringLiteral("Documents"))).removeRecursively();
        QDir().mkpath(QFileInfo(m_file).absolutePath());
    }

    void nothingIsAskedWhenNothingChanged()
    {
        WindowFixture f(m_file);
        // A new editor holding only blank text.
        EntryEditorPanel *editor = f.newEditorWith(QStringLiteral("  \n"));
        QVERIFY(!editor->hasUnsavedChanges());
        // Blank text is no change, so cancel() leaves the editor at once and the welcome panel is
        // back without waiting.
        editor->cancel();
        QVERIFY(!f.question());
        QCOMPARE(f.panelName(), QStringLiteral("WelcomePanel"));

        // The edit dialog as it opened, Escape included.
        f.state->selectEntry(f.state->entries().front());
        auto *viewer = qobject_cast<ViewEntryPanel *>(f.window->rightPanel());
        viewer->openEditor();
        auto *edit = qobject_cast<EntryEditorPanel *>(viewer->editDialog()->content());
        QVERIFY(!edit->hasUnsavedChanges());
        QTest::keyClick(viewer->editDialog(), Qt::Key_Escape);
        // The edit dialog may need some turns of the event loop to go away, so its absence is
        // polled for.
        QTRY_VERIFY(!viewer->editDialog());
        QVERIFY(!f.question());
    }

    // The first column is handed to answer() as it stands, so it must be "Escape" or a button's
    // object name. Only "Discard" leaves the editor.
    void cancelAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("panelAfter");
        QTest::newRow("Keep editing") << "Keep editing"
                                      << "EntryEditorPanel";
        QTest::newRow("Escape keeps editing") << "Escape"
                                              << "EntryEditorPanel";
        QTest::newRow("Discard") << "Discard"
                                 << "WelcomePanel";
    }

    void cancelAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(QString, panelAfter);
        WindowFixture f(m_file);
        EntryEditorPanel *editor = f.newEditorWith(QStringLiteral("{\"typed\": true}"));
        QPushButton *cancel = buttonLabelled(editor, QStringLiteral("Cancel"));
        QVERIFY(cancel);
        cancel->click();
        QWidget *question = f.question();
        QVERIFY(question);
        // While the question is open nothing has been decided, so the editor must still be in
        // place.
        QCOMPARE(f.panelName(), QStringLiteral("EntryEditorPanel"));
        WindowFixture::answer(question, answer);
        QTRY_VERIFY(!f.question());
        QCOMPARE(f.panelName(), panelAfter);
        // The editor is read only in the rows where it stays; after "Discard" another panel has
        // taken its place.
        if (panelAfter == QStringLiteral("EntryEditorPanel"))
            QCOMPARE(editor->editor()->text(), QStringLiteral("{\"typed\": true}"));
    }

    // Escape in the edit dialog asks like Cancel; the entry stays as it was after "Discard".
    void editDialogEscapeAsksFirst()
    {
        WindowFixture f(m_file);
        // Held across the whole test so that the entry's name can be compared after the edit was
        // discarded.
        const EntryPtr entry = f.state->entries().front();
        f.state->selectEntry(entry);
        auto *viewer = qobject_cast<ViewEntryPanel *>(f.window->rightPanel());
        viewer->openEditor();
        auto *edit = qobject_cast<EntryEditorPanel *>(viewer->editDialog()->content());
        // Changing the name alone, with the text untouched, is enough to be asked.
        nameField(edit)->setText(QStringLiteral("Renamed"));

        QTest::keyClick(viewer->editDialog(), Qt::Key_Escape);
        QVERIFY(f.question());
        // This second Escape goes to the question and closes only that; the edit dialog under it
        // stays open with the new name still typed in.
        WindowFixture::answer(f.question(), QStringLiteral("Escape"));
        QVERIFY(viewer->editDialog() && viewer->editDialog()->isVisible());
        QCOMPARE(nameField(edit)->text(), QStringLiteral("Renamed"));

        QTest::keyClick(viewer->editDialog(), Qt::Key_Escape);
        WindowFixture::answer(f.question(), QStringLiteral("Discard"));
        QTRY_VERIFY(!viewer->editDialog());
        QCOMPARE(QString::fromStdString(entry->name()), QStringLiteral("B"));
    }

    void selectingAnotherEntryAsksFirst()
    {
        WindowFixture f(m_file);
        f.newEditorWith(QStringLiteral("{}"));
        auto *list = f.window->leftPane()->findChild<EntryListView *>();
        const QModelIndex first = list->model()->index(0, 0);
        // Emits the list's signal directly in place of a mouse click, so no row position has to be
        // worked out.
        emit list->entryClicked(first);
        QVERIFY(f.question());
        WindowFixture::answer(f.question(), QStringLiteral("Keep editing"));
        QCOMPARE(f.panelName(), QStringLiteral("EntryEditorPanel"));
        // Keeping the text must also leave the selection alone: a new editor has no selected
        // entry, and the refused click must not set one.
        QVERIFY(!f.state->selected());

        // The same row again: an earlier "Keep editing" must not stop a later click from asking
        // and going through.
        emit list->entryClicked(first);
        WindowFixture::answer(f.question(), QStringLiteral("Discard"));
        QCOMPARE(f.panelName(), QStringLiteral("ViewEntryPanel"));
        QCOMPARE(f.state->selected(), f.state->entries().front());
    }

    void handedOverFileAsksBeforeReplacingTheText()
    {
        WindowFixture f(m_file);
        const QString other = QDir(m_home.path()).filePath(QStringLiteral("other.json"));
        writeFile(other, "[1]");
        EntryEditorPanel *editor = f.newEditorWith(QStringLiteral("{\"mine\": 1}"));
        f.window->openFiles({other});
        QVERIFY(f.question());
        // The file's text may not reach the editor before the answer. After "Discard" it arrives
        // in this same editor, so the pointer is used again below.
        QCOMPARE(editor->editor()->text(), QStringLiteral("{\"mine\": 1}"));
        WindowFixture::answer(f.question(), QStringLiteral("Discard"));
        QCOMPARE(editor->editor()->text(), QStringLiteral("[1]"));
    }

    // An opened file that was not edited is replaced by the next one without a question; an edit
    // brings the question back; a file that cannot be read is reported first and changes nothing.
    void handedOverFileReplacesAnUneditedOpenedFile()
    {
        WindowFixture f(m_file);
        const QString first = QDir(m_home.path()).filePath(QStringLiteral("first.json"));
        const QString second = QDir(m_home.path()).filePath(QStringLiteral("second.yaml"));
        writeFile(first, "[1]");
        writeFile(second, "a: 1\n");
        // No editor is open yet, so opening the first file has to bring one up.
        f.window->openFiles({first});
        auto *editor = qobject_cast<EntryEditorPanel *>(f.window->rightPanel());
        QVERIFY(editor);
        QCOMPARE(editor->editor()->text(), QStringLiteral("[1]"));
        f.window->openFiles({second});
        QVERIFY(!f.question());
        QCOMPARE(editor->editor()->text(), QStringLiteral("a: 1\n"));
        QCOMPARE(nameField(editor)->text(), QStringLiteral("first")); // a name, once given, stays

        // Two kinds of unreadable path: a file that does not exist and a directory.
        for (const QString &unreadable : {QDir(m_home.path()).filePath(QStringLiteral("missing.json")), m_home.path()}) {
            f.window->openFiles({unreadable});
            QVERIFY(!f.question());
            QVERIFY(SnackBar::current(f.window.get()));
            QVERIFY(SnackBar::current(f.window.get())->text().startsWith(QStringLiteral("Could not read ")));
            QCOMPARE(editor->editor()->text(), QStringLiteral("a: 1\n"));
        }

        // A one-character edit of the opened text, "a: 1" to "a: 2", is enough to bring the
        // question back.
        editor->editor()->setPlainText(QStringLiteral("a: 2\n"));
        f.window->openFiles({first});
        QVERIFY(f.question());
        WindowFixture::answer(f.question(), QStringLiteral("Keep editing"));
        QCOMPARE(editor->editor()->text(), QStringLiteral("a: 2\n"));
    }

    void closingTheWindowAsksFirst()
    {
        WindowFixture f(m_file);
        f.newEditorWith(QStringLiteral("{}"));
        // close() returns false when the window refuses the close event, which it must do here
        // while the question is open.
        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        QVERIFY(f.question());
        WindowFixture::answer(f.question(), QStringLiteral("Discard"));
        // "Discard" has to finish the closing by itself, as the test does not call close() a
        // second time.
        QTRY_VERIFY(!f.window->isVisible());
    }
};

// Each test builds its own WindowFixture on a fresh file, so a single one can be run by naming it
// on the command line.
QTEST_MAIN(TestDiscardChanges)
#include "tst_discard_changes.moc"
