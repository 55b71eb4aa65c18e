#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "app_test_support.h"

#include "editor/code_editor.h"
#include "editor/syntax_highlighter.h"
#include "jobs/large_text.h"
#include "textview/plain_text_view.h"
#include "viewer/view_entry_conversion.h"

using quorvel::Format;

namespace {

// The colour of each run on a shown line of a view, as "text=#rrggbb".
QStringList viewColours(const ReadOnlyTextView &view, int line)
{
    const PreparedText &prepared = *view.preparedText();
    const QString lineText = prepared.lineText(line);
    QStringList result;
    for (const QTextLayout::FormatRange &range : view.lineFormats(line))
        result.append(lineText.mid(range.start, range.length) + u'=' + range.format.foreground().color().name());
    return result;
}

// The same for a line (0-based) of the editor, as its highlighter coloured it.
QStringList editorColours(const CodeEditor &editor, int line)
{
    const QTextBlock block = editor.document()->findBlockByNumber(line);
    QStringList result;
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        result.append(block.text().mid(range.start, range.length) + u'=' + range.format.foreground().color().name());
    return result;
}

// A run as the helpers above give it.
QString run(const char *text, const QString &colour)
{
    return QString::fromUtf8(text) + u'=' + colour;
}

const QString kKey = QColor(0xFF881391).name();
const QString kString = QColor(0xFFC41A16).name();
const QString kNumber = QColor(0xFF1C00CF).name();
const QString kPunctuation = QColor(0xFF555555).name();
const QString kBracket = QColor(0xFF333333).name();
const QString kComment = QColor(0xFF808080).name();
const QString kAttribute = QColor(0xFF0D22AA).name();

} // namespace

class TestSyntaxColours : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing_support::setUpProgramTest(m_home);
    }

    // A view colours a line from the state of the lines before it, in the palette of the JSON view,
    // also when it paints a line in the middle first.
    void viewColoursOtherFormatsLineByLine()
    {
        PlainTextView view;
        view.resize(400, 300);
        view.setText(QStringLiteral("a: |\n  b: 1\nc: 2 # n"), Format::yaml);
        QCOMPARE(viewColours(view, 1), QStringList{run("b: 1", kString)});
        QCOMPARE(viewColours(view, 2),
                 (QStringList{run("c", kKey), run(":", kPunctuation), run("2", kNumber), run("# n", kComment)}));

        view.setText(QStringLiteral("<a\n k='v'>"), Format::xml);
        QCOMPARE(viewColours(view, 1),
                 (QStringList{run("k", kAttribute), run("=", kPunctuation), run("'v'", kString), run(">", kBracket)}));

        // Without a format the text stays plain.
        view.setText(QStringLiteral("a: 1"));
        QVERIFY(view.lineFormats(0).isEmpty());
    }

    // The viewer's conversions come prepared with the colours of their format.
    void viewerConversionsAreColoured()
    {
        const auto json = std::make_shared<const std::string>(R"({"a": {"b": [1, "x"]}})");
        for (const Format format : quorvel::kAllFormats) {
            const ViewConversion conversion = convertForView(json, format);
            QVERIFY(conversion.output);
            QVERIFY(conversion.output->highlighted);
            QCOMPARE(conversion.output->format, format);
        }
    }

    // The editor colours as the text is typed, with the source format's highlighter, and stops
    // colouring a text as large as kLargeText.
    void editorColoursAsTyped()
    {
        CodeEditor editor;
        editor.resize(500, 300);
        editor.show();
        QTest::keyClicks(&editor, QStringLiteral("{\"k\": 1}"));
        QCOMPARE(editorColours(editor, 0), (QStringList{run("{", kBracket), run("\"k\"", kKey), run(":", kPunctuation),
                                                        run("1", kNumber), run("}", kBracket)}));

        editor.setSyntaxFormat(Format::toml);
        editor.replaceText(QStringLiteral("s = \"\"\"\nx = 1\n\"\"\""));
        QCOMPARE(editorColours(editor, 1), QStringList{run("x = 1", kString)});
        // Closing the string above turns the line below back into a key and its value.
        QTextCursor cursor(editor.document());
        cursor.setPosition(7);
        cursor.insertText(QStringLiteral("\"\"\""));
        QCOMPARE(editorColours(editor, 1), (QStringList{run("x", kKey), run("=", kPunctuation), run("1", kNumber)}));

        editor.replaceText(QStringLiteral("1\n").repeated(kLargeText / 2));
        QTRY_VERIFY(!editor.filling());
        QVERIFY(!editor.highlighter()->isColouring());
        QVERIFY(editorColours(editor, 0).isEmpty());
        editor.replaceText(QStringLiteral("k = 2"));
        QVERIFY(editor.highlighter()->isColouring());
        QTRY_COMPARE(editorColours(editor, 0),
                     (QStringList{run("k", kKey), run("=", kPunctuation), run("2", kNumber)}));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestSyntaxColours)
#include "tst_syntax_colours.moc"
