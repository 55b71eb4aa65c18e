// Every control a screen reader meets has a name: buttons, fields, lists and views of the main
// window, the entry editor, the viewer and the JWT dialog, including those shown only on demand
// (the find bar, the query bar).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "app_context.h"
#include "app_test_support.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "query/query_bar.h"
#include "shell/main_screen.h"
#include "tree/tree_text_switch.h"
#include "widgets/chip.h"
#include "textview/read_only_text_view.h"
#include "widgets/overlay_dialog.h"

using namespace testing_support;

namespace {

bool isControl(QWidget *w)
{
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
           qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w) ||
           qobject_cast<ReadOnlyTextView *>(w);
}

// Controls on screen under `root` whose accessible name is empty, as "objectName ClassName in
// parent's objectName".
QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!isControl(w) || !w->isVisibleTo(root))
            continue;
        // A combo box's popup list and a scroll area's scroll bars are named by Qt itself.
        if (qobject_cast<QAbstractItemView *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
        if (accessible && !accessible->text(QAccessible::Name).trimmed().isEmpty())
            continue;
        unnamed << w->objectName() + u' ' + QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" in ") +
                       (w->parentWidget() ? w->parentWidget()->objectName() : QString());
    }
    return unnamed;
}

// Ctrl+F in every text view and editor under `root`, so their find bars exist and are walked too.
void openFindBars(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if ((qobject_cast<QPlainTextEdit *>(w) || qobject_cast<ReadOnlyTextView *>(w)) && w->isVisible()) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
        }
    }
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        setUpProgramTest(m_home);
    }

    void everyControlHasAName()
    {
        const QString file = m_home.filePath(QStringLiteral("entries.json"));
        writeEntries(file, {makeEntry("A", "{\"a\": [1, {\"b\": \"c\"}]}", instantAt(2024, 3, 1))});
        AppState state(file);
        FakePlatformServices platform;
        MainScreen window(AppContext{state, platform});
        window.setUpWindow();
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(waitForLoad(state));
        QCOMPARE(unnamedControls(&window).join(QStringLiteral("; ")), QString());

        // The editor with an output, its find bar and its query bar.
        state.showNew();
        auto *editor = qobject_cast<EntryEditorPanel *>(window.rightPanel());
        QVERIFY(editor);
        editor->editor()->setPlainText(QStringLiteral("{\"a\": [1, 2]}"));
        editor->process();
        QTRY_VERIFY(editor->output().has_value());
        editor->editor()->setFocus();
        QTest::keyClick(editor->editor(), Qt::Key_J, Qt::ControlModifier);
        QVERIFY(editor->findChild<QueryBar *>()->isVisible());
        QTest::keyClicks(editor->findChild<QueryBar *>()->input(), QStringLiteral("$.a")); // shows its clear button
        QCOMPARE(unnamedControls(&window).join(QStringLiteral("; ")), QString());
        editor->findChild<TreeTextSwitch *>()->treeChip()->click();
        openFindBars(editor);
        QCOMPARE(unnamedControls(&window).join(QStringLiteral("; ")), QString());

        // The viewer, its query bar and tree.
        state.selectEntry(state.entries()[0]);
        QWidget *viewer = window.rightPanel();
        QTRY_VERIFY(viewer->findChild<ReadOnlyTextView *>() &&
                    viewer->findChild<ReadOnlyTextView *>()->isVisible());
        viewer->findChild<ReadOnlyTextView *>()->setFocus();
        QTest::keyClick(viewer->findChild<ReadOnlyTextView *>(), Qt::Key_J, Qt::ControlModifier);
        QVERIFY(viewer->findChild<QueryBar *>()->isVisible());
        openFindBars(viewer);
        QCOMPARE(unnamedControls(&window).join(QStringLiteral("; ")), QString());

        // The JWT dialog.
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("JWT")), Qt::LeftButton);
        QVERIFY(OverlayDialog::topmost(&window));
        QCOMPARE(unnamedControls(&window).join(QStringLiteral("; ")), QString());
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
