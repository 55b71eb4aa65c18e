/*
 * Checks the read-only JSON and plain text views at two levels: the prepared text they show and
 * the widgets themselves. A text is first cut into lines by prepareJsonText or preparePlainText; a
 * view's lineFormats then gives the coloured runs of one line, which shownRuns turns into plain
 * values that can be compared. Positions count UTF-16 units throughout, although the text is held
 * as UTF-8, so many inputs mix characters of one to four bytes. The later tests drive the widgets
 * with keys and mouse and read the result back through selection, clipboard and the accessibility
 * interface.
 */
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app_test_support.h"

#include "core/highlight/line_highlighter.h"
#include "textview/json_syntax_view.h"
#include "textview/plain_text_view.h"

using quorvel::JsonTokenType;

namespace {

// One coloured run as a reader sees it: the characters it covers and their style, detached from
// the view.
struct Shown {
    QString text;
    QColor color;
    int weight;
    bool italic;
};

// Formats count from the start of their line, not of the text, so the line is cut out first and
// each range is taken from it. The end of a line lies before its line feed.
QList<Shown> shownRuns(const ReadOnlyTextView &view, int line)
{
    const QString lineText =
        view.text().mid(qsizetype(view.preparedText()->lineStart(line)),
                        qsizetype(view.preparedText()->lineEnd(line) - view.preparedText()->lineStart(line)));
    QList<Shown> result;
    for (const QTextLayout::FormatRange &range : view.lineFormats(line))
        result.append({lineText.mid(range.start, range.length), range.format.foreground().color(),
                       range.format.fontWeight(), range.format.fontItalic()});
    return result;
}

} // namespace

class TestJsonSyntaxView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_home);
    }

    // Every kind gets its colour and weight at the right place, also after characters that take
    // two UTF-16 units.
    void runsCarryTheStyleOfTheirKind()
    {
        // The member name takes five UTF-16 units (two quotes, two for the emoji, one for k), so
        // it covers 1 to 5 and the colon stands at 6. Counted in bytes the colon would be at 8,
        // and every run after it would show the wrong characters.
        JsonSyntaxView view;
        view.setText(QStringLiteral("{\"😀k\": [\"v\", 1.5, true, null]}"));
        const QList<Shown> runs = shownRuns(view, 0);
        const QList<Shown> expected = {
            {"{", QColor(0xFF333333), QFont::Bold, false},
            {"\"😀k\"", QColor(0xFF881391), QFont::DemiBold, false},
            {":", QColor(0xFF555555), QFont::Normal, false},
            {"[", QColor(0xFF333333), QFont::Bold, false},
            {"\"v\"", QColor(0xFFC41A16), QFont::Normal, false},
            {",", QColor(0xFF555555), QFont::Normal, false},
            {"1.5", QColor(0xFF1C00CF), QFont::Normal, false},
            {",", QColor(0xFF555555), QFont::Normal, false},
            {"true", QColor(0xFF0D22AA), QFont::DemiBold, false},
            {",", QColor(0xFF555555), QFont::Normal, false},
            {"null", QColor(0xFF808080), QFont::Normal, true},
            {"]", QColor(0xFF333333), QFont::Bold, false},
            {"}", QColor(0xFF333333), QFont::Bold, false},
        };
        // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps the
        // loop below within both lists.
        QCOMPARE(runs.size(), expected.size());
        for (qsizetype i = 0; i < runs.size(); ++i) {
            QCOMPARE(runs[i].text, expected[i].text);
            QCOMPARE(runs[i].color, expected[i].color);
            QCOMPARE(runs[i].weight, expected[i].weight);
            QCOMPARE(runs[i].italic, expected[i].italic);
        }
    }

    // Lines are coloured one at a time, as they come on screen; the runs must be those of the
    // whole text cut by the tokenizer, in every place where the program's JSON puts a line.
    void eachLineIsColouredAsTheWholeText()
    {
        // An escaped quote and some brackets open the value: a tokenizer that took them for
        // structure would end the string early and colour the rest wrongly.
        const QString longValue = QStringLiteral("😀 \\\"{[,") + QString(25000, u'v');
        const QString json =
            QStringLiteral("{\n  \"a\\\"b\": [\n    {\n      \"k\": \"v\",\n      \"e\": {},\n"
                           "      \"f\": []\n    },\n    \"s\",\n    [\n      1,\n      {\n"
                           "        \"x\": null\n      }\n    ],\n    true\n  ],\n  \"long\": \"%1\",\n"
                           "  \"after\": -1.5e+3\n}")
                .arg(longValue);
        const PreparedTextPtr prepared = prepareJsonText(json);
        QVERIFY(prepared->lineCount() > json.count(u'\n') + 1); // the long line was cut

        // A run placed from the start of the whole text, in UTF-16 units, so that runs found line
        // by line can be compared with those of the tokenizer.
        struct Absolute {
            std::uint32_t start, length;
            quorvel::TokenKind kind;
            bool operator==(const Absolute &) const = default;
        };
        std::vector<Absolute> expected;
        const std::string utf8 = json.toStdString(); // the tokens point into it
        std::uint32_t offset = 0;
        for (const quorvel::JsonToken &token : quorvel::tokenizePrettyJson(utf8)) {
            // Tokens are UTF-8 slices, so each is decoded again to learn its length in UTF-16
            // units: é has two bytes but one unit, the emoji four bytes and two units.
            const auto length =
                std::uint32_t(QString::fromUtf8(token.text.data(), qsizetype(token.text.size())).size());
            if (token.type != JsonTokenType::whitespace)
                expected.push_back({offset, length, quorvel::tokenKindOf(token.type)});
            // Whitespace is left out of the expected runs but still moves the offset; without
            // that, every later token would be placed too early.
            offset += length;
        }
        std::vector<Absolute> actual;
        // Steps from the first piece of one whole line to the first piece of the next. Visiting
        // each piece of the cut line would add its runs several times, and their starts count from
        // the first piece.
        for (int line = 0; line < prepared->lineCount(); line = prepared->wholeLineOf(line).second + 1) {
            for (const PreparedText::Run &run : prepared->tokensOfWholeLine(line))
                actual.push_back({prepared->lineStart(line) + run.start, run.length, run.kind});
        }
        QCOMPARE(actual.size(), expected.size());
        QVERIFY(actual == expected);

        // A shown piece of the cut line carries the part of the string run that falls in it.
        JsonSyntaxView view;
        view.setText(json);
        // The line feeds in front of the member give its line index, as no earlier line is long
        // enough to be cut. The piece after it lies wholly inside the string, hence a single run
        // of full length; longValue has to reach past the second cut for this.
        const int longLine = json.left(json.indexOf(QStringLiteral("\"long\""))).count(u'\n');
        const QList<Shown> middle = shownRuns(view, longLine + 1);
        QCOMPARE(middle.size(), 1);
        QCOMPARE(middle.first().color, QColor(0xFFC41A16));
        QCOMPARE(middle.first().text.size(), qsizetype(PreparedText::kMaxLineLength));
    }

    void plainTextHasNoRuns()
    {
        PlainTextView view;
        // The second line holds brackets and a literal that the JSON view would colour.
        view.setText(QStringLiteral("a: 1\nb: [true]"));
        QCOMPARE(view.preparedText()->lineCount(), 2);
        QVERIFY(view.lineFormats(1).isEmpty());
    }

    void linesSplitAtLineFeedsAndOverlongLinesAreCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        const auto cut = int(PreparedText::kMaxLineLength);
        QTest::newRow("empty") << QString() << 1;
        // A line feed at the end opens one more, empty line.
        QTest::newRow("trailing line feed") << QStringLiteral("a\n") << 2;
        QTest::newRow("two lines") << QStringLiteral("a\nb") << 2;
        // Twice the limit plus 5 characters gives two full pieces and one of 5.
        QTest::newRow("overlong") << QString(cut * 2 + 5, u'x') << 3;
        // A surrogate pair straddling the cut moves whole to the next piece.
        QTest::newRow("pair at the cut") << QString(cut - 1, u'x') + QStringLiteral("😀") << 2;
        // The text is held as UTF-8: lines and offsets still count UTF-16 units.
        QTest::newRow("beyond ASCII") << QStringLiteral("é\n日本語 x\n😀😀\nend\n\nz") << 6;
        // After cut - 3 characters and "ab" the pair would take the units cut - 1 and cut. The
        // first piece therefore ends one unit short, "😀c" follows and "d" is the third line.
        QTest::newRow("pair at the cut after two-byte characters")
            << QString(cut - 3, u'é') + QStringLiteral("ab😀c\nd") << 3;
        // The bytes are looked at 64 at a time: line feeds, characters of two to four bytes and
        // the cut fall on every place of a block, and at the end of the text.
        for (int lead = 0; lead <= 66; ++lead)
            QTest::addRow("after %d bytes", lead)
                << QString(lead, u'-') + QStringLiteral("é\n日本\n\n😀x😀\n") + QString(cut - 1, u'v') +
                       QStringLiteral("😀é\n") + QString(lead, u'é')
                << 7;
    }
    void linesSplitAtLineFeedsAndOverlongLinesAreCut()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        const PreparedTextPtr prepared = preparePlainText(text);
        QCOMPARE(prepared->lineCount(), lines);
        QString joined;
        for (int line = 0; line < prepared->lineCount(); ++line) {
            const std::uint32_t start = prepared->lineStart(line);
            const QString piece = text.mid(start, prepared->lineEnd(line) - start);
            // A piece that began with a low surrogate would mean that the cut had split a pair.
            // The check for empty comes first, since front() needs a character.
            QVERIFY(piece.isEmpty() || !piece.front().isLowSurrogate());
            QCOMPARE(prepared->lineText(line), piece);
            joined += piece;
            // Only a real line end has a line feed just before the next start. At a cut nothing is
            // added, so the pieces join into the original text only if no unit was lost or
            // doubled.
            if (line + 1 < prepared->lineCount() && text.at(prepared->lineStart(line + 1) - 1) == u'\n')
                joined += u'\n';
        }
        QCOMPARE(joined, text);
        QCOMPARE(qsizetype(prepared->size()), text.size());
        const auto size = std::uint32_t(text.size());
        // mid takes an end, not a length. In the "beyond ASCII" row the size is 19, so size / 2 =
        // 9 falls between the halves of an emoji, and the lone half has to come back as QString
        // gives it. Short texts make some pairs run past the end; the condition drops those.
        for (const std::uint32_t from : {0u, 1u, size / 3, size / 2, size})
            for (const std::uint32_t to : {from, from + 1, from + 7, size - size / 4, size})
                if (from <= to && to <= size)
                    QCOMPARE(prepared->mid(from, to), text.mid(from, to - from));
    }

    // A huge document shows at once: only the lines on screen are laid out, wherever it is
    // scrolled to.
    void onlyVisibleLinesAreLaidOut()
    {
        QString text;
        // There are no braces around these members, so the text is not one JSON document; its
        // lines are still expected to be coloured.
        for (int i = 0; i < 200000; ++i)
            text += QStringLiteral("  \"key%1\": %1,\n").arg(i);
        JsonSyntaxView view;
        view.resize(500, 300);
        view.setText(text);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        QVERIFY2(view.laidOutLineCount() < 100, QByteArray::number(qulonglong(view.laidOutLineCount())));

        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(view.topLine() > 199980);
        // The higher bound leaves room for lines laid out at both places, the top and the end.
        QVERIFY(view.laidOutLineCount() < 200);
        // This line was at neither place, so its runs have to be available without it having been
        // on screen.
        QCOMPARE(shownRuns(view, 150000).at(0).text, QStringLiteral("\"key150000\""));
    }

    void selectAllCopiesTheWholeText()
    {
        PlainTextView view;
        const QString text = QStringLiteral("line one\nline two 😀\n");
        view.setText(text);
        QVERIFY(view.selectedText().isEmpty());
        view.selectAll();
        QCOMPARE(view.selectedText(), text);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text);
    }

    void dragSelectsText()
    {
        PlainTextView view;
        view.resize(400, 200);
        view.setText(QStringLiteral("alpha beta\ngamma"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // In a scroll area the viewport receives the mouse, so events sent to the view itself
        // would miss the text.
        QWidget *viewport = view.viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(1, 5));
        // The end point is right of "gamma", which takes the selection to the end of that line. A
        // y of 25 has to lie on or below the second line, so it depends on the line height.
        QTest::mouseMove(viewport, QPoint(viewport->width() - 2, 25));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 2, 25));
        QCOMPARE(view.selectedText(), QStringLiteral("alpha beta\ngamma"));

        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(3, 5));
        QCOMPARE(view.selectedText(), QStringLiteral("alpha"));
    }

    // A screen reader reads the whole text, the caret and the selection, as in the editor.
    void screenReaderReadsTextCaretAndSelection()
    {
        PlainTextView view;
        view.setPreparedText(preparePlainText(QStringLiteral("alpha beta\ngamma")));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(accessible);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text);
        // Ten characters, the line feed and five more: the line feed counts as a character.
        QCOMPARE(text->characterCount(), 16);
        QCOMPARE(text->text(0, 16), QStringLiteral("alpha beta\ngamma"));
        QVERIFY(accessible->state().readOnly);

        // selectRange takes a start and a length, whereas the accessible side reports start and
        // end: 6 and 4 become 6 and 10, with the caret at the end.
        view.selectRange(6, 4);
        QCOMPARE(text->selectionCount(), 1);
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(6, 10));
        QCOMPARE(text->cursorPosition(), 10);
        QCOMPARE(text->textAtOffset(7, QAccessible::WordBoundary, &start, &end), QStringLiteral("beta"));
        QCOMPARE(text->textAtOffset(12, QAccessible::LineBoundary, &start, &end), QStringLiteral("gamma"));
        QCOMPARE(text->textAfterOffset(2, QAccessible::LineBoundary, &start, &end), QStringLiteral("gamma"));

        // Here the arguments are the selection's index, its start and its end, not a length.
        text->setSelection(0, 0, 5);
        QCOMPARE(view.selectedText(), QStringLiteral("alpha"));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestJsonSyntaxView)
#include "tst_json_syntax_view.moc"
