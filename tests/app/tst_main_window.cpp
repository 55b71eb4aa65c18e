// The main window: start-up size, the header, the right pane following the state, the welcome
// panel's cards, the keyboard shortcuts, the header dialogs and the entries file's messages.

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include "app_context.h"
#include "app_test_support.h"
#include "assets.h"
#include "core/entries/storage_service.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "entries/entry_list_model.h"
#include "entries/entry_list_view.h"
#include "entries/left_pane.h"
#include "find/find_bar.h"
#include "find/text_navigator.h"
#include "shell/main_screen.h"
#include "shell/welcome_panel.h"
#include "widgets/badge.h"
#include "widgets/chip.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

using namespace testing_support;

namespace {

// Runs the whole main window over a real entries file and checks that panels, focus, dialogs and
// messages follow the state. The tests other than startsAtItsSizeWithWelcomeAndEmptyPane() build a
// WindowFixture, which loads the file and shows the window. They then act through the state, the
// widgets or sent events, and look at the right panel, the topmost dialog or the current snack
// bar. init() empties the folder of the shared file before each test, so a test starts without
// entries unless it writes some. Tests of failing writes use a path of their own below a plain
// file. Results that arrive through the event loop are awaited with the QTRY macros.
struct WindowFixture {
    FakePlatformServices platform;
    std::unique_ptr<AppState> state;
    // Declared last and so destroyed first, before the state and the platform services it was
    // given.
    std::unique_ptr<MainScreen> window;

    WindowFixture(const QString &file, const quorvel::EntryList &entries = {})
    {
        // An empty list writes nothing, so a test can start with no file, with a broken one it
        // wrote itself, or with a path that cannot be written.
        if (!entries.empty())
            writeEntries(file, entries);
        state = std::make_unique<AppState>(file);
        window = std::make_unique<MainScreen>(AppContext{*state, platform});
        window->setUpWindow();
        window->show();
        // Key events reach shortcuts and focus only in an active window. Tests that depend on this
        // also wait for the activation, since the window system may grant it later.
        QApplication::setActiveWindow(window.get());
        waitForLoad(*state);
    }

    // Panels are told apart by object name, which holds across a rebuild; tests that care about
    // the same panel being kept compare pointers instead.
    QString rightPanelName() const
    {
        return window->rightPanel()->objectName();
    }

    QPushButton *headerButton(const QString &name) const
    {
        return window->findChild<QPushButton *>(name);
    }

    // Null when no dialog is open, which is how the tests check that one has closed.
    OverlayDialog *dialog() const
    {
        return OverlayDialog::topmost(window.get());
    }
};

// The first visible button, chip or badge under `root` that is narrower than it asks to be or
// reaches outside `window`, by name; empty when none is cut.
QString firstCutControl(QWidget *window, QWidget *root)
{
    // Counts the controls that were really compared, so that a panel which is still empty cannot
    // pass as one where nothing is cut.
    int checked = 0;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!(qobject_cast<QAbstractButton *>(w) || qobject_cast<Chip *>(w) || qobject_cast<Badge *>(w)) ||
            !w->isVisible() || qobject_cast<QLineEdit *>(w->parentWidget())) // a field sizes its own icons
            continue;
        ++checked;
        const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
        // A layout short of room squeezes a control below its size hint or pushes it past the
        // window's edge; either one counts as cut.
        if (w->width() < w->sizeHint().width() || !window->rect().contains(rect))
            return w->objectName() + u' ' + w->metaObject()->className();
    }
    // With five controls or fewer the answer is a text instead of the empty string, so a
    // QTRY_COMPARE against an empty string keeps waiting until the panel is filled.
    return checked > 5 ? QString() : QStringLiteral("too few controls");
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QString m_file;

    // B is a day newer than A, so in the state entries()[0] is B and entries()[1] is A, the
    // reverse of the order written here.
    static quorvel::EntryList twoEntries()
    {
        return {makeEntry("A", "{\"a\": 1}", instantAt(2024, 3, 1)),
                makeEntry("B", "{\"b\": 2}", instantAt(2024, 3, 2))};
    }

private slots:
    void initTestCase()
    {
        setUpProgramTest(m_home);
    }

    // A failed save leaves the editor on screen; a later change (a retry that goes through, or
    // another program's change taken in) does not replace it, and what was typed since stays.
    void editsAfterAFailedSaveSurviveALaterChange()
    {
        // A plain file stands where the entries file needs a folder, so the folder cannot be made
        // and the write fails.
        const QString blocker = m_home.filePath(QStringLiteral("blocker-save"));
        writeFile(blocker, "not a folder");
        WindowFixture f(blocker + QStringLiteral("/quorvel_entries.json"));
        f.state->showNew();
        auto *editor = qobject_cast<EntryEditorPanel *>(f.window->rightPanel());
        QVERIFY(editor);
        editor->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("n"));
        editor->editor()->setPlainText(QStringLiteral("{}"));
        // Connected before the save, so that the signal cannot be missed.
        QSignalSpy failed(f.state.get(), &AppState::writeFailed);
        editor->save();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(f.state->view(), AppView::newJson);
        // Typed after the failed save, so the editor now differs from the "{}" that the retry will
        // write.
        editor->editor()->setPlainText(QStringLiteral("{\"typed\": \"since\"}"));

        // With the blocker gone the folder can be created, and the same write goes through.
        QVERIFY(QFile::remove(blocker));
        QSignalSpy written(f.state.get(), &AppState::written);
        f.state->retryWrite();
        QTRY_COMPARE(written.count(), 1);
        // The pointer is compared, since a new editor with the same name would have lost the
        // typing.
        QCOMPARE(f.window->rightPanel(), editor);
        QCOMPARE(editor->editor()->text(), QStringLiteral("{\"typed\": \"since\"}"));
        // The write that went through holds the older text, so what was typed since still counts
        // as unsaved.
        QVERIFY(editor->hasUnsavedChanges());
    }

    // Qt Test calls this before each test function and each of its data rows. The Documents folder
    // is removed whole, which also takes away copies kept beside the entries file, and is then
    // made again so that a fixture can write into it.
    void init()
    {
        m_file = QDir(m_home.path()).filePath(QStringLiteral("Documents/Quorvel/quorvel_entries.json"));
        QDir(QDir(m_home.path()).filePath(QStringLiteral("Documents"))).removeRecursively();
        QDir().mkpath(QFileInfo(m_file).absolutePath());
    }

    void startsAtItsSizeWithWelcomeAndEmptyPane()
    {
        // Built by hand instead of with WindowFixture, because the sizes have to be read after
        // setUpWindow() and before show().
        AppState state(m_file);
        FakePlatformServices platform;
        MainScreen window(AppContext{state, platform});
        // Maximized on purpose: setUpWindow() has to bring the window back to its normal state.
        window.setWindowState(Qt::WindowMaximized);
        window.setUpWindow();
        QCOMPARE(window.windowState(), Qt::WindowNoState);
        QCOMPARE(window.size(), QSize(1200, 780));
        QCOMPARE(window.minimumSize(), QSize(860, 560));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel"));
        window.show();
        QVERIFY(waitForLoad(state));
        QCOMPARE(window.rightPanel()->objectName(), QStringLiteral("WelcomePanel"));
        QCOMPARE(window.leftPane()->emptyStateLines(), QStringList({"No saved JSON yet", "Click New to add one"}));
        QCOMPARE(window.leftPane()->width(), MainScreen::kLeftPaneWidth);
        // The header buttons carry their label as object name, which headerButton() relies on in
        // the other tests.
        for (const char *label : {"Help", "JWT", "Support Us", "New"})
            QVERIFY2(window.findChild<QPushButton *>(QString::fromLatin1(label)), label);
    }

    void rightPaneFollowsTheState()
    {
        WindowFixture f(m_file, twoEntries());
        const EntryPtr a = f.state->entries()[1];
        const EntryPtr b = f.state->entries()[0];
        QCOMPARE(f.rightPanelName(), QStringLiteral("WelcomePanel"));

        f.state->showNew();
        QCOMPARE(f.rightPanelName(), QStringLiteral("EntryEditorPanel"));
        QWidget *editor = f.window->rightPanel();
        // Deletes an entry while the editor is open. The list changes, but the view does not, so
        // the right panel must not be rebuilt.
        f.state->deleteEntry(b->id());
        QVERIFY(waitForWrites(*f.state));
        QCOMPARE(f.window->rightPanel(), editor); // the editor keeps what was typed

        f.state->selectEntry(a);
        QWidget *viewerOfA = f.window->rightPanel();
        QCOMPARE(viewerOfA->objectName(), QStringLiteral("ViewEntryPanel"));
        // The panel is tied to the entry and not to its name: a renamed and saved entry keeps its
        // viewer.
        a->setName("A2");
        f.state->saveEntry(a);
        QVERIFY(waitForWrites(*f.state));
        QCOMPARE(f.window->rightPanel(), viewerOfA); // same entry: same viewer

        // This time the shown entry itself goes, so its viewer has nothing left to show and the
        // welcome panel returns.
        f.state->deleteEntry(a->id());
        QVERIFY(waitForWrites(*f.state));
        QCOMPARE(f.rightPanelName(), QStringLiteral("WelcomePanel"));
    }

    void anotherEntryGetsAFreshViewer()
    {
        WindowFixture f(m_file, twoEntries());
        const EntryPtr a = f.state->entries()[1];
        const EntryPtr b = f.state->entries()[0];
        f.state->selectEntry(a);
        // A QPointer turns null when its widget is deleted, so it can tell a destroyed viewer from
        // one that is merely hidden.
        QPointer<QWidget> first = f.window->rightPanel();
        f.state->selectEntry(b);
        QVERIFY(f.window->rightPanel() != first.data());
        f.state->selectEntry(a);
        QVERIFY(f.window->rightPanel()->objectName() == QStringLiteral("ViewEntryPanel"));
        // The old viewer need not be gone at once; the retry lets the event loop run until it is.
        QTRY_VERIFY(!first); // the first viewer is gone, not reused
    }

    void newButtonAndCtrlNOpenTheEditorAndClearTheMark()
    {
        WindowFixture f(m_file, twoEntries());
        f.state->selectEntry(f.state->entries()[0]);
        QVERIFY(f.window->leftPane()->model()->index(0).data(EntryListModel::SelectedRole).toBool());
        QTest::mouseClick(f.headerButton(QStringLiteral("New")), Qt::LeftButton);
        QCOMPARE(f.state->view(), AppView::newJson);
        // Opening the editor ends the selection in the state, and the mark in the list follows
        // from that.
        QVERIFY(!f.state->selected());
        QVERIFY(!f.window->leftPane()->model()->index(0).data(EntryListModel::SelectedRole).toBool());

        // Back to the welcome panel first, so that the editor seen next can only come from the
        // shortcut and not from the button.
        f.state->showWelcome();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.state->view(), AppView::newJson);
    }

    // The focus goes where the user works next: into the editor after New, to the saved entry in
    // the list after Save.
    void focusFollowsNewAndSave()
    {
        WindowFixture f(m_file, twoEntries());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::ControlModifier);
        auto *editor = qobject_cast<EntryEditorPanel *>(f.window->rightPanel());
        QVERIFY(editor);
        // Retried because the new editor may get the focus only after it has been shown and laid
        // out.
        QTRY_COMPARE(QApplication::focusWidget(), editor->editor());

        editor->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("saved"));
        editor->editor()->setPlainText(QStringLiteral("{}"));
        editor->save();
        // Saving ends in the viewer only after the write has succeeded, so the panel changes some
        // time after save() returns. The focus then goes to the list and not to the viewer.
        QTRY_COMPARE(f.rightPanelName(), QStringLiteral("ViewEntryPanel"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.window->leftPane()->list()));
    }

    void ctrlFFocusesTheSearch()
    {
        WindowFixture f(m_file, twoEntries());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(f.window->leftPane()->searchField()->hasFocus());
    }

    // In the editor Ctrl+F finds in its text; Ctrl+Shift+F still reaches the entries search.
    void ctrlFInTheEditorFindsAndCtrlShiftFSearches()
    {
        WindowFixture f(m_file, twoEntries());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.state->showNew();
        auto *editor = f.window->findChild<CodeEditor *>();
        QVERIFY(editor);
        // The same keys mean different things depending on the focus, so the editor must really
        // have it before they are sent.
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(editor->navigator()->findBar()->isVisible());
        QVERIFY(!f.window->leftPane()->searchField()->hasFocus());

        // Sent to whichever widget has the focus now, as a real key press would be, since opening
        // the find bar may have moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(f.window->leftPane()->searchField()->hasFocus());
    }

    void shortcutsWaitWhileADialogIsOpen()
    {
        WindowFixture f(m_file, twoEntries());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::mouseClick(f.headerButton(QStringLiteral("Help")), Qt::LeftButton);
        QVERIFY(f.dialog());
        // The key goes to the widget inside the dialog that has the focus. The view has to stay on
        // welcome, because an editor opened now would appear behind the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.state->view(), AppView::welcome);
    }

    void welcomeCardsWrap_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QList<int>>("rows");
        // Four cards of 160 with gaps of 16 need 4 * 160 + 3 * 16 = 688 pixels, three need 512. At
        // the minimum window width the space beside the pane has to take three cards but not four.
        QTest::newRow("start width: one row") << 1200 << QList<int>{4};
        QTest::newRow("minimum width: three and one") << 860 << QList<int>{3, 1};
    }

    void welcomeCardsWrap()
    {
        QFETCH(int, windowWidth);
        QFETCH(QList<int>, rows);
        WindowFixture f(m_file);
        f.window->resize(windowWidth, 780);
        // The resize takes effect through later layout events; measuring the cards earlier would
        // give their old places.
        QTRY_COMPARE(f.window->rightPanel()->width(), windowWidth - MainScreen::kLeftPaneWidth);
        QApplication::processEvents();

        const QList<QWidget *> cards = f.window->rightPanel()->findChildren<QWidget *>(QStringLiteral("featureCard"));
        QCOMPARE(cards.size(), 4);
        // Group the cards by their top edge; every row is centred in its parent.
        QMap<int, QList<QWidget *>> byRow;
        // QMap keeps its keys sorted, so the rows come out from top to bottom and the counts can
        // be compared with the expected list in order.
        for (QWidget *card : cards) {
            QCOMPARE(card->width(), 160);
            byRow[card->y()].append(card);
        }
        QList<int> counts;
        for (const auto &row : std::as_const(byRow)) {
            counts << int(row.size());
            // Start values beyond any card, so the first one sets both edges of the row.
            int left = INT_MAX, right = 0;
            for (QWidget *card : row) {
                left = qMin(left, card->x());
                right = qMax(right, card->x() + card->width());
            }
            const int parentWidth = row.first()->parentWidget()->width();
            // The space left of the row and the space right of it must match. One pixel is allowed
            // because an odd remainder cannot be halved: 101 splits into 50 and 51.
            QVERIFY2(qAbs(left - (parentWidth - right)) <= 1, "row not centred");
            // Takes the second card found in the row as the right neighbour of the first; a row
            // with a single card has no gap to measure.
            if (row.size() > 1)
                QCOMPARE(row[1]->x() - (row[0]->x() + 160), 16);
        }
        QCOMPARE(counts, rows);
        // The distance from the bottom of the first row to the top of the second, the same 16 as
        // between neighbours.
        if (byRow.size() > 1)
            QCOMPARE(byRow.keys()[1] - (byRow.keys()[0] + byRow.first().first()->height()), 16);
    }

    void welcomeButtonOpensTheEditor()
    {
        WindowFixture f(m_file);
        QTest::mouseClick(f.window->rightPanel()->findChild<QPushButton *>(QStringLiteral("newJsonButton")),
                          Qt::LeftButton);
        QCOMPARE(f.state->view(), AppView::newJson);
    }

    void missingImagesShowTheirIcons()
    {
        QTemporaryDir empty;
        // The asset folder is shared by the whole program. It is pointed at an empty one only
        // while this window is built and then put back, or later tests would run without images.
        assets::setFolder(empty.path());
        WindowFixture f(m_file);
        assets::setFolder(QStringLiteral(":/assets"));
        QCOMPARE(f.window->findChild<QLabel *>(QStringLiteral("makerLogo"))->property("fallbackIcon").toString(),
                 QStringLiteral("home"));
        QCOMPARE(f.window->findChild<QLabel *>(QStringLiteral("makerLogo"))->toolTip(), QStringLiteral("Maplewick"));
        const QList<QLabel *> appIcons = f.window->findChildren<QLabel *>(QStringLiteral("appIcon"));
        QCOMPARE(appIcons.size(), 2); // header and welcome panel
        for (QLabel *icon : appIcons)
            QCOMPARE(icon->property("fallbackIcon").toString(), QStringLiteral("data_object"));

        // Built after the folder was restored, this window shows that the fallback belongs to the
        // missing files: its icons have real pixmaps and no fallback property.
        WindowFixture withImages(m_file);
        for (QLabel *icon : withImages.window->findChildren<QLabel *>(QStringLiteral("appIcon"))) {
            QVERIFY(!icon->property("fallbackIcon").isValid());
            QVERIFY(!icon->pixmap().isNull());
        }
    }

    void headerDialogsOpenAndClose_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("closeBy");
        for (const auto &[button, dialog] :
             {std::pair{"Help", "HelpDialog"}, std::pair{"Support Us", "SupportDialog"}}) {
            // Two dialogs with three ways to close each give six rows, named like "Help, Escape".
            for (const char *closeBy : {"Escape", "click outside", "close button"}) {
                QTest::addRow("%s, %s", button, closeBy)
                    << QString::fromLatin1(button) << QString::fromLatin1(dialog) << QString::fromLatin1(closeBy);
            }
        }
    }

    void headerDialogsOpenAndClose()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(QString, closeBy);
        WindowFixture f(m_file);
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::mouseClick(f.headerButton(button), Qt::LeftButton);
        OverlayDialog *open = f.dialog();
        QVERIFY(open);
        QCOMPARE(open->content()->objectName(), dialog);
        // The dialog covers the whole window and holds the focus.
        QCOMPARE(open->geometry(), f.window->rect());
        // The focus may be on a widget inside the dialog or on the dialog itself. Left in the
        // window behind, it would let keys go to covered controls.
        QVERIFY(open->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == open);

        if (closeBy == QLatin1String("Escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (closeBy == QLatin1String("click outside"))
            QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(5, open->height() - 5));
        else
            QTest::mouseClick(open->findChild<QToolButton *>(), Qt::LeftButton);
        // Checked without waiting: however it is closed, the dialog must no longer count as open
        // when the event returns.
        QVERIFY(!f.dialog());
    }

    void filesGivenToTheWindowOpenInTheEditor()
    {
        WindowFixture f(m_file);
        const QString yaml = QDir(m_home.path()).filePath(QStringLiteral("compose.yaml"));
        const QString json = QDir(m_home.path()).filePath(QStringLiteral("other.json"));
        writeFile(yaml, "services:\n  web: {}\n");
        writeFile(json, "{}");

        // From the command line or a later start: the first file goes into the editor.
        f.window->openFiles({yaml, json});
        QCOMPARE(f.rightPanelName(), QStringLiteral("EntryEditorPanel"));
        auto *editor = qobject_cast<EntryEditorPanel *>(f.window->rightPanel());
        QCOMPARE(editor->source(), quorvel::Format::yaml);
        QCOMPARE(editor->editor()->text(), QStringLiteral("services:\n  web: {}\n"));
        // The name field is filled with the file name without its extension.
        QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(), QStringLiteral("compose"));
        QCOMPARE(SnackBar::current(f.window.get())->text(),
                 QStringLiteral("Opens next, once this one is saved or closed: other.json"));

        // The next file opens once the editor is left, and only once.
        f.state->showWelcome();
        QTRY_COMPARE(f.rightPanelName(), QStringLiteral("EntryEditorPanel"));
        editor = qobject_cast<EntryEditorPanel *>(f.window->rightPanel());
        QCOMPARE(editor->source(), quorvel::Format::json);
        QCOMPARE(editor->editor()->text(), QStringLiteral("{}"));
        f.state->showWelcome();
        // There is no change to wait for here, so the event loop simply runs for a moment; a file
        // still queued by mistake would open the editor in that time.
        QTest::qWait(20);
        QCOMPARE(f.rightPanelName(), QStringLiteral("WelcomePanel"));

        // Dropped anywhere on the window.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(json)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A drop is offered only to a widget that accepted the drag, so the enter event comes
        // first and must be accepted by the window itself.
        QApplication::sendEvent(f.window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &drop);
        editor = qobject_cast<EntryEditorPanel *>(f.window->rightPanel());
        QVERIFY(editor);
        QCOMPARE(editor->source(), quorvel::Format::json);
        QCOMPARE(editor->editor()->text(), QStringLiteral("{}"));
    }

    // A JSON Lines file given to the window is asked about in the editor, as an import is.
    void jsonLinesGivenToTheWindowAreAskedAbout()
    {
        WindowFixture f(m_file);
        const QString lines = QDir(m_home.path()).filePath(QStringLiteral("events.ndjson"));
        writeFile(lines, "{\"a\": 1}\n{\"b\": 2}\n");
        f.window->openFiles({lines});
        QCOMPARE(f.rightPanelName(), QStringLiteral("EntryEditorPanel"));
        OverlayDialog *question = OverlayDialog::topmost(f.window.get());
        QVERIFY(question && question->content()->objectName() == QStringLiteral("jsonLinesDialog"));
        // The two lines are two JSON documents, not one. As an array they become its two elements,
        // printed over several lines in the check below.
        question->content()->findChild<QPushButton *>(QStringLiteral("Open as array"))->click();
        auto *editor = qobject_cast<EntryEditorPanel *>(f.window->rightPanel());
        QTRY_COMPARE(editor->editor()->text(), QStringLiteral("[\n  {\n    \"a\": 1\n  },\n  {\n    \"b\": 2\n  }\n]"));
        QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(), QStringLiteral("events"));
    }

    // A failed write says why on red with "Try again", and marks the entry "Not saved" in the
    // pane; a later write that goes through removes the marks and the stale message.
    void failedWriteShowsARedMessageAndMarksTheEntry_data()
    {
        QTest::addColumn<bool>("tryAgain"); // else: another save
        QTest::newRow("Try again") << true;
        QTest::newRow("the next change") << false;
    }
    void failedWriteShowsARedMessageAndMarksTheEntry()
    {
        QFETCH(bool, tryAgain);
        // Named after the data row, so the two rows do not share a blocker.
        const QString blocker =
            QDir(m_home.path()).filePath(QStringLiteral("blocker-") + QString::fromLatin1(QTest::currentDataTag()));
        writeFile(blocker, "x");
        WindowFixture f(QDir(blocker).filePath(QStringLiteral("Quorvel/quorvel_entries.json")));
        // The path runs through a plain file, so the write fails while the entry itself stays in
        // the state and in the list.
        f.state->saveEntry(makeEntry("x", "{}", instantAt(2024, 1, 1)));
        QTRY_VERIFY(SnackBar::current(f.window.get()));
        // Held weakly, because the last part of the test waits for exactly this bar to be
        // destroyed.
        QPointer<SnackBar> bar = SnackBar::current(f.window.get());
        QCOMPARE(bar->kind(), SnackKind::error);
        QVERIFY(!bar->text().isEmpty());
        QPushButton *again = bar->actionButton();
        QVERIFY(again);
        QCOMPARE(again->text(), QStringLiteral("Try again"));
        QCOMPARE(again->accessibleName(), QStringLiteral("Try again"));
        QVERIFY(!again->toolTip().isEmpty());

        // Used only until the next change to the list; afterwards the rows are looked up again.
        const QModelIndex tile = f.window->leftPane()->model()->index(0);
        // The tile gives the same reason as the message, so it can still be read once the message
        // has gone.
        QCOMPARE(tile.data(EntryListModel::NotSavedRole).toString(), bar->text());
        QCOMPARE(tile.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Not saved: ") + bar->text());

        QVERIFY(QFile::remove(blocker));
        if (tryAgain)
            again->click();
        else
            f.state->saveEntry(makeEntry("y", "{}", instantAt(2024, 1, 2)));
        QVERIFY(waitForWrites(*f.state));
        QTRY_VERIFY(!bar);
        QVERIFY(!f.window->leftPane()->model()->index(0).data(EntryListModel::NotSavedRole).isValid());
        // A retry leaves one tile, another save makes two. In the second case row 1 is checked as
        // well, so that neither of them keeps the mark.
        QVERIFY(!f.window->leftPane()->model()->index(tryAgain ? 0 : 1).data(EntryListModel::NotSavedRole).isValid());
        QCOMPARE(readFile(f.state->entriesFile()), fileTextOf(f.state->entries()));
    }

    void mergeWithAnotherProgramIsTold()
    {
        WindowFixture f(m_file, twoEntries());
        // A second storage service on the same path plays the other program: it reads the file,
        // adds an entry and writes it back without the window's state knowing.
        quorvel::StorageService other{std::filesystem::path(m_file.toStdString()), quorvel::systemNow};
        auto entries = other.loadAll().entries;
        entries.insert(entries.begin(), makeEntry("C", "{}", instantAt(2024, 3, 3)));
        (void)other.saveAll(entries);
        // The window has to notice the changed file by itself, so the message is awaited.
        QTRY_VERIFY(SnackBar::current(f.window.get()));
        QVERIFY(SnackBar::current(f.window.get())->text().contains(QStringLiteral("merged")));
        QCOMPARE(f.window->leftPane()->model()->index(0).data(EntryListModel::NameRole).toString(),
                 QStringLiteral("C"));
    }

    // Messages sit where they cover no control, and clicks beside them reach the controls.
    // At the smallest window size the editor's and the viewer's buttons, chips and badges get the
    // width they ask for, inside the window; the count badge shows its whole text.
    void smallestWindowCutsNothing()
    {
        WindowFixture f(m_file, twoEntries());
        // The window's minimum size, as checked in startsAtItsSizeWithWelcomeAndEmptyPane().
        f.window->resize(860, 560);
        f.state->showNew();
        // The first layout passes may still have cut or missing controls; a failure that lasts
        // names the control in the comparison.
        QTRY_COMPARE(firstCutControl(f.window.get(), f.window->rightPanel()), QString());
        f.state->selectEntry(f.state->entries()[0]);
        QTRY_COMPARE(f.window->rightPanel()->objectName(), QStringLiteral("ViewEntryPanel"));
        QTRY_COMPARE(firstCutControl(f.window.get(), f.window->rightPanel()), QString());

        auto *count = f.window->leftPane()->findChild<Badge *>(QStringLiteral("countBadge"));
        // Set directly, which tests a long count without creating ten thousand entries.
        count->setText(QStringLiteral("6936 / 10000"));
        QTRY_VERIFY(count->width() >= count->sizeHint().width());
        QVERIFY(
            f.window->leftPane()->rect().contains(QRect(count->mapTo(f.window->leftPane(), QPoint()), count->size())));
    }

    // At the window's first size the source column is at least as wide as the output, and the
    // toolbar's caption and buttons share one row.
    void defaultSizeGivesTheSourceHalfAndAOneRowToolbar()
    {
        WindowFixture f(m_file);
        QCOMPARE(f.window->size(), QSize(1200, 780));
        f.state->showNew();
        auto *split = f.window->rightPanel()->findChild<QSplitter *>(QStringLiteral("editorSplit"));
        QVERIFY(split);
        // Until the splitter is laid out its output column has no width, and the comparison below
        // would hold for no good reason.
        QTRY_VERIFY(split->sizes().value(1) > 0);
        QVERIFY2(split->sizes().value(0) >= split->sizes().value(1),
                 qPrintable(QStringLiteral("%1 / %2").arg(split->sizes().value(0)).arg(split->sizes().value(1))));
        auto *caption = f.window->rightPanel()->findChild<QLabel *>(QStringLiteral("toolbarCaption"));
        auto *action = f.window->rightPanel()->findChild<QPushButton *>(QStringLiteral("actionButton"));
        const QWidget *panel = f.window->rightPanel();
        const QRect captionRect(caption->mapTo(panel, QPoint()), caption->size());
        const QRect actionRect(action->mapTo(panel, QPoint()), action->size());
        // The caption's middle has to lie between the top and bottom edge of the button. If the
        // toolbar wraps, the button sits in another row and the middle falls outside.
        QVERIFY2(captionRect.center().y() > actionRect.top() && captionRect.center().y() < actionRect.bottom(),
                 qPrintable(QStringLiteral("the toolbar wraps: %1 wide, needs %2")
                                .arg(action->parentWidget()->parentWidget()->width())
                                .arg(action->parentWidget()->parentWidget()->sizeHint().width())));
        // Compares centres and not top edges, so buttons of different height still count as one
        // row; two pixels are allowed for rounding.
        for (QPushButton *button : action->parentWidget()->findChildren<QPushButton *>())
            QVERIFY(qAbs(button->mapTo(panel, QPoint()).y() + button->height() / 2 - actionRect.center().y()) <= 2);
    }

    void snackBarsCoverNoControl_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("start size") << QSize(1200, 780);
        QTest::newRow("smallest") << QSize(860, 560);
    }
    void snackBarsCoverNoControl()
    {
        QFETCH(QSize, size);
        WindowFixture f(m_file);
        f.window->resize(size);
        f.state->showNew();
        auto *editor = qobject_cast<EntryEditorPanel *>(f.window->rightPanel());
        // The comma before the brace makes this invalid JSON, so autoFix() has something to repair
        // and reports it in a message.
        editor->editor()->setPlainText(QStringLiteral("{\"a\": 1,}"));
        editor->autoFix();
        QTRY_VERIFY(SnackBar::current(f.window.get()));
        SnackBar *bar = SnackBar::current(f.window.get());
        QCOMPARE(bar->text(), QStringLiteral("JSON auto-fixed!"));
        // Waits for the output too, because its controls belong to those that the message must not
        // cover.
        QTRY_VERIFY(editor->output());

        const QRect barRect = bar->geometry();
        QList<QWidget *> controls;
        for (QWidget *w : f.window->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                                 qobject_cast<QPlainTextEdit *>(w) || w->property("editorRole").isValid();
            // The message's own buttons are left out, since they naturally lie inside it.
            if (control && w->isVisible() && !bar->isAncestorOf(w))
                controls << w;
        }
        // Without enough controls on screen the loop below would prove little.
        QVERIFY(controls.size() > 5);
        for (QWidget *w : controls) {
            // Maps each control to window coordinates, the ones used for the message's place, so
            // that the two rectangles can be compared.
            const QRect rect(w->mapTo(f.window.get(), QPoint(0, 0)), w->size());
            QVERIFY2(!rect.intersects(barRect),
                     qPrintable(w->objectName() + QLatin1Char(' ') + w->metaObject()->className()));
        }

        // "Copy to Clipboard" works while the message shows.
        auto *copy = editor->findChild<QPushButton *>(QStringLiteral("copyButton"));
        // Emptied first, so that text left over from before cannot pass for a successful copy.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), *editor->output());
        // The message is still up, so the click was handled while it was showing.
        QVERIFY(SnackBar::current(f.window.get()));
    }

    void unreadableFileIsToldAtOnce()
    {
        // An array without its closing bracket: the file exists and can be opened, but it is not
        // valid JSON.
        writeFile(m_file, "[1, 2");
        WindowFixture f(m_file);
        QTRY_VERIFY(f.dialog());
        auto *notice = f.window->findChild<QWidget *>(QStringLiteral("unreadableFileNotice"));
        QVERIFY(notice);
        const QString body = notice->findChild<QLabel *>(QStringLiteral("dialogBody"))->text();
        // The path is expected with the platform's own separators, as the user would see it
        // elsewhere.
        QVERIFY2(body.contains(QDir::toNativeSeparators(m_file)), qPrintable(body));
        // Only the start of the copy's name is compared, because what follows the hyphen is not
        // known here.
        QVERIFY2(body.contains(QStringLiteral("quorvel_entries.json.unreadable-")), qPrintable(body));

        notice->findChild<QPushButton *>(QStringLiteral("Open folder"))->click();
        // The fake platform records the address instead of opening a file manager. It is the
        // folder that is opened, not the broken file.
        QCOMPARE(f.platform.openedUrls, QList<QUrl>({QUrl::fromLocalFile(QFileInfo(m_file).absolutePath())}));
        notice->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        QTRY_VERIFY(!f.dialog());
        QCOMPARE(readFile(m_file), QByteArray("[1, 2")); // left untouched
    }

    void keptUnreadableFileIsNamedOnce()
    {
        writeFile(m_file, "[1, 2");
        WindowFixture f(m_file);
        // The first save after a failed load would overwrite the broken file. Its content is
        // therefore kept under another name, and the message tells where.
        f.state->saveEntry(makeEntry("x", "{}", instantAt(2024, 1, 1)));
        QVERIFY(waitForWrites(*f.state));
        QTRY_VERIFY(SnackBar::current(f.window.get()));
        SnackBar *bar = SnackBar::current(f.window.get());
        // Shown as an error even though the write went through, since the user's earlier entries
        // are now only in the kept copy.
        QCOMPARE(bar->kind(), SnackKind::error);
        QVERIFY2(bar->text().contains(QStringLiteral("quorvel_entries.json.unreadable-")), qPrintable(bar->text()));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
