/*
 * Drives the JWT decoder dialog through its own widgets, found by object name, and checks what it
 * shows for a given input. Before a test runs, a new window is shown with a dialog whose clock is
 * pinned to kNow, so texts such as "Expires in 1m" come out exact. Tokens are built from readable
 * JSON by token(), with at() writing times relative to that same clock. Input goes in by typing,
 * setting text or pasting, and the badges, the section rows and the clipboard are read back. Badge
 * fills and the field's border are read from rendered pixels, which is why the theme is installed
 * before any dialog exists.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <ctime>
#include <memory>

#include "../common/jwt_token.h"
#include "jwt/jwt_decoder_dialog.h"
#include "jwt/jwt_sections.h"
#include "theme.h"
#include "widgets/badge.h"
#include "widgets/copy_button.h"
#include "widgets/overlay_dialog.h"
#include "widgets/wrap_anywhere_label.h"

// Lets the table in badges_data() carry an Accent as a column and QFETCH read it back. The macro
// specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(theme::Accent)

using quorvel::Instant;
using quorvel::testing::makeToken;

namespace {

// Seconds since the epoch. The pinned clock and the offsets in at() both start from it, so
// changing it moves both together.
constexpr std::int64_t kNow = 1'750'000'000;

// Passed to the dialog as its clock function. With real time, the "exp now" case could turn from
// "Expires in 0s" to expired while the test runs.
Instant pinnedNow()
{
    return Instant(std::chrono::seconds(kNow));
}

// The header and payload are plain JSON, while the signature is given in the form it has inside
// the token: the typing test passes "abc" and reads "abc" back from the signature text.
QString token(const QString &header, const QString &payload, const QString &signature = QStringLiteral("c2ln"))
{
    return QString::fromStdString(makeToken(header.toStdString(), payload.toStdString(), signature.toStdString()));
}

// Returns text so that it can be spliced into raw JSON: at(90) gives 1750000090. The caller adds
// quotes where the claim should be a string.
QString at(std::int64_t offset)
{
    return QString::number(kNow + offset);
}

// Lists the "kind" of each badge below the dialog, sorted so that the result does not depend on
// child order. Visibility plays no part, so an empty list means that no badge exists, not that one
// is hidden.
QStringList badgeNames(const QWidget *dialog)
{
    QStringList names;
    for (const Badge *badge : dialog->findChildren<Badge *>())
        names << badge->property("kind").toString();
    names.sort();
    return names;
}

// The colour a badge is filled with, read from what it paints.
QColor badgeFill(QWidget *badge)
{
    const QImage image = badge->grab().toImage();
    // Mid width, second pixel row: near the top edge, so the sample shows the fill and not the
    // label's text. The coordinates come from the image, not the widget, because a grab is larger
    // than the widget on a scaled display.
    return image.pixelColor(image.width() / 2, 1);
}

// Samples the outermost left column at half height, away from the corners, to see the border as it
// is painted.
QColor leftBorderColor(QPlainTextEdit *field)
{
    const QImage image = field->grab().toImage();
    return image.pixelColor(0, image.height() / 2);
}

} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each test. The slot
// badges_data() feeds badges() through its name alone, so the two must be renamed together.
class TestJwtDecoderDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensEmpty();
    void typingATokenDecodesOnceItHasThreeSegments();
    void blankInputCountsAsEmpty();
    void invalidInputShowsOnlyTheBadgeAndRedBorderUntilCleared();
    void badges_data();
    void badges();
    void rowsShowValuesDescriptionsAndDates();
    void pasteTrimsTheClipboardText();
    void copyConfirmsUntilTheFirstWaitEnds();
    void closingDuringAConfirmationLeavesNothingBehind();

private:
    JwtDecoderDialog *makeDialog();
    // Replaces the whole text in one change. The tests check the result on the next line without
    // waiting, so they rely on the dialog decoding within the text change itself.
    void setInput(const QString &text)
    {
        m_dialog->findChild<QPlainTextEdit *>("tokenField")->setPlainText(text);
    }
    QPlainTextEdit *field() const
    {
        return m_dialog->findChild<QPlainTextEdit *>("tokenField");
    }
    // A missing badge gives an empty string, so a comparison with the expected text fails with a
    // readable message instead of crashing.
    QString badgeText(const QString &name) const
    {
        const Badge *badge = this->badge(name);
        return badge ? badge->text() : QString();
    }
    // Returns null when no badge has this kind. Tests that dereference the result compare
    // badgeNames() first, and a failed comparison leaves the test before the dereference.
    Badge *badge(const QString &kind) const
    {
        for (Badge *badge : m_dialog->findChildren<Badge *>()) {
            if (badge->property("kind").toString() == kind)
                return badge;
        }
        return nullptr;
    }
    // Tells the pages of the stack apart by object name; the page for a dialog without a decoded
    // token is called "emptyState".
    bool showsSections() const
    {
        return m_dialog->findChild<QStackedWidget *>("contentArea")->currentWidget()->objectName() == "sections";
    }

    // Stands in for the home directory and is removed with the test object.
    QTemporaryDir m_home;
    std::unique_ptr<QWidget> m_window;
    // Turns null when the dialog is destroyed, which is how the closing test notices that it has
    // gone.
    QPointer<JwtDecoderDialog> m_dialog;
};

void TestJwtDecoderDialog::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // Dates show in the local zone; pin it.
    qputenv("TZ", "UTC0");
    // Setting TZ is not enough by itself: the C library may have read the zone already, and
    // tzset() makes it read the variable again.
    tzset();
    // QTEST_MAIN creates the application object before any slot runs. The cast to QApplication
    // holds because this is a widgets test.
    theme::install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestJwtDecoderDialog::init()
{
    m_window = std::make_unique<QWidget>();
    // Larger than the dialog's card, so the size that opensEmpty() expects is set by the dialog's
    // limits and not by the window.
    m_window->resize(1200, 780);
    m_window->show();
    // Focus and rendering depend on the window being on screen, so the dialog is added only after
    // that.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_dialog = makeDialog();
}

void TestJwtDecoderDialog::cleanup()
{
    // Child widgets go with the window, so no test deletes its dialog itself. This also works when
    // the test has already closed it.
    m_window.reset();
}

// Goes through the constructor instead of JwtDecoderDialog::open(), because the constructor takes
// the clock. The overlay options therefore have to be set here.
JwtDecoderDialog *TestJwtDecoderDialog::makeDialog()
{
    auto *dialog = new JwtDecoderDialog(nullptr, pinnedNow);
    OverlayOptions options;
    options.maxSize = QSize(JwtDecoderDialog::kMaxWidth, JwtDecoderDialog::kMaxHeight);
    options.fill = true;
    OverlayDialog::open(m_window.get(), dialog, options);
    return dialog;
}

void TestJwtDecoderDialog::opensEmpty()
{
    // Opens a second dialog in the same window through the public entry point. All checks below
    // use this local pointer, not m_dialog, which is the one made by init().
    JwtDecoderDialog *dialog = JwtDecoderDialog::open(m_window.get());
    QVERIFY(dialog->isVisible());
    auto *input = dialog->findChild<QPlainTextEdit *>("tokenField");
    QCOMPARE(input->toPlainText(), QString());
    QCOMPARE(input->placeholderText(),
             QStringLiteral("Paste JWT token here…   e.g. eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIx…"));
    QVERIFY(input->hasFocus());
    QCOMPARE(badgeNames(dialog), QStringList());
    QCOMPARE(dialog->findChild<QStackedWidget *>("contentArea")->currentWidget()->objectName(), "emptyState");
    QCOMPARE(dialog->findChild<QLabel *>("emptyStateText")->text(), "Paste a JWT token above to decode it");
    QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(), "JWT Decoder");
    QCOMPARE(dialog->findChild<QLabel *>("decodeOnlyChip")->text(), "Decode only · signatures not verified");
    const QRect card = OverlayDialog::of(dialog)->cardGeometry();
    // The window is 1200 by 780, which leaves room for the card to reach its full size.
    QCOMPARE(card.size(), QSize(740, 640));
}

void TestJwtDecoderDialog::typingATokenDecodesOnceItHasThreeSegments()
{
    const QString typed = token(R"({"alg":"HS256","typ":"JWT"})", R"({"sub":"42"})", "abc");
    field()->setFocus();
    int dots = 0;
    for (const QChar c : typed) {
        QTest::keyClick(field(), c.toLatin1());
        if (c == '.')
            ++dots;
        // The second dot completes the three segments even though the signature is still empty, so
        // "header.payload." must already decode. Dots can be counted this way because base64url
        // text contains none.
        const bool decoded = dots == 2;
        QCOMPARE(m_dialog->result().has_value(), decoded);
        // The payload has no "exp", yet an expiry badge is expected: a decoded token shows both
        // badges, and an undecodable one shows only "invalid".
        const QStringList expected = decoded ? QStringList{"algorithm", "expiry"} : QStringList{"invalid"};
        QCOMPARE(badgeNames(m_dialog), expected);
        QCOMPARE(showsSections(), decoded);
    }
    QCOMPARE(field()->toPlainText(), typed);
    QCOMPARE(m_dialog->findChild<JwtSignatureText *>()->text(), "abc");
}

void TestJwtDecoderDialog::blankInputCountsAsEmpty()
{
    setInput(QStringLiteral("  \n \t\n "));
    QVERIFY(!m_dialog->isInvalid());
    QCOMPARE(badgeNames(m_dialog), QStringList());
    QVERIFY(leftBorderColor(field()) != theme::color::errorBorder);
    // Blankness is judged without rewriting the field: the user's spaces and line breaks stay.
    QCOMPARE(field()->toPlainText(), "  \n \t\n ");
}

void TestJwtDecoderDialog::invalidInputShowsOnlyTheBadgeAndRedBorderUntilCleared()
{
    // A token with an empty payload object is still valid, so the sections show before the edit
    // below adds a fourth segment.
    const QString valid = token(R"({"alg":"HS256"})", "{}");
    setInput(valid);
    QVERIFY(showsSections());
    // An edit that breaks the token drops the sections at once.
    setInput(valid + QStringLiteral(".extra"));
    QCOMPARE(badgeNames(m_dialog), QStringList{"invalid"});
    QCOMPARE(badgeText("invalid"), "Invalid JWT format");
    QCOMPARE(badge("invalid")->style().text, theme::color::error);
    QCOMPARE(badgeFill(badge("invalid")), theme::color::errorTint);
    QVERIFY(!showsSections());
    QCOMPARE(leftBorderColor(field()), theme::color::errorBorder);

    // Clearing has to undo the badge and the red border as well as the text.
    QTest::mouseClick(m_dialog->findChild<QPushButton *>("clearButton"), Qt::LeftButton);
    QCOMPARE(field()->toPlainText(), QString());
    QCOMPARE(badgeNames(m_dialog), QStringList());
    QVERIFY(leftBorderColor(field()) != theme::color::errorBorder);
}

// Each row gives a header, a payload, the two badge texts and the expiry badge's colours. An
// Accent is written as text colour first, then fill.
void TestJwtDecoderDialog::badges_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<theme::Accent>("expiryColors");

    const theme::Accent grey{theme::color::textMuted, theme::color::surfaceHover};
    const theme::Accent green{theme::color::success, theme::color::successTint};
    const theme::Accent red{theme::color::error, theme::color::errorTint};
    // Without a usable "alg" the algorithm badge falls back to "JWT"; the next row shows that null
    // is treated like a missing value.
    QTest::newRow("no alg, no exp") << R"({"typ":"JWT"})"
                                    << "{}"
                                    << "JWT"
                                    << "No expiry" << grey;
    QTest::newRow("alg null") << R"({"alg":null})"
                              << "{}"
                              << "JWT"
                              << "No expiry" << grey;
    // The quotes make "exp" the string "1750000090". It would lie 90 seconds ahead as a number,
    // but a string does not count as an expiry.
    QTest::newRow("exp as string") << R"({"alg":"RS256"})"
                                   << R"({"exp":")" + at(90) + "\"}"
                                   << "RS256"
                                   << "No expiry" << grey;
    // Only the largest whole unit is shown, rounded down: 90 seconds is 1m, with 30 seconds
    // dropped.
    QTest::newRow("exp 90s ahead") << R"({"alg":"HS256"})"
                                   << R"({"exp":)" + at(90) + "}"
                                   << "HS256"
                                   << "Expires in 1m" << green;
    // The boundary case: a token whose "exp" equals the current second is not expired yet.
    QTest::newRow("exp now") << R"({"alg":"HS256"})"
                             << R"({"exp":)" + at(0) + "}"
                             << "HS256"
                             << "Expires in 0s" << green;
    // The offset is -172805 seconds, two days and five seconds, and the rest is dropped to give
    // 2d.
    QTest::newRow("exp 2d past") << R"({"alg":"ES256"})"
                                 << R"({"exp":)" + at(-2 * 86400 - 5) + "}"
                                 << "ES256"
                                 << "Expired 2d ago" << red;
    // 1e300 does not fit any 64-bit count of seconds, so it gets its own text instead of a
    // converted date. The numeric "alg" is shown as its digits.
    QTest::newRow("exp beyond dates") << R"({"alg":7})"
                                      << R"({"exp":1e300})"
                                      << "7"
                                      << "Expiry out of range" << red;
}

void TestJwtDecoderDialog::badges()
{
    QFETCH(QString, header);
    QFETCH(QString, payload);
    QFETCH(QString, algorithm);
    QFETCH(QString, expiry);
    QFETCH(theme::Accent, expiryColors);

    setInput(token(header, payload));
    // Checked first because the lines below dereference both badges. The extra parentheses keep
    // the list's comma from splitting the macro's arguments.
    QCOMPARE(badgeNames(m_dialog), (QStringList{"algorithm", "expiry"}));
    QCOMPARE(badgeText("algorithm"), algorithm);
    QCOMPARE(badge("algorithm")->style().text, theme::color::primaryStrong);
    QCOMPARE(badgeFill(badge("algorithm")), theme::color::primaryTint);
    QCOMPARE(badgeText("expiry"), expiry);
    QCOMPARE(badge("expiry")->style().text, expiryColors.strong);
    QCOMPARE(badgeFill(badge("expiry")), expiryColors.tint);
    QVERIFY(leftBorderColor(field()) != theme::color::errorBorder);
}

void TestJwtDecoderDialog::rowsShowValuesDescriptionsAndDates()
{
    // The header repeats "exp" to show that dates belong to the payload only. The payload mixes
    // value types, and the string "null" stands beside a real null.
    setInput(token(R"({"alg":"HS256","exp":1,"x-long-key-name-that-wraps":true})",
                   R"({"sub":"null","exp":)" + at(-2 * 86400) + R"(,"nbf":)" + at(300) + R"(,"iat":)" + at(-60) +
                       R"(,"role":{"role":"admin","level":3},"tags":["a","b"],"gone":null,"n":2.5,)" +
                       R"("ok":false,"note":"two\nlines"})"));
    struct Shown {
        QString key;
        QString description;
        QString value;
        QColor color;
        QString date;
        QString relative;
        QColor relativeColor;
    };
    // Collects the rows of one section in child order, so the indexes used below follow the order
    // of the keys in the token.
    auto read = [this](const char *sectionName) {
        QList<Shown> rows;
        const QWidget *section = m_dialog->findChild<QWidget *>(sectionName);
        for (const QWidget *row : section->findChildren<QWidget *>("kvRow")) {
            Shown shown;
            shown.key = row->findChild<WrapAnywhereLabel *>("key")->text();
            // The label exists only for keys that have a description, so its absence is read as an
            // empty string.
            const auto *description = row->findChild<QLabel *>("description");
            shown.description = description ? description->text() : QString();
            const auto *value = row->findChild<WrapAnywhereLabel *>("value");
            shown.value = value->text();
            shown.color = value->color();
            // The relative text is read without a null check, so a row with a date must also have
            // a "relative" label.
            if (const auto *date = row->findChild<QLabel *>("date")) {
                shown.date = date->text();
                const auto *relative = row->findChild<QLabel *>("relative");
                shown.relative = relative->text();
                shown.relativeColor = relative->palette().color(QPalette::WindowText);
            }
            rows << shown;
        }
        return rows;
    };

    const QList<Shown> header = read("headerSection");
    QCOMPARE(header.size(), 3);
    QCOMPARE(header[0].description, "Algorithm");
    QCOMPARE(header[0].value, "\"HS256\"");
    QCOMPARE(header[0].color, theme::color::valueString);
    QCOMPARE(header[1].key, "exp");
    QCOMPARE(header[1].description, "Expires At");
    QCOMPARE(header[1].date, QString()); // never a date line in the header
    QCOMPARE(header[2].description, QString());
    QCOMPARE(header[2].color, theme::color::valueBool);

    const QList<Shown> payload = read("payloadSection");
    QStringList keys;
    for (const Shown &row : payload)
        keys << row.key;
    QCOMPARE(keys, (QStringList{"sub", "exp", "nbf", "iat", "role", "tags", "gone", "n", "ok", "note"}));

    // Strings keep their quotes, which sets this value apart from the bare null in row 6.
    QCOMPARE(payload[0].value, "\"null\"");
    QCOMPARE(payload[0].color, theme::color::valueString);
    QCOMPARE(payload[0].description, "Subject");

    // The expected text is built in UTC and matches only because initTestCase() pins the local
    // zone.
    const QDateTime expired = QDateTime::fromSecsSinceEpoch(kNow - 2 * 86400, QTimeZone::utc());
    QCOMPARE(payload[1].date, expired.toString("MMM d, yyyy  hh:mm:ss"));
    QCOMPARE(payload[1].relative, "(2d ago)");
    QCOMPARE(payload[1].relativeColor, theme::color::error);
    QCOMPARE(payload[1].color, theme::color::valueNumber);
    QCOMPARE(payload[2].relative, "(in 5m)");
    QCOMPARE(payload[2].relativeColor, theme::color::success);
    QCOMPARE(payload[2].description, "Not Before");
    QCOMPARE(payload[3].relative, "(1m ago)");
    // Colour follows meaning, not direction: an "iat" in the past is normal and gets the success
    // colour, while a past "exp" gets the error colour.
    QCOMPARE(payload[3].relativeColor, theme::color::success);

    // Nested values are shown in a compact form without quotes around keys or strings.
    QCOMPARE(payload[4].value, "{role: admin, level: 3}");
    QCOMPARE(payload[4].color, theme::color::valueOther);
    QCOMPARE(payload[5].value, "[a, b]");
    QCOMPARE(payload[5].color, theme::color::valueOther);
    QCOMPARE(payload[6].value, "null");
    QCOMPARE(payload[6].color, theme::color::valueOther);
    QCOMPARE(payload[7].value, "2.5");
    QCOMPARE(payload[7].color, theme::color::valueNumber);
    QCOMPARE(payload[8].value, "false");
    QCOMPARE(payload[8].color, theme::color::valueBool);
    // The JSON escape is decoded before display, so the value holds a real line feed between its
    // quotes.
    QCOMPARE(payload[9].value, "\"two\nlines\"");
    QCOMPARE(payload[9].date, QString());
}

void TestJwtDecoderDialog::pasteTrimsTheClipboardText()
{
    const QString valid = token(R"({"alg":"HS256"})", R"({"sub":"42"})", "sig");
    QGuiApplication::clipboard()->setText(QStringLiteral("  ") + valid + QStringLiteral("  \n"));
    QTest::mouseClick(m_dialog->findChild<QPushButton *>("pasteButton"), Qt::LeftButton);
    QCOMPARE(field()->toPlainText(), valid);
    QVERIFY(showsSections());

    // A clipboard without text changes nothing.
    auto *image = new QMimeData;
    image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    // The clipboard takes ownership of the data object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(image);
    QTest::mouseClick(m_dialog->findChild<QPushButton *>("pasteButton"), Qt::LeftButton);
    QCOMPARE(field()->toPlainText(), valid);
    QVERIFY(showsSections());
}

void TestJwtDecoderDialog::copyConfirmsUntilTheFirstWaitEnds()
{
    setInput(token(R"({"alg":"HS256"})", R"({"user":{"name":"Ann","roles":["a"]},"n":1})", "s1g_-"));
    auto *copyPayload = m_dialog->findChild<CopyButton *>("copyPayloadButton");
    auto *copySignature = m_dialog->findChild<CopyButton *>("copySignatureButton");
    QCOMPARE(copyPayload->text(), "Copy payload");
    QCOMPARE(copySignature->text(), "Copy");

    copyPayload->setConfirmationMs(50);
    QTest::mouseClick(copyPayload, Qt::LeftButton);
    // The copied payload is indented by two spaces and keeps the token's key order: "user" stays
    // before "n", where sorting would swap them.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             "{\n  \"user\": {\n    \"name\": \"Ann\",\n    \"roles\": [\n      \"a\"\n    ]\n  },\n  \"n\": 1\n}");
    QCOMPARE(copyPayload->text(), "Copied!");

    // A second click copies again, and its own long wait does not hold the confirmation: the
    // first click's wait ends it.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    // One hour, far beyond the few seconds QTRY_COMPARE keeps trying, so the test fails if the
    // second click restarts the wait.
    copyPayload->setConfirmationMs(60 * 60 * 1000);
    QTest::mouseClick(copyPayload, Qt::LeftButton);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith("{\n  \"user\""));
    QCOMPARE(copyPayload->text(), "Copied!");
    QTRY_COMPARE(copyPayload->text(), QStringLiteral("Copy payload"));
    QVERIFY(!copyPayload->isCopied());

    QTest::mouseClick(copySignature, Qt::LeftButton);
    // The signature is copied as it stands in the token, not decoded.
    QCOMPARE(QGuiApplication::clipboard()->text(), "s1g_-");
    QCOMPARE(copySignature->text(), "Copied!");
    QVERIFY(copySignature->isCopied());
}

void TestJwtDecoderDialog::closingDuringAConfirmationLeavesNothingBehind()
{
    setInput(token(R"({"alg":"HS256"})", R"({"a":1})"));
    QPointer<CopyButton> copy = m_dialog->findChild<CopyButton *>("copyPayloadButton");
    constexpr int confirmMs = 20;
    copy->setConfirmationMs(confirmMs);
    QTest::mouseClick(copy, Qt::LeftButton);
    // Escape goes to the token field, which has to let it through to close the overlay. The checks
    // that follow wait, since the dialog may be deleted later from the event loop.
    QTest::keyClick(field(), Qt::Key_Escape);
    QTRY_VERIFY(m_dialog.isNull());
    QVERIFY(copy.isNull());
    // Past the end of the confirmation's wait: a timer started later with the same time fires
    // after it.
    bool waited = false;
    QTimer::singleShot(confirmMs, [&waited] { waited = true; });
    // Waiting runs the event loop, so a leftover callback of the destroyed button would fire here.
    QTRY_VERIFY(waited);

    // This dialog is built anew, so neither the token nor the "Copied!" label may carry over.
    JwtDecoderDialog *reopened = JwtDecoderDialog::open(m_window.get());
    QCOMPARE(reopened->findChild<QPlainTextEdit *>("tokenField")->toPlainText(), QString());
    QCOMPARE(badgeNames(reopened), QStringList());
    QVERIFY(!reopened->result());
    QCOMPARE(reopened->findChild<CopyButton *>("copyPayloadButton")->text(), QStringLiteral("Copy payload"));
}

// Supplies main() with a QApplication. The include after it brings in the meta-object code, needed
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestJwtDecoderDialog)
#include "tst_jwt_decoder_dialog.moc"
