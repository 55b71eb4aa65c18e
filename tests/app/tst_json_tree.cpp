// The tree view and its model: rows for members and elements listed on demand, what each row
// shows, paths for copying, documents built off the user-interface thread, and the view's bar.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QFuture>
#include <QLabel>
#include <QTreeView>
#include <QtConcurrent>
#include <QtTest>
#include <memory>
#include <string>

#include "core/format_error.h"
#include "tree/json_tree_model.h"
#include "tree/json_tree_view.h"
#include "widgets/copy_button.h"

namespace {

// Takes the text by value so that it can be moved into the document. The constructor parses it and
// throws on invalid JSON.
JsonTreeDocumentPtr documentOf(std::string text)
{
    return std::make_shared<const JsonTreeDocument>(std::move(text));
}

// Visits every row below `parent`, as a view expanding everything would.
int visitAll(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    int count = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        // The value is not checked; it is read so that the model has to produce it for every row.
        [[maybe_unused]] const QVariant shown = model.data(child);
        count += 1 + visitAll(model, child);
    }
    return count;
}

} // namespace

class TestJsonTree : public QObject {
    Q_OBJECT

private slots:
    void passesTheModelTesterWhileExpandedAndReset()
    {
        JsonTreeModel model;
        // Attached while the model is still empty, so that it watches each later reset, and
        // declared after the model so that it goes first. In this mode a broken model rule fails
        // the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        model.setDocument(documentOf(R"({"a": [1, {"b": null}, []], "c": {}, "d": "x"})"));
        // The root is a row too: root, a, its three elements, b inside the second one, c and d
        // make 8.
        QCOMPARE(visitAll(model), 8);
        model.setDocument(documentOf("[[[[1]]], 2]"));
        // The root, three nested arrays, the 1 and the 2 make 6.
        QCOMPARE(visitAll(model), 6);
        // Without a document there is not even a root row.
        model.setDocument(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void rowsShowKeysPreviewsAndSummaries()
    {
        JsonTreeModel model;
        model.setDocument(documentOf(R"({"store": {"book": [{"t": "Whale", "p": 8.99}, true]}, "n": null})"));
        const QModelIndex root = model.index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("$: {2}"));
        const QModelIndex store = model.index(0, 0, root);
        const QModelIndex book = model.index(0, 0, store);
        QCOMPARE(book.data().toString(), QStringLiteral("book: [2]"));
        const QModelIndex first = model.index(0, 0, book);
        // Elements have no name, so their key is the index in brackets.
        QCOMPARE(first.data(JsonTreeModel::KeyRole).toString(), QStringLiteral("[0]"));
        QCOMPARE(model.index(0, 0, first).data().toString(), QStringLiteral("t: \"Whale\""));
        QCOMPARE(model.index(1, 0, first).data(JsonTreeModel::PreviewRole).toString(), QStringLiteral("8.99"));
        QCOMPARE(model.index(1, 0, book).data().toString(), QStringLiteral("[1]: true"));
        QCOMPARE(model.index(1, 0, root).data().toString(), QStringLiteral("n: null"));

        // The same row is addressed in two notations: brackets with quoted names after $ and,
        // below, slashes with a bare index.
        QCOMPARE(first.data(JsonTreeModel::PathRole).toString(), QStringLiteral("$['store']['book'][0]"));
        QCOMPARE(first.data(JsonTreeModel::PointerRole).toString(), QStringLiteral("/store/book/0"));
        // The value is laid out anew with two spaces, not copied from the compact source.
        QCOMPARE(first.data(JsonTreeModel::ValueJsonRole).toString(),
                 QStringLiteral("{\n  \"t\": \"Whale\",\n  \"p\": 8.99\n}"));
        // In JSON Pointer the empty string stands for the whole document.
        QCOMPARE(root.data(JsonTreeModel::PointerRole).toString(), QString());

        // The kind picks the brackets, and counts from a thousand on are grouped by commas.
        QCOMPARE(containerSummary(quorvel::tree::JsonTree::Kind::array, 3400), QStringLiteral("[3,400]"));
        QCOMPARE(containerSummary(quorvel::tree::JsonTree::Kind::object, 12), QStringLiteral("{12}"));
        QCOMPARE(containerSummary(quorvel::tree::JsonTree::Kind::array, 1234567), QStringLiteral("[1,234,567]"));
    }

    void longTextsAreShortenedWithoutSplittingACharacter()
    {
        JsonTreeModel model;
        std::string text = "[\"";
        for (int i = 0; i < 300; ++i)
            text += "\xC3\xA9"; // é, two bytes
        text += "\"]";
        model.setDocument(documentOf(text));
        const QString shown = model.index(0, 0, model.index(0, 0)).data(JsonTreeModel::PreviewRole).toString();
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // U+FFFD is what decoding puts in place of a broken sequence, so it would appear if the
        // text were cut between the two bytes of an é.
        QVERIFY(!shown.contains(QChar(0xFFFD)));
        QVERIFY(shown.size() < 120);
    }

    void largeDocumentIsBuiltOffTheUiThreadAndFindsItsNodes()
    {
        std::string text = "{\"items\": [";
        for (int i = 0; i < 200000; ++i)
            text += (i ? ",{\"i\": " : "{\"i\": ") + std::to_string(i) + "}";
        text += "]}";
        QThread *builtOn = nullptr;
        // The lambda is mutable so that the captured text can be moved on into the document
        // instead of copied. builtOn is captured by reference and has to outlive the task.
        QFuture<JsonTreeDocumentPtr> future = QtConcurrent::run([&builtOn, text = std::move(text)]() mutable {
            builtOn = QThread::currentThread();
            return JsonTreeDocumentPtr(std::make_shared<const JsonTreeDocument>(std::move(text)));
        });
        // builtOn is written by the task, so it may be read only after this wait.
        future.waitForFinished();
        QVERIFY(builtOn != QThread::currentThread());

        JsonTreeModel model;
        model.setDocument(future.result());
        const QModelIndex items = model.index(0, 0, model.index(0, 0));
        QCOMPARE(model.rowCount(items), 200000);
        const QModelIndex last = model.index(199999, 0, items);
        QCOMPARE(last.data(JsonTreeModel::PathRole).toString(), QStringLiteral("$['items'][199999]"));
        const QModelIndex value = model.index(0, 0, last);
        QCOMPARE(value.data().toString(), QStringLiteral("i: 199999"));
        // From a node (a query's match) back to its row.
        const QModelIndex found = model.indexOfNode(JsonTreeModel::nodeOf(value));
        // Indexes are equal only if row, column, internal data and model all agree, so the way
        // back from the node has to rebuild the same index, not just a similar one.
        QCOMPARE(found, value);
        QCOMPARE(model.parent(found), last);
    }

    void viewFollowsTheKeyboardAndCopiesPathsAndValues()
    {
        JsonTreeView view;
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The document arrives with the view already shown. The root then becomes the current row
        // and is open, since the first Down lands on its first member.
        view.setDocument(documentOf(R"({"store": {"book": [{"t": 1}, {"t": 2}]}, "a/b": 3})"));
        QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTreeView *tree = view.treeView();
        QCOMPARE(view.breadcrumb(), QStringLiteral("$"));

        // Down to "store", Right opens it, "*" opens everything below "book".
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(view.breadcrumb(), QStringLiteral("$['store']"));
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(tree->isExpanded(tree->currentIndex()));
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(view.breadcrumb(), QStringLiteral("$['store']['book']"));
        QTest::keyClick(tree, Qt::Key_Asterisk);
        // Kept for the checks further down; a plain index stays usable only because the document
        // is not replaced in this test.
        const QModelIndex book = tree->currentIndex();
        QVERIFY(tree->isExpanded(book));
        QVERIFY(tree->isExpanded(view.model()->index(1, 0, book)));
        // Left on an open row closes it and stays there, so "book" is still current when the copy
        // buttons are clicked.
        QTest::keyClick(tree, Qt::Key_Left);
        QVERIFY(!tree->isExpanded(book));

        view.copyPathButton()->setConfirmationMs(20);
        view.copyPointerButton()->setConfirmationMs(20);
        view.copyValueButton()->setConfirmationMs(20);
        QTest::mouseClick(view.copyPathButton(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("$['store']['book']"));
        QTest::mouseClick(view.copyPointerButton(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("/store/book"));

        // A match found elsewhere is shown with its ancestors opened.
        const auto &document = *view.model()->document();
        // Children come in the order of the text, so members[1] is "a/b". The tree belongs to the
        // document that the view's model holds.
        const auto members = document.tree().children(quorvel::tree::JsonTree::kRoot);
        view.selectNode(members[1]);
        QCOMPARE(view.breadcrumb(), QStringLiteral("$['a/b']"));
        QTest::mouseClick(view.copyPointerButton(), Qt::LeftButton);
        // JSON Pointer separates steps with a slash, so a slash inside a name is written ~1. The
        // quoted bracket path above needs no such escape.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("/a~1b"));
        QTest::mouseClick(view.copyValueButton(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3"));

        view.collapseAll();
        // Collapsing everything leaves the root open and closes its members; otherwise only a
        // single row would remain visible.
        QVERIFY(tree->isExpanded(view.model()->index(0, 0)));
        QVERIFY(!tree->isExpanded(view.model()->index(0, 0, view.model()->index(0, 0))));
        view.expandAll();
        QVERIFY(tree->isExpanded(book));
    }

    void invalidTextIsRefusedWithTheReadersError()
    {
        try {
            JsonTreeDocument document(std::string("[1, }"));
            QFAIL("accepted invalid JSON");
        } catch (const quorvel::JsonSyntaxError &error) {
            // The offset counts from 0: [ is 0, 1 is 1, the comma 2, the blank 3, and the brace
            // that cannot follow a comma is 4.
            QCOMPARE(error.offset(), std::optional<std::size_t>(4));
        }
    }
};

// The tree view is a widget, so a QApplication has to exist; this macro creates it before running
// the tests.
QTEST_MAIN(TestJsonTree)
#include "tst_json_tree.moc"
