/*
 * Checks text search, replacement and go-to-line at two levels. Data tables feed the search and
 * parsing functions directly, while other tests send key presses to a real editor or read-only
 * view and read back the bar's count, the selection and the text. EditorWindow sets up the editor
 * for those widget tests and offers short readers for its state. Offsets and lengths in the
 * expectations are UTF-16 units, so an emoji takes two. Texts of at least kLargeText are searched
 * on a worker, so those tests must wait for the bar to stop searching before they read results.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

#include "app_test_support.h"

#include "editor/code_editor.h"
#include "find/find_bar.h"
#include "find/go_to_line_bar.h"
#include "find/text_navigator.h"
#include "find/text_search.h"
#include "jobs/large_text.h"
#include "textview/json_syntax_view.h"
#include "textview/plain_text_view.h"

namespace {

// A window holding one editor, and a window-wide Ctrl+F as the main window has (the entries search).
struct EditorWindow {
    // Declared first because the initializers below take its address, and destroyed last. It owns
    // the editor and the line edit as child widgets, so neither is deleted by hand.
    QWidget window;
    CodeEditor *editor = new CodeEditor(&window);
    QLineEdit *elsewhere = new QLineEdit(&window);
    // Counts how often the window's own Ctrl+F fired. It stays 0 when the editor or its find bar
    // takes the key instead.
    int windowFinds = 0;

    // Shows the window and waits until it is active before asking for focus, since a widget gets
    // keyboard focus only in the active window. Tests can therefore send keys as soon as the
    // object is built.
    explicit EditorWindow(const QString &text)
    {
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), &window);
        // The lambda keeps this, so the object has to stay where it was built. The QWidget member
        // already rules out copying it.
        QObject::connect(shortcut, &QShortcut::activated, &window, [this] { ++windowFinds; });
        window.resize(700, 500);
        editor->setGeometry(0, 40, 700, 460);
        elsewhere->setGeometry(0, 0, 200, 30);
        editor->setPlainText(text);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
    }
    // Asks the navigator anew on each call, so no pointer to the bar is kept here.
    FindBar *bar() const
    {
        return editor->navigator()->findBar();
    }
    QLineEdit *field() const
    {
        return bar()->findField();
    }
    // Qt puts U+2029 where a selection crosses a line end, so text spanning lines would not
    // compare equal to a string with \n. The tests here select within one line.
    QString selected() const
    {
        return editor->textCursor().selectedText();
    }
    // A document position in UTF-16 units. With nothing selected it is simply the caret's
    // position.
    int selectionStart() const
    {
        return editor->textCursor().selectionStart();
    }
    // The find marks the editor draws (the bracket marks use another colour).
    int matchMarks() const
    {
        // Extra selections of several kinds share one list, so the find marks are told apart by
        // their background colour. A test that changes the theme's searchMatch colour needs no
        // change here.
        int count = 0;
        for (const QTextEdit::ExtraSelection &mark : editor->extraSelections())
            count += mark.format.background().color() == theme::color::searchMatch ? 1 : 0;
        return count;
    }
};

// Builds count lines by putting the numbers from 0 up in place of %1, joined without a newline at
// the end. For example "k%1" with 3 gives k0, k1 and k2 on three lines. The line must contain %1,
// or arg() has nothing to replace.
QString repeated(const QString &line, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << line.arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test calls each private slot as a test. A slot whose name ends in _data runs first and
// supplies the rows for the slot of the same name without that ending.
class TestFind : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, so the set-up with the temporary directory is in place before
    // any widget is created.
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_home);
    }

    // The starts are where matches begin in the original text, not in the replaced one.
    void findAllCountsAndReplaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QList<qsizetype>>("starts");
        QTest::addColumn<QString>("replaced"); // every match replaced by "#"
        QTest::newRow("none") << "abc"
                              << "x" << false << QList<qsizetype>{} << "abc";
        // An empty needle must give no matches, rather than one at each position, and so leaves
        // the text as it was.
        QTest::newRow("empty needle") << "abc"
                                      << "" << false << QList<qsizetype>{} << "abc";
        QTest::newRow("ignoring case") << "Key key KEY"
                                       << "key" << false << QList<qsizetype>{0, 4, 8} << "# # #";
        QTest::newRow("matching case") << "Key key KEY"
                                       << "key" << true << QList<qsizetype>{4} << "Key # KEY";
        // After the match at 0 the search goes on at 2, so the possible match at 1 is not
        // reported. Overlapping matches could not both be replaced.
        QTest::newRow("no overlaps") << "aaaa"
                                     << "aa" << false << QList<qsizetype>{0, 2} << "##";
        QTest::newRow("across lines") << "a\nb\na\nb"
                                      << "a\nb" << false << QList<qsizetype>{0, 4} << "#\n#";
        // Each emoji is two units long: x is at 0, the first emoji at 1 and 2, y at 3, the second
        // emoji at 4. Counting characters instead would give 1 and 3.
        QTest::newRow("outside the BMP") << "x😀y😀"
                                         << "😀" << false << QList<qsizetype>{1, 4} << "x#y#";
        QTest::newRow("whole text") << "{}"
                                    << "{}" << false << QList<qsizetype>{0} << "#";
    }
    void findAllCountsAndReplaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(bool, matchCase);
        QFETCH(QList<qsizetype>, starts);
        QFETCH(QString, replaced);
        // The vector is turned into a QList below to match the type of the column it is compared
        // with.
        const std::vector<qsizetype> found = findAll(text, needle, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
        QCOMPARE(QList<qsizetype>(found.begin(), found.end()), starts);
        // A plain needle has one length for all its matches, so needle.size() is enough here.
        // Regular expressions need a length for each match, as further tests show.
        QCOMPARE(replaceMatches(text, found, needle.size(), QStringLiteral("#")), replaced);
    }

    // The two lookups return an index into the sorted starts, not a text offset, and -1 when there
    // are no matches.
    void matchIndexWrapsAndCountReads()
    {
        const std::vector<qsizetype> starts{2, 5, 9};
        QCOMPARE(matchAtOrAfter(starts, 0), 0);
        // A match that starts exactly at the offset counts, so 5 gives index 1.
        QCOMPARE(matchAtOrAfter(starts, 5), 1);
        QCOMPARE(matchAtOrAfter(starts, 10), 0); // wraps to the first
        // Here the offset itself is excluded: the match at 5 is skipped and the one at 2 is found.
        // Otherwise stepping back from a selected match would stay on it.
        QCOMPARE(matchBefore(starts, 5), 0);
        QCOMPARE(matchBefore(starts, 2), 2); // wraps to the last
        QCOMPARE(matchAtOrAfter({}, 3), -1);
        // The index counts from 0 and the text from 1, so index 2 reads as 3.
        QCOMPARE(matchCountText(2, 17), QStringLiteral("3 of 17"));
        QCOMPARE(matchCountText(-1, 0), QStringLiteral("No results"));
    }

    // The editor and the window both answer Ctrl+F, and focus decides between them. The window's
    // counter shows which one took the key.
    void ctrlFFindsInTheFocusedEditorOnly()
    {
        EditorWindow w(QStringLiteral("alpha beta alpha"));
        QTest::keyClick(w.editor, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.bar()->isVisible());
        QVERIFY(w.field()->hasFocus());
        QCOMPARE(w.windowFinds, 0);
        // Ctrl+F again in the find field stays in the bar.
        QTest::keyClick(w.field(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(w.windowFinds, 0);
        QTest::keyClick(w.field(), Qt::Key_Escape);
        QVERIFY(!w.bar()->isVisible());
        QVERIFY(w.editor->hasFocus());

        // Elsewhere in the window Ctrl+F is the window's.
        w.elsewhere->setFocus();
        QTRY_VERIFY(w.elsewhere->hasFocus());
        QTest::keyClick(w.elsewhere, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(w.windowFinds, 1);
    }

    // The text has "one" at 0, 8 and 18. The test steps forward through all three, past the end
    // and back again, checking the selection and the count together.
    void enterShiftEnterAndF3WalkTheMatches()
    {
        EditorWindow w(QStringLiteral("one two one three one"));
        QTest::keyClick(w.editor, Qt::Key_F, Qt::ControlModifier);
        // No Enter is needed: typing alone searches and selects the first match.
        QTest::keyClicks(w.field(), QStringLiteral("one"));
        QCOMPARE(w.bar()->countText(), QStringLiteral("1 of 3"));
        QCOMPARE(w.selectionStart(), 0);
        QCOMPARE(w.selected(), QStringLiteral("one"));

        QTest::keyClick(w.field(), Qt::Key_Return);
        QCOMPARE(w.selectionStart(), 8);
        QCOMPARE(w.bar()->countText(), QStringLiteral("2 of 3"));
        QTest::keyClick(w.field(), Qt::Key_F3);
        QCOMPARE(w.selectionStart(), 18);
        QTest::keyClick(w.field(), Qt::Key_Return);
        QCOMPARE(w.selectionStart(), 0); // wraps
        QTest::keyClick(w.field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(w.selectionStart(), 18);
        QCOMPARE(w.bar()->countText(), QStringLiteral("3 of 3"));

        // F3 in the editor itself goes on too.
        w.editor->setFocus();
        // Shift+F3 goes back from the match at 18 to the one at 8, with the focus in the editor
        // and not in the find field.
        QTest::keyClick(w.editor, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(w.selectionStart(), 8);

        w.field()->setFocus();
        // The needle now contains an x, which the text lacks, so both the count and the marks left
        // by the former needle must go.
        QTest::keyClicks(w.field(), QStringLiteral("x"));
        QCOMPARE(w.bar()->countText(), QStringLiteral("No results"));
        QCOMPARE(w.matchMarks(), 0);
    }

    void matchCaseNarrowsTheCount()
    {
        EditorWindow w(QStringLiteral("Key key KEY"));
        w.editor->navigator()->openFind();
        QTest::keyClicks(w.field(), QStringLiteral("key"));
        QCOMPARE(w.bar()->countText(), QStringLiteral("1 of 3"));
        // Switching the option searches again without further typing. Of the matches at 0, 4 and 8
        // only the one at 4 is left, and the selection moves there.
        w.bar()->findChild<QToolButton *>(QStringLiteral("matchCaseButton"))->click();
        QCOMPARE(w.bar()->countText(), QStringLiteral("1 of 1"));
        QCOMPARE(w.selectionStart(), 4);
    }

    // Whole words and regular expressions: where each match starts and how long it is.
    void findMatchesHonoursTheOptions_data()
    {
        // The three flags are independent, so rows can combine them. An expected "5:2" means a
        // match at offset 5 that is 2 units long.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("expected"); // "start:length" for each match, or the error
        // Letters, digits and the underscore continue a word, so ids, _id and id2 are refused,
        // while brackets end a word and (id) counts at 16.
        QTest::newRow("whole word") << "id ids _id id2 (id) ID" << "id" << false << true << false << "0:2 16:2 20:2";
        QTest::newRow("whole word, case") << "id ID Id" << "ID" << true << true << false << "3:2";
        QTest::newRow("whole word of letters outside ASCII") << "köln kölner Köln" << "köln" << false << true
                                                             << false << "0:4 12:4";
        QTest::newRow("regex: a dot is any character") << "a.b axb" << "a.b" << false << false << true << "0:3 4:3";
        // The plus must not act as a repeat sign, although Regular expression is off and Whole
        // word is on. The a+b at 8 is refused because a c follows it.
        QTest::newRow("whole word keeps the needle's signs literal") << "a+b ab+ a+bc" << "a+b" << false << true
                                                                     << false << "0:3";
        QTest::newRow("regex, lengths vary") << "\"a\": 12, \"b\": 3456" << "\\d+" << false << false << true
                                             << "5:2 14:4";
        // The word limits must hold for the whole alternation. At 12 the first choice, cat, is
        // followed by an s and fails, so the match has to go on to cats, 4 long. The cat inside
        // catalog has no choice that fits.
        QTest::newRow("regex and whole word") << "cat catalog cats cat" << "cat|cats" << false << true << true
                                              << "0:3 12:4 17:3";
        // x* matches nothing at all at each place in "abc". Such matches would have no text to
        // select or mark, so none are expected.
        QTest::newRow("empty matches skipped") << "abc" << "x*" << false << false << true << "";
        QTest::newRow("regex, case-insensitive") << "Null null" << "n.ll" << false << false << true << "0:4 5:4";
        QTest::newRow("invalid pattern") << "abc" << "(a" << false << false << true
                                         << "Invalid pattern: missing closing parenthesis";
    }

    // Turns the result into one string, so that starts, lengths and the error are checked by a
    // single comparison.
    void findMatchesHonoursTheOptions()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, regex);
        QFETCH(QString, expected);
        const FoundMatches found =
            findMatches(text, needle, {matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive, wholeWord, regex});
        QStringList got;
        // An empty lengths list means that the matches share one length, held in longest.
        // Otherwise lengths runs parallel to starts, and code that reads it has to handle both
        // forms.
        for (std::size_t i = 0; i < found.starts.size(); ++i)
            got << QStringLiteral("%1:%2").arg(found.starts[i]).arg(found.lengths.empty() ? found.longest
                                                                                           : found.lengths[i]);
        QCOMPARE(found.error.isEmpty() ? got.join(u' ') : found.error, expected);
    }

    // A regular expression's matches are marked, selected and replaced at their own lengths; an
    // invalid pattern is told in the bar and finds nothing.
    void regexFindsReplacesAndTellsABadPattern()
    {
        EditorWindow w(QStringLiteral("{\"a\": 12, \"b\": 3456}"));
        w.editor->navigator()->openFind();
        // Switched on before typing, so the needle is read as a pattern. On the way to \d+ the
        // field briefly holds a lone backslash, which is no complete pattern; the checks look at
        // the state after the last key.
        w.bar()->findChild<QToolButton *>(QStringLiteral("regexButton"))->click();
        QTest::keyClicks(w.field(), QStringLiteral("\\d+"));
        QCOMPARE(w.bar()->countText(), QStringLiteral("1 of 2"));
        QCOMPARE(w.selected(), QStringLiteral("12"));
        QCOMPARE(w.matchMarks(), 2);
        QTest::keyClick(w.field(), Qt::Key_Return);
        QCOMPARE(w.selected(), QStringLiteral("3456"));
        // The matches are 2 and 4 units long. Replacing both at one shared length would leave
        // digits behind or eat into the closing brace.
        w.bar()->replaceField()->setText(QStringLiteral("0"));
        w.bar()->findChild<QPushButton *>(QStringLiteral("replaceAllButton"))->click();
        QCOMPARE(w.editor->text(), QStringLiteral("{\"a\": 0, \"b\": 0}"));
        w.editor->undo();
        QCOMPARE(w.editor->text(), QStringLiteral("{\"a\": 12, \"b\": 3456}"));

        // Appends to the needle, making \d+( with an unclosed group. Both the earlier matches and
        // their marks must be gone, not just the count text.
        QTest::keyClicks(w.field(), QStringLiteral("("));
        QCOMPARE(w.bar()->matchCount(), 0);
        QCOMPARE(w.matchMarks(), 0);
        auto *error = w.bar()->findChild<QLabel *>(QStringLiteral("findError"));
        // Asks whether the label is shown within the bar, whatever the state of the window around
        // it.
        QVERIFY(error->isVisibleTo(w.bar()));
        QVERIFY2(error->text().startsWith(QStringLiteral("Invalid pattern: ")), qPrintable(error->text()));
        // Taking the bracket away makes the pattern valid again, which must hide the error and
        // bring both matches back.
        QTest::keyClick(w.field(), Qt::Key_Backspace);
        QVERIFY(!error->isVisibleTo(w.bar()));
        QCOMPARE(w.bar()->matchCount(), 2);
    }

    // A regular expression's replacement names what each match captured, as in ECMAScript.
    void regexReplacementFillsInWhatWasCaptured_data()
    {
        // Each row is applied to the same text, so the replaced column shows both matches with
        // their own captured values.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("replaced"); // in "a": 12, "b": 3
        // For the first match $1 is a and $2 is 12, which gives "12": a.
        QTest::newRow("groups swapped") << QStringLiteral("\"(\\w)\": (\\d+)") << QStringLiteral("\"$2\": $1")
                                        << QStringLiteral("\"12\": a, \"3\": b");
        // Both $& and $0 stand for the whole match. ECMAScript itself has only the first.
        QTest::newRow("whole match") << QStringLiteral("\\d+") << QStringLiteral("[$&|$0]")
                                     << QStringLiteral("\"a\": [12|12], \"b\": [3|3]");
        QTest::newRow("named group") << QStringLiteral("(?<n>\\d+)") << QStringLiteral("<$<n>>")
                                     << QStringLiteral("\"a\": <12>, \"b\": <3>");
        // Read from the left, $$ gives one dollar sign and $1 then gives 12, so the result is $12
        // and not a reference to a twelfth group.
        QTest::newRow("dollar sign") << QStringLiteral("(\\d+)") << QStringLiteral("$$$1")
                                     << QStringLiteral("\"a\": $12, \"b\": $3");
        // $10 with one group is group 1 then "0"; $9 and $<x> name no group and stay as written.
        QTest::newRow("references that name nothing") << QStringLiteral("(\\d+)") << QStringLiteral("$10 $9 $<x> $")
                                                      << QStringLiteral("\"a\": 120 $9 $<x> $, \"b\": 30 $9 $<x> $");
    }

    // Follows the path of a replacement: findMatches gives starts and lengths, replacementsFor
    // makes one string for each start, and replaceMatches puts them in.
    void regexReplacementFillsInWhatWasCaptured()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, replaced);
        const QString text = QStringLiteral("\"a\": 12, \"b\": 3");
        FindOptions options;
        options.regex = true;
        const FoundMatches found = findMatches(text, pattern, options);
        QVERIFY2(found.error.isEmpty(), qPrintable(found.error));
        const std::vector<QString> replacements = replacementsFor(text, found.starts, pattern, options, replacement);
        // The 0 stands where a shared length would go. The matches in this text differ in length,
        // 12 against 3, so the lengths passed last decide how much is replaced.
        QCOMPARE(replaceMatches(text, found.starts, 0, replacements, found.lengths), replaced);
    }

    // Without Regular expression a $ in the replacement is only a character.
    void plainReplacementKeepsItsDollars()
    {
        EditorWindow w(QStringLiteral("[1, 2]"));
        w.editor->navigator()->openFind();
        QTest::keyClicks(w.field(), QStringLiteral("1"));
        w.bar()->replaceField()->setText(QStringLiteral("$1"));
        w.bar()->findChild<QPushButton *>(QStringLiteral("replaceAllButton"))->click();
        QCOMPARE(w.editor->text(), QStringLiteral("[$1, 2]"));
        // Restores [1, 2], so that the regular expression below has two numbers to match.
        w.editor->undo();
        w.bar()->findChild<QToolButton *>(QStringLiteral("regexButton"))->click();
        // Selecting the old needle makes the typed pattern replace it instead of being added to
        // it.
        w.field()->selectAll();
        QTest::keyClicks(w.field(), QStringLiteral("(\\d)"));
        QCOMPARE(w.bar()->matchCount(), 2);
        w.bar()->replaceField()->setText(QStringLiteral("\"$1\""));
        w.bar()->findChild<QPushButton *>(QStringLiteral("replaceAllButton"))->click();
        QCOMPARE(w.editor->text(), QStringLiteral("[\"1\", \"2\"]"));
    }

    void onlyTheMatchesOnScreenAreMarked()
    {
        EditorWindow w(repeated(QStringLiteral("\"k%1\": \"value\","), 3000));
        w.editor->navigator()->openFind();
        QTest::keyClicks(w.field(), QStringLiteral("value"));
        QCOMPARE(w.bar()->countText(), QStringLiteral("1 of 3000"));
        // The count covers all 3000 matches, but marks are made just for the lines in view. The
        // bounds are loose because the number of visible lines depends on the font.
        const int marked = w.matchMarks();
        QVERIFY2(marked > 5 && marked < 100, qPrintable(QString::number(marked)));

        // Scrolling to the end marks the lines shown there.
        w.editor->verticalScrollBar()->setValue(w.editor->verticalScrollBar()->maximum());
        // The marks may follow the scrolling a little later, so this waits for them.
        QTRY_VERIFY(w.matchMarks() > 5);
        // The loop does not filter by colour, so marks of other kinds would have to lie near the
        // end as well.
        for (const QTextEdit::ExtraSelection &mark : w.editor->extraSelections())
            QVERIFY(mark.cursor.blockNumber() > 2000);
    }

    // The dashes are at 1, 3 and 5. The undo calls at the end take back the typing, the
    // replace-all and the single replace, one call for each.
    void replaceThenReplaceAllAsOneUndoStep()
    {
        EditorWindow w(QStringLiteral("a-b-c-d"));
        w.editor->navigator()->openFind();
        QTest::keyClicks(w.field(), QStringLiteral("-"));
        QCOMPARE(w.bar()->countText(), QStringLiteral("1 of 3"));
        w.bar()->replaceField()->setText(QStringLiteral("+"));
        auto *replace = w.bar()->findChild<QPushButton *>(QStringLiteral("replaceButton"));
        QVERIFY(replace->isVisibleTo(w.bar()));
        // Replaces the selected match at 1 and moves on to the next one, so pressing it again
        // would go through the text match by match.
        replace->click();
        QCOMPARE(w.editor->text(), QStringLiteral("a+b-c-d"));
        QCOMPARE(w.bar()->countText(), QStringLiteral("1 of 2"));
        QCOMPARE(w.selectionStart(), 3); // the next match

        w.bar()->findChild<QPushButton *>(QStringLiteral("replaceAllButton"))->click();
        QCOMPARE(w.editor->text(), QStringLiteral("a+b+c+d"));
        QCOMPARE(w.bar()->countText(), QStringLiteral("No results"));
        // Typing straight after it is a step of its own.
        QTest::keyClicks(w.editor, QStringLiteral("x"));
        // The caret is just behind the plus at 3, so the x lands before the c. Had the typing
        // merged with the replace-all, the first undo below would take back both.
        QCOMPARE(w.editor->text(), QStringLiteral("a+b+xc+d"));

        w.editor->undo();
        QCOMPARE(w.editor->text(), QStringLiteral("a+b+c+d"));
        w.editor->undo();
        QCOMPARE(w.editor->text(), QStringLiteral("a+b-c-d"));
        w.editor->undo();
        QCOMPARE(w.editor->text(), QStringLiteral("a-b-c-d"));
        // The undo changes the text while the bar is open, and the count must follow it.
        QCOMPARE(w.bar()->countText(), QStringLiteral("1 of 3"));
    }

    // A read-only view's text, held as UTF-8, is decoded for the search on a worker too; the
    // matches are at their UTF-16 places.
    void largeReadOnlyTextIsSearchedOffTheWindowThread()
    {
        const QString text = repeated(QStringLiteral("{\"é😀\": %1, \"name\": \"item\"},"), 20000);
        // Guards the premise of the test: if kLargeText grew beyond this text, the search would
        // run at once and the check for a running search would fail for the wrong reason.
        QVERIFY(text.size() >= kLargeText);
        JsonSyntaxView view;
        view.setPreparedText(prepareJsonText(text));
        view.show();
        view.navigator()->openFind();
        FindBar *bar = view.navigator()->findBar();
        bar->findField()->setText(QStringLiteral("\"item\""));
        // setText() does not emit textEdited, which stands for typing by the user, so it is sent
        // by hand. This also starts one search instead of one for each key.
        emit bar->findField()->textEdited(bar->findField()->text());
        QVERIFY(bar->isSearching());
        QTRY_VERIFY(!bar->isSearching());
        QCOMPARE(bar->countText(), QStringLiteral("1 of 20000"));
        // In the first line é is 1 UTF-16 unit but 2 bytes, and the emoji 2 units but 4 bytes.
        // Byte offsets would therefore be 3 too far at the first match and select the wrong text.
        QCOMPARE(view.selectedText(), QStringLiteral("\"item\""));
    }

    void largeTextIsSearchedOffTheWindowThread()
    {
        const QString text = repeated(QStringLiteral("{\"id\": %1, \"name\": \"item\"},"), 20000);
        QVERIFY(text.size() >= kLargeText);
        EditorWindow w(text);
        w.editor->navigator()->openFind();
        w.field()->setText(QStringLiteral("\"item\""));
        emit w.field()->textEdited(w.field()->text());
        QVERIFY(w.bar()->isSearching());
        // A loaded machine (or an instrumented build) may take longer than the default wait.
        QTRY_VERIFY_WITH_TIMEOUT(!w.bar()->isSearching(), 30000);
        QCOMPARE(w.bar()->countText(), QStringLiteral("1 of 20000"));
        QCOMPARE(w.selected(), QStringLiteral("\"item\""));

        // Replacing every match is one step, undone as one.
        w.bar()->replaceField()->setText(QStringLiteral("0"));
        w.bar()->replaceAll();
        // The text has changed as soon as replaceAll() returns. Only the new count has to be
        // waited for.
        QVERIFY(!w.editor->text().contains(QStringLiteral("item")));
        QTRY_COMPARE_WITH_TIMEOUT(w.bar()->countText(), QStringLiteral("No results"), 30000);
        w.editor->undo();
        // Compares the whole text, so a single undo must bring back all 20000 matches.
        QCOMPARE(w.editor->text(), text);
    }

    void readOnlyViewFindsAndMarksWithoutReplacing()
    {
        JsonSyntaxView view;
        view.resize(600, 300);
        view.setText(QStringLiteral("{\n  \"a\": \"x\",\n  \"b\": \"x\",\n  \"c\": \"y\"\n}"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
        FindBar *bar = view.navigator()->findBar();
        QVERIFY(bar->isVisible());
        // The bar is the same class as in the editor, but its replace field is hidden because this
        // view cannot be edited.
        QVERIFY(!bar->replaceField()->isVisibleTo(bar));
        QTest::keyClicks(bar->findField(), QStringLiteral("\"x\""));
        QCOMPARE(bar->countText(), QStringLiteral("1 of 2"));
        QCOMPARE(view.selectedText(), QStringLiteral("\"x\""));
        QTest::keyClick(bar->findField(), Qt::Key_Return);
        // After Enter the search origin is the start of the second match, found here as the last
        // "x" with its quotes in the view's own text.
        QCOMPARE(view.searchOrigin(), view.text().lastIndexOf(QStringLiteral("\"x\"")));
    }

    // Lines and columns count from 1, which leaves 0 free in the table: as a line it means the
    // entry is refused, as a column that none was given.
    void goToLineParsesLineAndColumn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("line"); // 0: refused
        QTest::addColumn<int>("column");
        QTest::newRow("line") << "12" << 12 << 0;
        QTest::newRow("line and column") << "3:7" << 3 << 7;
        QTest::newRow("spaces") << " 3 : 7 " << 3 << 7;
        QTest::newRow("zero line") << "0" << 0 << 0;
        QTest::newRow("zero column") << "2:0" << 0 << 0;
        QTest::newRow("words") << "line 2" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
    }
    void goToLineParsesLineAndColumn()
    {
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(int, column);
        const std::optional<LineColumn> parsed = parseLineColumn(typed);
        QCOMPARE(parsed.has_value(), line > 0);
        if (parsed) {
            QCOMPARE(parsed->line, line);
            // An entry without a column leaves it unset, which value_or turns into the table's 0.
            QCOMPARE(parsed->column.value_or(0), column);
        }
    }

    void goToLinePutsTheCaret_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("offset");
        // "ab\n😀cd\n\tx": line 2 starts at 3, line 3 at 8.
        QTest::newRow("line start") << "2" << 3;
        // The emoji fills 3 and 4, so column 2 is at 5. Adding the column to the line's start as
        // units would give 4, the middle of the emoji.
        QTest::newRow("a character outside the BMP counts as one") << "2:2" << 5;
        QTest::newRow("column past the line's end") << "2:40" << 7;
        // A line beyond the last one leads to the start of the last line, at 8.
        QTest::newRow("line past the end") << "9" << 8;
        QTest::newRow("tab is one character") << "3:2" << 9;
    }
    // Runs each row through the editor and both read-only views, so the three must agree on the
    // offset.
    void goToLinePutsTheCaret()
    {
        QFETCH(QString, typed);
        QFETCH(int, offset);
        EditorWindow w(QStringLiteral("ab\n😀cd\n\tx"));
        QTest::keyClick(w.editor, Qt::Key_G, Qt::ControlModifier);
        GoToLineBar *bar = w.editor->navigator()->goToLineBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->field()->hasFocus());
        QTest::keyClicks(bar->field(), typed);
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QVERIFY(!bar->isVisible());
        QCOMPARE(w.editor->textCursor().position(), offset);
        QVERIFY(w.editor->hasFocus());

        // A read-only view finds the same place in the UTF-8 it holds, coloured or plain.
        JsonSyntaxView coloured;
        PlainTextView plain;
        // The casts give both list entries one type, which the braces need. The loop then uses
        // nothing but the common base class.
        for (ReadOnlyTextView *view : {static_cast<ReadOnlyTextView *>(&coloured), static_cast<ReadOnlyTextView *>(&plain)}) {
            view->setPreparedText(view == &plain ? preparePlainText(QStringLiteral("ab\n😀cd\n\tx"))
                                                 : prepareJsonText(QStringLiteral("ab\n😀cd\n\tx")));
            view->show();
            view->setFocus();
            QTest::keyClick(view, Qt::Key_G, Qt::ControlModifier);
            GoToLineBar *viewBar = view->navigator()->goToLineBar();
            QVERIFY(viewBar->isVisible());
            QTest::keyClicks(viewBar->field(), typed);
            QTest::keyClick(viewBar->field(), Qt::Key_Return);
            QCOMPARE(view->caretOffset(), offset);
        }
    }

    // An entry that cannot be read leaves the bar open for correction and the caret in place.
    // Escape then closes it without moving.
    void goToLineKeepsABadEntryOpen()
    {
        EditorWindow w(QStringLiteral("a\nb"));
        w.editor->navigator()->openGoToLine();
        GoToLineBar *bar = w.editor->navigator()->goToLineBar();
        QTest::keyClicks(bar->field(), QStringLiteral("x"));
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QVERIFY(bar->isVisible());
        QTest::keyClick(bar->field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(w.editor->textCursor().position(), 0);
    }

    void findControlsHaveNamesAndTips()
    {
        EditorWindow w(QStringLiteral("x"));
        // Goes through the bar's descendants at any depth, so a button or field added later is
        // checked without a change here. Its object name is printed on failure, so a new control
        // should have one.
        for (QWidget *control : w.bar()->findChildren<QWidget *>()) {
            if (!qobject_cast<QAbstractButton *>(control) && !qobject_cast<QLineEdit *>(control))
                continue;
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(!control->toolTip().isEmpty(), qPrintable(control->objectName()));
        }
        QVERIFY(!w.editor->navigator()->goToLineBar()->field()->accessibleName().isEmpty());
    }

private:
    // Lives as long as the test object and deletes the directory when destroyed, after the tests
    // have run.
    QTemporaryDir m_home;
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestFind)
#include "tst_find.moc"
