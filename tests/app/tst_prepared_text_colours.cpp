// A text prepared for the read-only views is held as UTF-8 and coloured one whole line at a time,
// as it comes on screen: its runs must be those of the whole text coloured as UTF-16 (line by line
// for YAML, XML, TOML and properties, as the editor does; by the pretty-JSON tokenizer for JSON).

#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <random>
#include <string>
#include <vector>

#include "core/formats/format_converter.h"
#include "core/highlight/line_highlighter.h"
#include "core/json/json_tokenizer.h"
#include "core/json/json_validation.h"
#include "textview/prepared_text.h"

using quorvel::Format;

namespace {

struct Run {
    std::uint32_t start; // UTF-16 units from the start of the text
    std::uint32_t length;
    quorvel::TokenKind kind;
    bool operator==(const Run &) const = default;
};

std::vector<Run> preparedRuns(const std::string &utf8, Format format)
{
    const PreparedTextPtr prepared = prepareText(std::make_shared<const std::string>(utf8), format);
    std::vector<Run> runs;
    for (int line = 0; line < prepared->lineCount(); line = prepared->wholeLineOf(line).second + 1)
        for (const PreparedText::Run &run : prepared->tokensOfWholeLine(line))
            runs.push_back({prepared->lineStart(line) + run.start, run.length, run.kind});
    return runs;
}

std::vector<Run> referenceRuns(const std::string &utf8, Format format)
{
    std::vector<Run> runs;
    const QString text = QString::fromStdString(utf8);
    if (format == Format::json) {
        std::uint32_t offset = 0;
        for (const quorvel::JsonToken &token : quorvel::tokenizePrettyJson(utf8)) {
            const auto length = std::uint32_t(QString::fromUtf8(token.text.data(), qsizetype(token.text.size())).size());
            if (token.type != quorvel::JsonTokenType::whitespace)
                runs.push_back({offset, length, quorvel::tokenKindOf(token.type)});
            offset += length;
        }
        return runs;
    }
    quorvel::LineState state = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype lineFeed = text.indexOf(u'\n', start);
        const qsizetype end = lineFeed < 0 ? text.size() : lineFeed;
        const std::u16string_view line(reinterpret_cast<const char16_t *>(text.constData()) + start,
                                       std::size_t(end - start));
        std::vector<quorvel::TokenSpan> spans;
        state = quorvel::highlightLine(format, line, state, &spans);
        for (const quorvel::TokenSpan &span : spans)
            runs.push_back({std::uint32_t(start) + span.start, span.length, span.kind});
        if (lineFeed < 0)
            return runs;
        start = lineFeed + 1;
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// A JSON document whose strings hold what the line scan of a prepared text must get right
// wherever its blocks of bytes fall: escapes, brackets and quotes inside strings, characters of
// two, three and four bytes (one or two UTF-16 units), and values long enough to be cut.
std::string trickyJson(unsigned seed)
{
    static const char *const pieces[] = {"a",  "key", " ", "\\\"", "\\\\", "{", "[", "}",      "]",
                                         "é",  "日本", "😀", ":",    ",",    "#", "&amp;", "\\u00e9", "\\n"};
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    const auto string = [&]() {
        std::string text = "\"";
        const std::size_t length = pick(5) == 0 ? 4000 + pick(2000) : pick(12);
        for (std::size_t i = 0; i < length; ++i)
            text += pieces[pick(std::size(pieces))];
        return text + "\"";
    };
    std::string json = "{";
    for (int member = 0; member < 60; ++member) {
        if (member > 0)
            json += ",";
        json += string() + ":";
        switch (pick(4)) {
        case 0:
            json += "[" + string() + ", 1.5, true, {" + string() + ": null, \"n\": []}]";
            break;
        case 1:
            json += "{\"inner\": {" + string() + ": [-2, " + string() + "]}}";
            break;
        default:
            json += string();
        }
    }
    return json + "}";
}

} // namespace

class TestPreparedTextColours : public QObject {
    Q_OBJECT

private slots:
    void coloursAreThoseOfTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("format");

        // The tricky documents in every format the program converts them to; some lines of the
        // long values are cut, and a piece of one may be all ASCII while the line is not.
        for (const unsigned seed : {1u, 2u, 3u}) {
            const std::string json = trickyJson(seed);
            for (const Format format : quorvel::kAllFormats) {
                const std::string text =
                    format == Format::json ? quorvel::prettyPrintJson(json) : quorvel::fromJson(json, format);
                QTest::addRow("tricky %u %s", seed, quorvel::fileExtension(format).data())
                    << QByteArray::fromStdString(text) << int(format);
            }
        }
        // Documents as users write them, in the three formats the program reads but does not
        // write that way: the fixtures and the conformance suites' inputs in valid UTF-8.
        const QString tests = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/");
        const struct {
            QString folder;
            QStringList patterns;
            Format format;
        } sources[] = {
            {tests + "fixtures/yaml", {"*.yaml"}, Format::yaml},
            {tests + "fixtures/properties", {"*.properties"}, Format::properties},
            {tests + "data/yaml-test-suite", {"in.yaml"}, Format::yaml},
            {tests + "data/toml-test/tests", {"*.toml"}, Format::toml},
        };
        int files = 0;
        for (const auto &source : sources) {
            QDirIterator it(source.folder, source.patterns, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QByteArray bytes = readFile(path);
                if (!isUtf8(bytes))
                    continue;
                QTest::addRow("%s", qPrintable(path.mid(tests.size()))) << bytes << int(source.format);
                ++files;
            }
        }
        QVERIFY2(files > 100, "the fixtures and the conformance suites are missing");
    }
    void coloursAreThoseOfTheWholeText()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, format);
        const std::string utf8 = text.toStdString();
        const std::vector<Run> actual = preparedRuns(utf8, Format(format));
        const std::vector<Run> expected = referenceRuns(utf8, Format(format));
        QCOMPARE(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            if (actual[i] == expected[i])
                continue;
            QFAIL(qPrintable(QStringLiteral("run %1 is at %2 (%3 long, kind %4), not at %5 (%6 long, kind %7)")
                                 .arg(i)
                                 .arg(actual[i].start)
                                 .arg(actual[i].length)
                                 .arg(int(actual[i].kind))
                                 .arg(expected[i].start)
                                 .arg(expected[i].length)
                                 .arg(int(expected[i].kind))));
        }
    }
};

QTEST_GUILESS_MAIN(TestPreparedTextColours)
#include "tst_prepared_text_colours.moc"
