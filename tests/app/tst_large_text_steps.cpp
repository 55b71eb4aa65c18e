// The steps that keep one copy of a large text: pretty printing that keeps only what differs
// from its input, and UTF-8 made straight into a std::string.
#include <QtTest>

#include "core/format_error.h"
#include "core/json/json_validation.h"
#include "jobs/pretty_json_text.h"
#include "jobs/utf8_text.h"

class TestLargeTextSteps : public QObject {
    Q_OBJECT

private slots:
    void prettyJsonUnlessSame_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("already pretty") << QByteArray("{\n  \"a\": [\n    1,\n    \"x\"\n  ]\n}");
        QTest::newRow("scalar") << QByteArray("12");
        QTest::newRow("minified") << QByteArray("{\"a\":[1,\"x\"]}");
        QTest::newRow("differs in the middle") << QByteArray("{\n  \"a\": [1,\n    \"x\"\n  ]\n}");
        QTest::newRow("white space after it") << QByteArray("{\n  \"a\": 1\n}\n  ");
        QTest::newRow("white space before it") << QByteArray(" {\n  \"a\": 1\n}");
        QTest::newRow("repeated key") << QByteArray("{\n  \"a\": 1,\n  \"a\": 2\n}");
        // Several of the printer's pieces, the last one different.
        QByteArray longArray = "[\n";
        for (int i = 0; i < 40000; ++i)
            longArray += "  \"item\",\n";
        QTest::newRow("long, differs after the first pieces") << longArray + "  \"end\" ]";
        QTest::newRow("long, already pretty") << longArray + "  \"end\"\n]";
    }
    void prettyJsonUnlessSame()
    {
        QFETCH(QByteArray, input);
        const std::string_view text(input.constData(), std::size_t(input.size()));
        const std::string expected = quorvel::prettyPrintJson(text);
        const std::optional<std::string> pretty = ::prettyJsonUnlessSame(text);
        if (expected == text)
            QVERIFY(!pretty);
        else
            QCOMPARE(pretty.value(), expected);
    }
    void prettyJsonUnlessSameRefusesBadJson()
    {
        QVERIFY_THROWS_EXCEPTION(quorvel::JsonSyntaxError, (void)::prettyJsonUnlessSame("{\"a\": }"));
    }

    void utf8OfMatchesQt()
    {
        const QString texts[] = {
            QString(), QStringLiteral("plain ASCII"), QStringLiteral("é ü ß €"), QStringLiteral("a 😀 b"),
            QString(QChar(0xD83D)) + QStringLiteral("x"), // an unpaired high surrogate
            QStringLiteral("x") + QChar(0xDE00),          // an unpaired low surrogate at the end
        };
        for (const QString &text : texts)
            QCOMPARE(QByteArray::fromStdString(utf8Of(text)), text.toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestLargeTextSteps)
#include "tst_large_text_steps.moc"
