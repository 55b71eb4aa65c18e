/*
 * Exercises the code editor widget as its user and its owner do: text is typed, pasted, dropped or
 * set from code, and the text, line count, gutter, bracket marks and painted pixels are checked
 * afterwards. Each test builds its own editor; what the tests share is the home directory set up
 * once at the start and the system clipboard. A small text is in place when the call returns,
 * while a large one goes in over several turns of the event loop, so such tests wait for filling()
 * to end before they compare the document itself.
 */
#include <QClipboard>
#include <QMimeData>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "app_test_support.h"

#include "editor/bracket_match.h"
#include "editor/code_editor.h"
#include "jobs/large_text.h"
#include "theme.h"

namespace {

// Counts exact matches, so blended pixels at the edges of antialiased glyphs are left out. The
// callers compare the result with zero rather than with an expected amount.
int countPixels(const QImage &image, const QColor &color)
{
    int count = 0;
    // The comparison includes the alpha byte. The callers convert to RGB32, whose pixels read as
    // opaque, so a translucent colour would never match here.
    const QRgb wanted = color.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted ? 1 : 0;
    return count;
}

// How many pixels of the text colours a strip of the text area holds.
int inkIn(CodeEditor &editor, const QColor &color)
{
    // grab() renders the viewport afresh, so the result does not depend on what has already
    // reached the screen.
    return countPixels(editor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), color);
}

QString lines(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("line %1").arg(i);
    return list.join(QLatin1Char('\n'));
}

// Collects the areas a widget paints.
class PaintRecorder : public QObject {
public:
    // The filter sees events from this moment on, so a recorder made after the window is exposed
    // leaves out paints that were handled earlier. Declared after the editor, it is also destroyed
    // before it.
    explicit PaintRecorder(QWidget *widget)
    {
        widget->installEventFilter(this);
    }
    QRegion painted;

protected:
    // Regions are added up over several paint events, because Qt may split or merge repaints.
    // Returning false lets the widget go on and paint itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// Reads the document without going through the editor's own text(), so that the two can be
// compared. toRawText() keeps no-break spaces, which toPlainText() would turn into plain spaces,
// but it separates blocks with U+2029, hence the replacement.
QString documentText(const CodeEditor &editor)
{
    return editor.document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Clipboard data whose owner serves it once and goes away, as a short-lived program that owns
// the clipboard does: every later read finds nothing.
class ServedOnce : public QMimeData {
public:
    explicit ServedOnce(QString text) : m_text(std::move(text)) {}
    // Mutable because retrieveData() is const, yet has to count.
    mutable int reads = 0;

    // Asking which formats there are goes through here and not through retrieveData(), so a check
    // such as hasText() does not use up the single read.
    QStringList formats() const override
    {
        return {QStringLiteral("text/plain")};
    }

protected:
    // The first read of text/plain raises reads to 1 and gets the text; the second raises it to 2
    // and gets an invalid variant. Requests for other types are answered empty and not counted.
    QVariant retrieveData(const QString &mimeType, QMetaType) const override
    {
        if (mimeType != u"text/plain")
            return {};
        return ++reads == 1 ? QVariant(m_text) : QVariant();
    }

private:
    QString m_text;
};

} // namespace

class TestCodeEditor : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the environment is ready before an editor
    // exists.
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_home);
    }

    // The two rows take different ways into the document: the small one goes in at once, while
    // 40000 lines are enough for a paste to be filled in slices.
    void pasteReadsAClipboardServedOnlyOnce_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("small") << QStringLiteral("{\"a\": 1}");
        QTest::newRow("large") << lines(40000);
    }

    void pasteReadsAClipboardServedOnlyOnce()
    {
        QFETCH(QString, pasted);
        CodeEditor editor;
        editor.replaceText(QStringLiteral("[]"));
        QTextCursor cursor = editor.textCursor();
        // Position 1 lies between the two brackets, so the result shows that the paste went in at
        // the caret and kept the text on both sides.
        cursor.setPosition(1);
        editor.setTextCursor(cursor);
        auto *data = new ServedOnce(pasted);
        QApplication::clipboard()->setMimeData(data); // the clipboard owns it
        editor.paste();
        // Needed for the large row, where paste() returns before the document holds the whole
        // text.
        QTRY_VERIFY(!editor.filling());
        QCOMPARE(editor.text(), u'[' + pasted + u']');
        // A second read would have returned nothing, so whatever the editor needs from the
        // clipboard has to come out of one read.
        QCOMPARE(data->reads, 1);
    }

    void emptyEditorShowsThePlaceholderAndOneNumber()
    {
        CodeEditor editor;
        editor.resize(400, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.lineCount(), 1);
        QVERIFY(editor.gutterRowTop(1).has_value());
        QVERIFY(!editor.gutterRowTop(2).has_value());
        QVERIFY(inkIn(editor, theme::color::textFaint) > 0);

        QTest::keyClicks(&editor, QStringLiteral("{"));
        QCOMPARE(inkIn(editor, theme::color::textFaint), 0);
    }

    // The first character typed repaints the whole placeholder, not only the line it went into
    // (the placeholder's later lines stayed on screen until the next full repaint).
    void firstCharacterRepaintsThePlaceholder()
    {
        CodeEditor editor;
        editor.resize(400, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        PaintRecorder recorder(editor.viewport());
        QTest::keyClicks(&editor, QStringLiteral("{"));
        // Repaints are delivered through the event loop, possibly in several parts, so the check
        // is repeated until the collected region covers the placeholder.
        QTRY_VERIFY(recorder.painted.contains(editor.placeholderRect()));

        // Emptying the text brings the whole placeholder back.
        recorder.painted = {};
        // The region was emptied just before, so the paints caused by typing cannot satisfy the
        // next check.
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QTRY_VERIFY(recorder.painted.contains(editor.placeholderRect()));
    }

    // A caret position is a gap between characters: caret n has character n - 1 on its left and
    // character n on its right. In {"a": [1]} the braces are at 0 and 9 and the square brackets at
    // 6 and 8, so caret 10 is the end of the text, just behind the closing brace.
    void bracketAtTheCaretAndItsPartner_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("bracket"); // -1: no pair
        QTest::addColumn<int>("partner");
        QTest::newRow("before an opening brace") << "{\"a\": [1]}" << 0 << 0 << 9;
        QTest::newRow("after a closing brace") << "{\"a\": [1]}" << 10 << 9 << 0;
        QTest::newRow("nested brackets") << "{\"a\": [1]}" << 6 << 6 << 8;
        // Both neighbours are brackets here: 0 on the left, whose partner is 7, and 1 on the
        // right, whose partner is 3. The expected pair is 1 and 3, so the bracket after the caret
        // wins.
        QTest::newRow("after an opening bracket") << "[[1], 2]" << 1 << 1 << 3;
        QTest::newRow("not beside a bracket") << "{\"a\": 1}" << 3 << -1 << -1;
        // The square brackets still match each other, but the brace at 0 is never closed, so there
        // is no pair to report.
        QTest::newRow("missing partner") << "{\"a\": [1]" << 0 << -1 << -1;
        QTest::newRow("parentheses") << "(a(b))" << 2 << 2 << 4;
    }
    void bracketAtTheCaretAndItsPartner()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, bracket);
        QFETCH(int, partner);
        const std::optional<BracketPair> pair = matchingBracket(text, caret);
        // Checked before the pair is read, so a row that expects none fails here if one is found.
        QCOMPARE(pair.has_value(), bracket >= 0);
        if (pair)
            QCOMPARE(*pair, (BracketPair{bracket, partner}));

        // The editor marks both.
        CodeEditor editor;
        // The same case again through the widget: moving the caret has to refresh the marks
        // without a turn of the event loop.
        editor.setPlainText(text);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(caret);
        editor.setTextCursor(cursor);
        // The marks are sorted because their order does not matter, and the expected positions are
        // put in ascending order too: bracket 9 with partner 0 becomes 0, 9. Where no pair is
        // expected the list must be empty, so an extra selection for another purpose would fail
        // this test.
        QList<int> marked;
        for (const QTextEdit::ExtraSelection &mark : editor.extraSelections())
            marked << mark.cursor.selectionStart();
        std::sort(marked.begin(), marked.end());
        QCOMPARE(marked, bracket < 0 ? QList<int>() : QList<int>({qMin(bracket, partner), qMax(bracket, partner)}));
    }

    // No events are processed between the key and the checks, so the line count has to be current
    // as soon as the key is handled. The text "abc\n" counts as two lines, the second one empty.
    void lineFeedAddsALineAtOnce()
    {
        CodeEditor editor;
        QTest::keyClicks(&editor, QStringLiteral("abc"));
        QCOMPARE(editor.lineCount(), 1);
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(editor.lineCount(), 2);
        QCOMPARE(editor.text(), QStringLiteral("abc\n"));
    }

    // One and two digits share 40 pixels, three digits take 48, four and five take 56. The rows
    // stand on both sides of each step: 99 and 100, 999 and 1000.
    void gutterWidensAtHundredAndThousandLines_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("width");
        QTest::newRow("1") << 1 << 40;
        QTest::newRow("99") << 99 << 40;
        QTest::newRow("100") << 100 << 48;
        QTest::newRow("999") << 999 << 48;
        QTest::newRow("1000") << 1000 << 56;
        QTest::newRow("99999") << 99999 << 56;
    }
    void gutterWidensAtHundredAndThousandLines()
    {
        QFETCH(int, lineCount);
        QFETCH(int, width);
        CodeEditor editor;
        editor.resize(400, 300);
        editor.replaceText(lines(lineCount));
        // The longest row goes in by slices, and the line count is final only when the filling has
        // ended.
        QTRY_VERIFY(!editor.filling());
        QCOMPARE(editor.lineCount(), lineCount);
        // Both are checked, since a new size hint alone does not show that the layout has given
        // the gutter that width.
        QCOMPARE(editor.gutter()->width(), width);
        QCOMPARE(editor.gutter()->sizeHint().width(), width);
    }

    // Row n of the gutter stands beside text line n, at the top, at the end, between wrapped lines.
    void numbersStayBesideTheirLines()
    {
        CodeEditor editor;
        editor.resize(360, 300);
        QString text = lines(200);
        text.replace(QStringLiteral("line 3\n"), QStringLiteral("line 3 ") + QString(150, u'w') + u'\n');
        editor.replaceText(text);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        // Compares two positions from different coordinate systems. The cursor rectangle is
        // relative to the viewport and the row to the gutter, so the tops of both widgets are
        // brought in. The cursor stands at the start of the block, so a wrapped line is judged by
        // its first row.
        const auto expectBeside = [&editor](int line) {
            QTextCursor cursor(editor.document()->findBlockByNumber(line - 1));
            const qreal textCentre = editor.cursorRect(cursor).center().y() + editor.viewport()->geometry().top() -
                                     editor.gutter()->geometry().top();
            const std::optional<qreal> rowTop = editor.gutterRowTop(line);
            // QVERIFY2 returns from the lambda alone. That is enough to keep the empty optional
            // from being read below, but the test itself goes on to its next step.
            QVERIFY2(rowTop.has_value(), qPrintable(QString::number(line)));
            QVERIFY2(
                textCentre > *rowTop && textCentre < *rowTop + editor.lineBox(),
                qPrintable(QStringLiteral("line %1: text at %2, row at %3").arg(line).arg(textCentre).arg(*rowTop)));
        };

        editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->minimum());
        // The top spacer equals the text's top margin (give or take the sub-pixel part of the
        // line boxes that scrolling keeps).
        QVERIFY(qAbs(*editor.gutterRowTop(1) - 12.0) < 1.0);
        QCOMPARE(*editor.gutterRowTop(2) - *editor.gutterRowTop(1), editor.lineBox());
        QVERIFY(qAbs(editor.lineBox() - 20.925) < 1e-9);
        expectBeside(1);
        expectBeside(3);
        expectBeside(4); // after the wrapped line
        QVERIFY(*editor.gutterRowTop(4) - *editor.gutterRowTop(3) > 2 * editor.lineBox());

        editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
        // A line scrolled out of view has no row, which is told by an empty optional and not by a
        // position outside the gutter.
        QVERIFY(!editor.gutterRowTop(1).has_value());
        expectBeside(200);

        editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->minimum());
        expectBeside(1);
    }

    // The text has two lines and lines are numbered from 1, so 2 is the last valid one, while 3
    // and 0 lie just outside on either side.
    void errorRowAndBorder_data()
    {
        QTest::addColumn<int>("errorLine");
        QTest::addColumn<bool>("marked");
        QTest::newRow("inside") << 2 << true;
        QTest::newRow("past the end") << 3 << false;
        QTest::newRow("zero") << 0 << false;
    }
    void errorRowAndBorder()
    {
        QFETCH(int, errorLine);
        QFETCH(bool, marked);
        CodeEditor editor;
        editor.resize(300, 200);
        editor.replaceText(QStringLiteral("{\n  x"));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The border is looked for in a picture of the whole editor, the tinted row in one of the
        // gutter alone, so neither check can be met by the other's place.
        const auto redBorder = [&editor] {
            return countPixels(editor.grab().toImage().convertToFormat(QImage::Format_RGB32),
                               theme::color::errorBorderStrong) > 0;
        };
        const auto tintedRow = [&editor] {
            return countPixels(editor.gutter()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                               theme::color::errorLineTint) > 0;
        };
        QVERIFY(!redBorder());
        // The two setters work apart: an error whose line is outside the text still gets the red
        // border, but no row is tinted.
        editor.setHasError(true);
        editor.setErrorLine(errorLine);
        QCOMPARE(tintedRow(), marked);
        QVERIFY(redBorder());
        editor.setHasError(false);
        editor.setErrorLine(std::nullopt);
        QVERIFY(!tintedRow());
        QVERIFY(!redBorder());
    }

    // The text the owner reads is exactly the document's, whatever edited it.
    void textFollowsEveryKindOfChange()
    {
        CodeEditor editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClicks(&editor, QStringLiteral("{\"a\":"));
        QCOMPARE(editor.text(), QStringLiteral("{\"a\":"));
        // Holds two things a conversion could change: a no-break space and a CR LF pair. The
        // result is compared with the document instead of a literal, so the test does not lay down
        // how the pair is stored.
        editor.insertPlainText(QStringLiteral(" \"x\u00A0y\",\r\n\"b\": 1}"));
        QCOMPARE(editor.text(), documentText(editor));
        QVERIFY(editor.text().contains(QChar(0x00A0))); // a no-break space stays one
        // The insertion is one step of its own, so undoing it leaves the typed characters in
        // place.
        editor.undo();
        QCOMPARE(editor.text(), QStringLiteral("{\"a\":"));
        editor.redo();
        QCOMPARE(editor.text(), documentText(editor));
        // Delete at the start removes the brace. Ctrl+Shift+End then selects what is left, and the
        // first typed character replaces that selection.
        QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_Delete);
        QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClicks(&editor, QStringLiteral("[1,"));
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, QStringLiteral("2]"));
        QCOMPARE(editor.text(), QStringLiteral("[1,\n2]"));
        editor.replaceText(QStringLiteral("\n\n😀\n"));
        QCOMPARE(editor.text(), QStringLiteral("\n\n😀\n"));
        QCOMPARE(editor.lineCount(), 4);
        // characterCount() includes the block separator that ends each document, so the end of the
        // text is one less. Here the text has 5 UTF-16 units, two of them for the emoji, giving a
        // count of 6 and a caret at 5.
        QCOMPARE(editor.textCursor().position(), editor.document()->characterCount() - 1);
        editor.setPlainText(QString());
        QCOMPARE(editor.text(), QString());
        QCOMPARE(editor.lineCount(), 1);
        const QString big = lines(20000);
        // Guards the premise of the next lines: below kLargeText the text goes in at once, so it
        // can be read back, and undone in one step, without waiting.
        QVERIFY(big.size() < kLargeText);
        editor.replaceText(big);
        QCOMPARE(editor.text(), big);
        QCOMPARE(editor.lineCount(), 20000);
        editor.undo();
        QCOMPARE(editor.text(), QString());
    }

    // A large text goes in between other events; the owner reads the whole new text at once.
    void largeTextGoesInSliceBySlice()
    {
        CodeEditor editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClicks(&editor, QStringLiteral("old"));
        // Made after typing and before the first large text, so it records the changes of both
        // fillings below.
        QSignalSpy filling(&editor, &CodeEditor::fillingChanged);

        QString big = lines(80000);
        big.replace(QStringLiteral("line 7\n"), QStringLiteral("line 7\r\n"));
        QString expected = big;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QVERIFY(big.size() >= kLargeText);
        editor.replaceText(big);
        QVERIFY(editor.filling());
        QVERIFY(editor.isReadOnly());
        QCOMPARE(editor.text(), expected);
        // Compares the document with the full length to prove that text() above did not come from
        // a document already complete.
        QVERIFY(editor.document()->characterCount() < big.size()); // not all in yet

        // A second large text while the first goes in replaces it.
        const QString second = lines(70000);
        editor.replaceText(second);
        QTRY_VERIFY(!editor.filling());
        // One signal for the start and one for the end: replacing the text midway continues the
        // same filling, without reporting an end and a new start.
        QCOMPARE(filling.size(), 2);
        QCOMPARE(documentText(editor), second);
        QCOMPARE(editor.text(), second);
        QCOMPARE(editor.lineCount(), 70000);
        QVERIFY(!editor.isReadOnly());
        QCOMPARE(editor.textCursor().position(), second.size());
        // The slices must not be left as steps in the document's own history, where Undo would
        // take them back one at a time.
        QVERIFY(!editor.document()->isUndoAvailable());

        // Editing goes on as usual afterwards.
        QTest::keyClicks(&editor, QStringLiteral("!"));
        QCOMPARE(editor.text(), second + u'!');

        // A small text while a large one goes in stops the filling.
        editor.replaceText(big);
        editor.replaceText(QStringLiteral("{}"));
        // Checked without waiting, as the small text ends the filling at once.
        QVERIFY(!editor.filling());
        QCOMPARE(editor.text(), QStringLiteral("{}"));
        QCOMPARE(documentText(editor), QStringLiteral("{}"));
    }

    // A large replacement is one step of Undo and of Redo, however it came, and the document's
    // own steps after it are undone first.
    void largeReplacementIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("set as a whole") << "set";
        QTest::newRow("pasted") << "paste";
        QTest::newRow("replace all") << "replace all";
    }
    void largeReplacementIsOneUndoStep()
    {
        QFETCH(QString, how);
        CodeEditor editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Replace all works on the existing text, so that text has to be large from the start. The
        // other two ways start small and bring the large text in.
        const QString before = how == u"replace all" ? lines(60000) : QStringLiteral("[\n]");
        editor.replaceText(before);
        QTRY_VERIFY(!editor.filling());
        // Drops the steps that setting up may have left, so the undo steps counted below begin
        // with the replacement.
        editor.document()->clearUndoRedoStacks();
        QTextCursor cursor(editor.document());
        // In "[\n]" position 2 is just before the closing bracket, which is where the pasted row
        // goes in.
        cursor.setPosition(2);
        editor.setTextCursor(cursor);
        if (how == u"set") {
            editor.replaceText(lines(60000));
        } else if (how == u"paste") {
            QApplication::clipboard()->setText(lines(60000));
            editor.paste();
        } else {
            // Each line holds a single "l", the first letter of "line", so this collects 60000
            // starts in ascending order. Each stands for a range of length 1 that becomes "L".
            std::vector<qsizetype> starts;
            for (qsizetype at = before.indexOf(u'l'); at >= 0; at = before.indexOf(u'l', at + 1))
                starts.push_back(at);
            editor.replaceRanges(starts, 1, {QStringLiteral("L")});
        }
        QTRY_VERIFY(!editor.filling());
        const QString after = editor.text();
        QVERIFY(after != before);
        editor.moveCursor(QTextCursor::End);
        // This small edit lands in the document's own history, on top of the large replacement, so
        // the first Undo below takes back "!" and the second the whole replacement.
        QTest::keyClicks(&editor, QStringLiteral("!"));

        QVERIFY(editor.canUndo());
        QTest::keySequence(&editor, QKeySequence::Undo);
        QCOMPARE(editor.text(), after);
        QTest::keySequence(&editor, QKeySequence::Undo);
        // Going back is filled in slices too when the text is large, so the document is compared
        // only after the wait.
        QTRY_VERIFY(!editor.filling());
        QCOMPARE(editor.text(), before);
        QCOMPARE(documentText(editor), before);

        QVERIFY(editor.canRedo());
        QTest::keySequence(&editor, QKeySequence::Redo);
        QTRY_VERIFY(!editor.filling());
        QCOMPARE(editor.text(), after);
        QCOMPARE(documentText(editor), after);

        // An edit made after Undo ends the chance to Redo.
        editor.undo();
        QTRY_VERIFY(!editor.filling());
        QTest::keyClicks(&editor, QStringLiteral("x"));
        QVERIFY(!editor.canRedo());
    }

    // Unlike replaceText(), a paste has to keep the text around the caret: "[\n" stays in front
    // and "]" ends up behind the last slice.
    void largePasteGoesInSliceBySlice()
    {
        CodeEditor editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.replaceText(QStringLiteral("[\n]"));
        QTextCursor cursor(editor.document());
        cursor.setPosition(2);
        editor.setTextCursor(cursor);
        QString pasted = lines(40000);
        pasted += u'\n';
        QApplication::clipboard()->setText(pasted);
        editor.paste();
        QVERIFY(editor.filling());
        QTRY_VERIFY(!editor.filling());
        QCOMPARE(editor.text(), QStringLiteral("[\n") + pasted + u']');
        QCOMPARE(documentText(editor), editor.text());
        // The caret ends behind the pasted text, before the closing bracket: 2 for the text in
        // front plus the length of the paste.
        QCOMPARE(editor.textCursor().position(), 2 + pasted.size());
        QVERIFY(editor.viewport()->rect().contains(editor.cursorRect())); // the view follows the caret
    }

    // The events are sent to the viewport, since a scroll area receives its drags there. The path
    // is only reported by the signal; the text staying empty shows that it was not inserted as
    // text, as a plain text edit might do.
    void droppedFileIsReported()
    {
        CodeEditor editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QSignalSpy dropped(&editor, &CodeEditor::fileDropped);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/config.yml"))});
        QDragEnterEvent enter(QPoint(50, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.viewport(), &enter);
        // Qt delivers a drop only to a widget that accepted the drag, so this comes first.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.viewport(), &drop);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.first().first().toString(), QStringLiteral("/tmp/config.yml"));
        QCOMPARE(editor.text(), QString());
    }

private:
    // Lives as long as the test object, so the directory is there for all the tests and is removed
    // at the end.
    QTemporaryDir m_home;
};

QTEST_MAIN(TestCodeEditor)
#include "tst_code_editor.moc"
