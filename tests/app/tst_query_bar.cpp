// The viewer's query bar: queries typed into it run off the user-interface thread on large
// documents, a new keystroke stops the running query, matches are counted and listed, an invalid
// query tells why, and a chosen match is selected in the tree or the text. Also the tree's
// double-click that shows a value in the text.

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app_state.h"
#include "app_test_support.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "fake_platform_services.h"
#include "query/query_bar.h"
#include "query/query_result_model.h"
#include "textview/json_syntax_view.h"
#include "tree/json_output_tree.h"
#include "tree/json_tree_view.h"
#include "tree/tree_text_switch.h"
#include "viewer/view_entry_content.h"
#include "viewer/view_entry_format_bar.h"
#include "viewer/view_entry_panel.h"
#include "widgets/chip.h"

namespace {

const std::string kStore = R"({
  "store": {
    "book": [
      {
        "author": "Nigel Rees",
        "price": 8.95
      },
      {
        "author": "Evelyn Waugh",
        "price": 12.99
      }
    ],
    "bicycle": {
      "color": "red",
      "price": 399
    }
  }
})";

// An array of `count` small objects, several megabytes for a few hundred thousand.
std::string largeArray(int count)
{
    std::string text = "[\n";
    for (int i = 0; i < count; ++i) {
        text += i ? ",\n" : "";
        text += "  {\n    \"id\": " + std::to_string(i) + ",\n    \"name\": \"item " + std::to_string(i) + "\"\n  }";
    }
    return text + "\n]";
}

} // namespace

class TestQueryBar : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlatformServices m_platform;
    std::unique_ptr<AppState> m_state;

    std::unique_ptr<ViewEntryPanel> viewer(const std::string &json, qsizetype backgroundFrom = kLargeText)
    {
        ViewEntryOptions options;
        options.backgroundFromBytes = backgroundFrom;
        const auto when = quorvel::EntryDateTime::localAt(testing_support::instantAt(2024, 3, 5));
        auto entry = std::make_shared<quorvel::JsonEntry>("1", "Doc", json, when, when);
        auto panel = std::make_unique<ViewEntryPanel>(AppContext{*m_state, m_platform}, entry, nullptr, options);
        panel->resize(1000, 700);
        panel->show();
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(panel.get()));
            QTRY_VERIFY_WITH_TIMEOUT(!panel->isConverting(), 30000);
        }();
        return panel;
    }

    // Types `query` as a user would and waits for its result.
    static void query(QueryBar *bar, const QString &query)
    {
        QSignalSpy finished(bar, &QueryBar::finished);
        bar->input()->clear();
        QTest::keyClicks(bar->input(), query);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && !bar->isRunning(), 30000);
    }

private slots:
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_dir);
        m_state = std::make_unique<AppState>(m_dir.filePath(QStringLiteral("entries.json")));
        QTRY_VERIFY(!m_state->isLoading());
    }

    // Ctrl+J and the "Query" button open the bar (JSON only), Escape closes it.
    void opensByKeyAndButtonAndClosesByEscape()
    {
        const auto panel = viewer(kStore);
        QueryBar *bar = panel->queryBar();
        QAbstractButton *button = panel->formatBar()->queryButton();
        QVERIFY(!bar->isVisible());
        QCOMPARE(button->accessibleName(), QStringLiteral("Query"));
        QVERIFY(!button->toolTip().isEmpty());

        QTest::keyClick(panel.get(), Qt::Key_J, Qt::ControlModifier);
        QVERIFY(bar->isVisible());
        QVERIFY(bar->input()->hasFocus());
        QTest::keyClick(bar->input(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(bar->isVisible());
        panel->chooseFormat(quorvel::Format::yaml);
        QTRY_VERIFY(!panel->isConverting());
        QVERIFY(!bar->isVisible());
        QVERIFY(!button->isVisible());
    }

    void countsAndListsMatches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("firstPath");
        QTest::addColumn<QString>("firstPreview");
        QTest::newRow("several") << "$..price"
                                 << "3 matches"
                                 << "$['store']['book'][0]['price']"
                                 << "8.95";
        QTest::newRow("one") << "$.store.book[?@.price > 10].author"
                             << "1 match"
                             << "$['store']['book'][1]['author']"
                             << "\"Evelyn Waugh\"";
        QTest::newRow("container") << "$.store.book"
                                   << "1 match"
                                   << "$['store']['book']"
                                   << "[2]";
        QTest::newRow("none") << "$.store.car"
                              << "No matches" << QString() << QString();
    }

    void countsAndListsMatches()
    {
        QFETCH(QString, query);
        QFETCH(QString, count);
        QFETCH(QString, firstPath);
        QFETCH(QString, firstPreview);
        const auto panel = viewer(kStore);
        QueryBar *bar = panel->queryBar();
        panel->openQuery();
        TestQueryBar::query(bar, query);
        QCOMPARE(bar->countText(), count);
        QCOMPARE(bar->errorText(), QString());
        QCOMPARE(bar->matchList()->isVisible(), !firstPath.isEmpty());
        if (!firstPath.isEmpty()) {
            const QModelIndex first = bar->model()->index(0);
            QCOMPARE(first.data(QueryResultModel::PathRole).toString(), firstPath);
            QCOMPARE(first.data(QueryResultModel::PreviewRole).toString(), firstPreview);
        }
    }

    void countGroupsThousands()
    {
        QCOMPARE(matchCountText(3400), QStringLiteral("3,400 matches"));
        QCOMPARE(matchCountText(1234567), QStringLiteral("1,234,567 matches"));
        // A query stopped at its budget has no nodes, and must not read as "No matches".
        quorvel::query::QueryResult stopped;
        stopped.status = quorvel::query::QueryResult::Status::tooLarge;
        QCOMPARE(matchCountText(stopped), QStringLiteral("the query selects more than 20,000,000 nodes: narrow it"));
        stopped.status = quorvel::query::QueryResult::Status::tooMuchWork;
        QCOMPARE(matchCountText(stopped), QStringLiteral("the query does more than 500,000,000 steps: narrow it"));
    }

    // The message and column show under the bar; the field stays usable and a valid query
    // clears the message.
    void invalidQueryShowsItsMessageWithoutBlockingTyping()
    {
        const auto panel = viewer(kStore);
        QueryBar *bar = panel->queryBar();
        panel->openQuery();
        query(bar, QStringLiteral("$.store[?@.price >]"));
        QVERIFY(bar->errorText().startsWith(QStringLiteral("Column 19: ")));
        QCOMPARE(bar->countText(), QString());
        QVERIFY(!bar->matchList()->isVisible());
        QVERIFY(bar->input()->isEnabled() && bar->input()->hasFocus());

        QTest::keyClick(bar->input(), Qt::Key_Backspace);
        QTest::keyClicks(bar->input(), QStringLiteral(" 9]"));
        QTRY_COMPARE(bar->countText(), QStringLiteral("1 match"));
        QCOMPARE(bar->errorText(), QString());
    }

    // On a large document the query runs on a worker thread; typing again stops it, and only
    // the newest query's matches are shown.
    void largeDocumentIsQueriedOffTheUiThreadAndTypingStopsTheOldQuery()
    {
        const auto panel = viewer(largeArray(200000), 0);
        QueryBar *bar = panel->queryBar();
        panel->openQuery();
        QSignalSpy finished(bar, &QueryBar::finished);
        bar->input()->setText(QStringLiteral("$..*"));
        bar->runNow();
        QVERIFY(bar->isRunning()); // the user-interface thread went on
        const std::stop_token first = bar->runningStop();
        QVERIFY(!first.stop_requested());

        bar->input()->selectAll();
        QTest::keyClicks(bar->input(), QStringLiteral("$[?@.id == 4321].name"));
        QVERIFY(first.stop_requested());
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 && !bar->isRunning(), 30000);
        QCOMPARE(finished.count(), 1); // the stopped query's result never arrived
        QCOMPARE(bar->countText(), QStringLiteral("1 match"));
        QCOMPARE(bar->model()->index(0).data(QueryResultModel::PathRole).toString(), QStringLiteral("$[4321]['name']"));

        // Choosing the match selects its row in the tree, its ancestors opened.
        click(panel->formatBar()->treeChip());
        QTRY_VERIFY_WITH_TIMEOUT(panel->content()->isShowingTree(), 30000);
        bar->matchList()->setCurrentIndex(bar->model()->index(0));
        QTreeView *tree = panel->content()->treeView()->treeView();
        QCOMPARE(tree->currentIndex().data(JsonTreeModel::PathRole).toString(), QStringLiteral("$[4321]['name']"));
        QVERIFY(tree->isExpanded(tree->currentIndex().parent()));
    }

    // In the text view a chosen match is selected at its place: a scalar whole, a container by
    // its opening bracket.
    void choosingAMatchSelectsItInTheText()
    {
        const auto panel = viewer(kStore);
        QueryBar *bar = panel->queryBar();
        JsonSyntaxView *text = panel->content()->jsonView();
        panel->openQuery();
        query(bar, QStringLiteral("$.store.bicycle.*"));
        bar->matchList()->setCurrentIndex(bar->model()->index(1));
        QCOMPARE(text->selectedText(), QStringLiteral("399"));
        const QString shown = panel->content()->outputText();
        QCOMPARE(text->searchOrigin(), shown.indexOf(QStringLiteral("399")));

        query(bar, QStringLiteral("$.store.book[1]"));
        bar->matchList()->setCurrentIndex(bar->model()->index(0));
        QCOMPARE(text->selectedText(), QStringLiteral("{"));
        QCOMPARE(text->searchOrigin(), shown.indexOf(QStringLiteral("{"), shown.indexOf(QStringLiteral("},"))));
    }

    // The chosen match stays selected when the user switches between Text and Tree.
    void chosenMatchOutlivesTheSwitch()
    {
        const auto panel = viewer(kStore);
        QueryBar *bar = panel->queryBar();
        panel->openQuery();
        query(bar, QStringLiteral("$.store.bicycle.price"));
        bar->matchList()->setCurrentIndex(bar->model()->index(0));
        QCOMPARE(panel->content()->jsonView()->selectedText(), QStringLiteral("399"));

        click(panel->formatBar()->treeChip());
        QTRY_VERIFY(panel->content()->isShowingTree());
        QTreeView *tree = panel->content()->treeView()->treeView();
        QTRY_COMPARE(tree->currentIndex().data(JsonTreeModel::PathRole).toString(),
                     QStringLiteral("$['store']['bicycle']['price']"));
        click(panel->formatBar()->textChip());
        QTRY_COMPARE(panel->content()->jsonView()->selectedText(), QStringLiteral("399"));
    }

    // The editor's JSON output has the same bar: Ctrl+J opens it, a match is selected in the text
    // and the tree alike; an output in another format has none.
    void editorOutputIsQueriedToo()
    {
        EntryEditorPanel panel(AppContext{*m_state, m_platform});
        panel.resize(1200, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        panel.editor()->setPlainText(QString::fromStdString(kStore));
        panel.process();
        QTRY_VERIFY(panel.output().has_value());
        auto *bar = panel.findChild<QueryBar *>();
        QVERIFY(!bar->isVisible());
        panel.editor()->setFocus();
        QTest::keyClick(panel.editor(), Qt::Key_J, Qt::ControlModifier);
        QVERIFY(bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), bar->input());
        query(bar, QStringLiteral("$..author"));
        QCOMPARE(bar->countText(), QStringLiteral("2 matches"));
        bar->matchList()->setCurrentIndex(bar->model()->index(1));
        auto *text = panel.findChild<JsonSyntaxView *>();
        QCOMPARE(text->selectedText(), QStringLiteral("\"Evelyn Waugh\""));

        click(panel.outputTree()->treeSwitch()->treeChip());
        QTreeView *tree = panel.outputTree()->treeView()->treeView();
        QTRY_COMPARE(tree->currentIndex().data(JsonTreeModel::PathRole).toString(),
                     QStringLiteral("$['store']['book'][1]['author']"));
        click(panel.outputTree()->treeSwitch()->textChip());
        QCOMPARE(text->selectedText(), QStringLiteral("\"Evelyn Waugh\""));

        panel.chooseOutputFormat(quorvel::Format::yaml);
        QVERIFY(!bar->isVisible());
        QTest::keyClick(panel.editor(), Qt::Key_J, Qt::ControlModifier);
        QVERIFY(!bar->isVisible());
    }

    // A double-click on a leaf of the tree switches to "Text" with the value selected.
    void doubleClickOnALeafShowsItInTheText()
    {
        const auto panel = viewer(kStore);
        click(panel->formatBar()->treeChip());
        QTRY_VERIFY(panel->content()->isShowingTree());
        JsonTreeView *view = panel->content()->treeView();
        const quorvel::query::PathElement path[] = {
            {"store", 0, false}, {"book", 0, false}, {{}, 1, true}, {"author", 0, false}};
        view->selectNode(view->model()->document()->tree().nodeAt(path));
        QTreeView *tree = view->treeView();
        const QRect cell = tree->visualRect(tree->currentIndex());
        doubleClick(tree, cell.center());

        QVERIFY(panel->formatBar()->textChip()->isChecked());
        JsonSyntaxView *text = panel->content()->jsonView();
        QCOMPARE(panel->content()->outputView(), text);
        QCOMPARE(text->selectedText(), QStringLiteral("\"Evelyn Waugh\""));

        // A container opens or closes instead.
        click(panel->formatBar()->treeChip());
        QTRY_VERIFY(panel->content()->isShowingTree());
        const QModelIndex root = view->model()->index(0, 0);
        doubleClick(tree, tree->visualRect(root).center());
        QVERIFY(panel->content()->isShowingTree());
    }

private:
    // A view takes a double-click only after the press that starts it.
    static void doubleClick(QTreeView *tree, QPoint at)
    {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }

    static void click(QAbstractButton *button)
    {
        QVERIFY(button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

QTEST_MAIN(TestQueryBar)
#include "tst_query_bar.moc"
