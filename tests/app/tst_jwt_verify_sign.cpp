// The token dialog with a key: the verdict line, loading key files, and the "Sign" tab.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <chrono>
#include <memory>

#include "../common/jwt_fixtures.h"
#include "../common/jwt_token.h"
#include "core/jwt/jwt_key.h"
#include "core/jwt/jwt_verify.h"
#include "jwt/jwt_decoder_dialog.h"
#include "jwt/jwt_key_area.h"
#include "jwt/jwt_sign_panel.h"
#include "theme.h"
#include "widgets/overlay_dialog.h"

using quorvel::Instant;

namespace {

// The expected texts "Expired 4y ago" and "Expired 1m ago" are measured from this second, so they
// do not change as real time passes.
constexpr std::int64_t kNow = 1'750'000'000;

Instant pinnedNow()
{
    return Instant(std::chrono::seconds(kNow));
}

QString fixtureToken(const std::string &name)
{
    return QString::fromStdString(quorvel::testing::jwtFixtureTokens().at(name));
}

// Returns the key file's content, not its path, ready to be put into a key area as if pasted.
QString fixtureKey(const std::string &name)
{
    return QString::fromStdString(quorvel::testing::readJwtFixture("keys/" + name));
}

} // namespace

// The dialog has two key areas: its own, which checks the token in the field, and the sign
// panel's, which signs. Tests reach them through keyArea() and signPanel()->keyArea(), since both
// hold child widgets of the same kind and a search from the dialog could find the wrong one.
class TestJwtVerifySign : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void verdictLine_data();
    void verdictLine();
    void loadsAKeyFileAndRefusesWhatIsNone();
    void signsTokensThatVerify_data();
    void signsTokensThatVerify();
    void timeHelpersAndProblems();
    void everyControlIsNamedAndKeysAreNeverStored();

private:
    // A hidden line reads as an empty string, so expecting "" means that no verdict is shown.
    // Visibility is asked relative to the dialog, which leaves the state of the window out of it.
    QString verdict() const
    {
        auto *line = m_dialog->findChild<QLabel *>("verdictLine");
        return line->isVisibleTo(m_dialog) ? line->text() : QString();
    }
    QComboBox *algorithm() const
    {
        return m_dialog->findChild<QComboBox *>("signAlgorithm");
    }
    // Counts as an edit by the user, so it also clears a token that was signed before.
    void setPayload(const QString &json)
    {
        m_dialog->findChild<QPlainTextEdit *>("signPayload")->setPlainText(json);
    }

    // Holds the home and configuration directories, and is the tree the last test searches for a
    // leaked key.
    QTemporaryDir m_home;
    std::unique_ptr<QWidget> m_window;
    QPointer<JwtDecoderDialog> m_dialog;
};

void TestJwtVerifySign::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    // Keeps settings below m_home. If they went elsewhere, the search in the last test would not
    // see them.
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    theme::install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestJwtVerifySign::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1200, 780);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Built by hand so that the pinned clock can be passed in. It has no parent until the overlay
    // places it in the window.
    m_dialog = new JwtDecoderDialog(nullptr, pinnedNow);
    OverlayOptions options;
    options.maxSize = QSize(JwtDecoderDialog::kMaxWidth, JwtDecoderDialog::kMaxHeight);
    options.fill = true;
    OverlayDialog::open(m_window.get(), m_dialog, options);
}

void TestJwtVerifySign::cleanup()
{
    m_window.reset();
}

void TestJwtVerifySign::verdictLine_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("key");
    // The encoding travels as an int, which needs no metatype registration, and verdictLine()
    // casts it back.
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("verdict");
    const int text = int(quorvel::JwtSecretEncoding::text);
    const int base64 = int(quorvel::JwtSecretEncoding::base64);
    const QString hs256 = fixtureKey("hs256.secret");
    QTest::newRow("secret") << fixtureToken("HS256") << hs256 << text << "Signature verified";
    // Same token as the row above. The secret is now base64 text, and the encoding column tells
    // the key area to decode it first.
    QTest::newRow("base64 secret") << fixtureToken("HS256") << "YS6cJk0myJYwACLnH8TuhJ3zr9XlcKNaNXKscDAajWG=" << base64
                                   << "Signature verified";
    QTest::newRow("wrong secret") << fixtureToken("HS256") << "nope" << text << "Invalid signature";
    QTest::newRow("PEM") << fixtureToken("PS256") << fixtureKey("rsa_public.pem") << text << "Signature verified";
    // The set holds several keys, so this passes only if the one that fits the token is found.
    QTest::newRow("JWK Set") << fixtureToken("EdDSA") << fixtureKey("jwks.json") << text << "Signature verified";
    // A well-formed key from another pair makes the signature invalid; it is not reported as an
    // unusable key.
    QTest::newRow("other key") << fixtureToken("ES256") << fixtureKey("other_ec256_public.pem") << text
                               << "Invalid signature";
    // Signature and expiry are judged separately: an expired token can still be verified, and the
    // line then gives both results.
    QTest::newRow("expired") << fixtureToken("expired") << hs256 << text << "Signature verified · Expired 4y ago";
    QTest::newRow("alg none") << fixtureToken("none") << hs256 << text << "Not verified: alg none is never verified";
    // The algorithm must fit the kind of key. An RSA public key is not taken as an HMAC secret
    // just because the token's header says HS256.
    QTest::newRow("confusion") << fixtureToken("confused") << fixtureKey("rsa_public.pem") << text
                               << "Not verified: algorithm HS256 does not fit an RSA key";
    QTest::newRow("bad JWK") << fixtureToken("HS256") << R"({"kty":"none"})" << text
                             << "Key not usable: the JWK's \"kty\" none is not one tokens use (oct, RSA, EC, OKP)";
    // With either the key or the token missing there is nothing to judge, and the line stays
    // hidden.
    QTest::newRow("no key") << fixtureToken("HS256") << "" << text << "";
    QTest::newRow("no token") << "" << hs256 << text << "";
}

void TestJwtVerifySign::verdictLine()
{
    QFETCH(QString, token);
    QFETCH(QString, key);
    QFETCH(int, encoding);
    QFETCH(QString, verdict);
    m_dialog->keyArea()->setSecretEncoding(quorvel::JwtSecretEncoding(encoding));
    m_dialog->keyArea()->setKeyText(key);
    // The token comes last here, so this step shows that the verdict is updated by a token change;
    // clearing the key at the end covers the other side.
    m_dialog->findChild<QPlainTextEdit *>("tokenField")->setPlainText(token);
    QCOMPARE(this->verdict(), verdict);
    // The chip depends on the key alone. In the "no token" row it already speaks of checking
    // although no verdict is shown.
    QCOMPARE(m_dialog->findChild<QLabel *>("decodeOnlyChip")->text(),
             key.isEmpty() ? QStringLiteral("Decode only · signatures not verified")
                           : QStringLiteral("Signature checked with your key"));
    // The leeway forgives an expiry within it.
    if (QTest::currentDataTag() == QByteArray("expired")) {
        // One day of leeway, 86400 seconds, does not help a token that expired years ago.
        m_dialog->findChild<QSpinBox *>("leeway")->setValue(24 * 3600);
        QCOMPARE(this->verdict(), "Signature verified · Expired 4y ago");
        // Expired 60 seconds ago and unsigned, so the signature is invalid throughout and only the
        // expiry part can change. The one-day leeway still set above covers the 60 seconds and
        // keeps the expiry out of the line.
        const QString recent = QString::fromStdString(quorvel::testing::makeToken(
            R"({"alg":"HS256"})", R"({"exp":)" + std::to_string(kNow - 60) + "}", ""));
        m_dialog->keyArea()->setKeyText("s");
        m_dialog->findChild<QPlainTextEdit *>("tokenField")->setPlainText(recent);
        QCOMPARE(this->verdict(), "Invalid signature");
        // Changing the leeway alone must refresh the line: at 0 the same 60 seconds show up as
        // "Expired 1m ago".
        m_dialog->findChild<QSpinBox *>("leeway")->setValue(0);
        QCOMPARE(this->verdict(), "Invalid signature · Expired 1m ago");
    }
    // The line follows the key as well as the token.
    if (!verdict.isEmpty()) {
        m_dialog->keyArea()->setKeyText(QString());
        QCOMPARE(this->verdict(), QString());
    }
}

void TestJwtVerifySign::loadsAKeyFileAndRefusesWhatIsNone()
{
    JwtKeyArea *area = m_dialog->keyArea();
    // Replaces the file dialog, which would wait for a user, so that a click on the button runs
    // the rest of the loading path.
    area->setFileChooser([] { return QString::fromStdString(quorvel::testing::jwtFixturePath("keys/jwks.json")); });
    m_dialog->findChild<QPlainTextEdit *>("tokenField")->setPlainText(fixtureToken("ES512"));
    QTest::mouseClick(area->findChild<QPushButton *>("loadKeyButton"), Qt::LeftButton);
    QCOMPARE(verdict(), "Signature verified");

    // A secret's file loses one trailing line feed, as on the command line.
    QFile secret(m_home.filePath("secret.txt"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    // The secret is 32 bytes and the file 33. If the line feed stayed in the key, the HMAC would
    // differ and the verdict below would be "Invalid signature".
    secret.write("a-32-byte-secret-for-hs256-tests\n");
    secret.close();
    area->loadFile(secret.fileName());
    m_dialog->findChild<QPlainTextEdit *>("tokenField")->setPlainText(fixtureToken("HS256"));
    QCOMPARE(verdict(), "Signature verified");

    // A FIFO would block the window; a missing file says why. The key stays as it was.
    const QString fifo = m_home.filePath("fifo");
    // Nothing ever writes to this FIFO, so a plain read would never return.
    QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    auto *problem = area->findChild<QLabel *>("keyProblem");
    area->loadFile(fifo);
    QCOMPARE(problem->text(), fifo + " is not a key file");
    QVERIFY(problem->isVisibleTo(area));
    area->loadFile(m_home.filePath("missing.pem"));
    // Only the start is compared, because the reason after the colon is worded by the system.
    QVERIFY(problem->text().startsWith("Cannot read " + m_home.filePath("missing.pem") + ": "));
    // Still verified after two failed loads, which shows that neither of them emptied or replaced
    // the key.
    QCOMPARE(verdict(), "Signature verified");
}

// Private and public keys are fixture file names. Two empty names mean that the panel generates
// the secret itself, and the same secret is then used to check the token.
void TestJwtVerifySign::signsTokensThatVerify_data()
{
    QTest::addColumn<QString>("alg");
    QTest::addColumn<QString>("privateKey");
    QTest::addColumn<QString>("publicKey");
    QTest::newRow("RS256") << "RS256" << "rsa_private.pem" << "rsa_public.pem";
    QTest::newRow("ES384") << "ES384" << "ec384_private.pem" << "ec384_public.pem";
    QTest::newRow("EdDSA") << "EdDSA" << "ed25519_private.pem" << "jwks.json";
    QTest::newRow("HS512 generated") << "HS512" << "" << "";
}

void TestJwtVerifySign::signsTokensThatVerify()
{
    QFETCH(QString, alg);
    QFETCH(QString, privateKey);
    QFETCH(QString, publicKey);
    JwtSignPanel *panel = m_dialog->signPanel();
    // Must come before the key is generated, because the length of a generated secret follows the
    // selected algorithm.
    algorithm()->setCurrentText(alg);
    if (privateKey.isEmpty())
        QTest::mouseClick(panel->findChild<QPushButton *>("generateKeyButton"), Qt::LeftButton);
    else
        panel->keyArea()->setKeyText(fixtureKey(privateKey.toStdString()));
    QTest::mouseClick(panel->findChild<QPushButton *>("signButton"), Qt::LeftButton);
    const std::string token = panel->token().toStdString();
    // On failure the panel's own problem text becomes the test's message.
    QVERIFY2(!token.empty(), qPrintable(panel->findChild<QLabel *>("signProblem")->text()));

    // The file's result is wrapped in an optional so that both branches have the same type. The
    // check below therefore tests twice: that there is a value, and that it holds usable keys.
    const auto keys = publicKey.isEmpty() ? panel->keyArea()->keys()
                                          : std::optional(quorvel::readJwtKeys(
                                                    quorvel::testing::readJwtFixture("keys/" + publicKey.toStdString())));
    QVERIFY(keys && *keys);
    // Base64url carries 6 bits a character, so 512 bits need 86 characters without padding.
    if (privateKey.isEmpty()) // 512 bits of randomness, written as base64url
        QCOMPARE(panel->keyArea()->keyText().size(), 86);
    // Checks the token with the core function directly, so a mistake in the dialog's verdict line
    // cannot hide a bad signature.
    const quorvel::JwtVerdict verdict = quorvel::verifyJwt(token, **keys, pinnedNow());
    QCOMPARE(verdict.signature, quorvel::JwtSignatureStatus::valid);
    // Fixes the header byte for byte: "alg" before "typ" and no spaces.
    QVERIFY(token.starts_with(quorvel::testing::base64Url(R"({"alg":")" + alg.toStdString() + R"(","typ":"JWT"})")));

    // Copying hands over exactly the token; an edit clears a token that no longer fits.
    QTest::mouseClick(panel->findChild<QPushButton *>("copyTokenButton"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), token);
    setPayload(R"({"sub":"changed"})");
    QCOMPARE(panel->token(), QString());
}

void TestJwtVerifySign::timeHelpersAndProblems()
{
    JwtSignPanel *panel = m_dialog->signPanel();
    // "exp" is present and "iat" is not, which covers both cases: the existing claim is replaced
    // in its place, and the missing one is added at the end. The rest of the payload survives.
    setPayload(R"({"sub":"x","exp":1})");
    QTest::mouseClick(panel->findChild<QPushButton *>("setIatButton"), Qt::LeftButton);
    QTest::mouseClick(panel->findChild<QPushButton *>("setExpButton"), Qt::LeftButton);
    QCOMPARE(panel->findChild<QPlainTextEdit *>("signPayload")->toPlainText(),
             QStringLiteral("{\n  \"sub\": \"x\",\n  \"exp\": %1,\n  \"iat\": %2\n}").arg(kNow + 3600).arg(kNow));

    auto *problem = panel->findChild<QLabel *>("signProblem");
    // Sets algorithm and key, clicks "Sign" and returns the problem shown, or an empty string when
    // signing raised none. The payload is left alone, so each case uses the last one set.
    const auto signWith = [&](const QString &alg, const QString &key) {
        algorithm()->setCurrentText(alg);
        panel->keyArea()->setKeyText(key);
        QTest::mouseClick(panel->findChild<QPushButton *>("signButton"), Qt::LeftButton);
        return problem->isVisibleTo(panel) ? problem->text() : QString();
    };
    QCOMPARE(signWith("HS256", ""), "Give a key to sign with, or generate an HS key");
    QCOMPARE(signWith("RS256", fixtureKey("rsa_public.pem")), "Signing needs a private key; this is a public key");
    QCOMPARE(signWith("ES256", fixtureKey("rsa_private.pem")), "ES256 needs an EC key on P-256");
    // A success after three failures also shows that the old problem text is hidden again.
    QCOMPARE(signWith("HS256", "secret"), QString());
    setPayload("[1]");
    // Same algorithm and key as the successful call above, so the array payload is the only cause
    // left.
    QCOMPARE(signWith("HS256", "secret"), "The payload is not a JSON object");
    QTest::mouseClick(panel->findChild<QPushButton *>("setIatButton"), Qt::LeftButton);
    QCOMPARE(problem->text(), "The payload is not a JSON object");
    // Generating a key for an RS algorithm switches to HS256 rather than make an unusable key.
    algorithm()->setCurrentText("RS256");
    QTest::mouseClick(panel->findChild<QPushButton *>("generateKeyButton"), Qt::LeftButton);
    QCOMPARE(algorithm()->currentText(), "HS256");
    // HS256 gets 256 bits, and at 6 bits a character that takes 43 characters.
    QCOMPARE(panel->keyArea()->keyText().size(), 43);
}

void TestJwtVerifySign::everyControlIsNamedAndKeysAreNeverStored()
{
    // Long and unusual, so a match in a file can only come from the key itself.
    const QString secret = QStringLiteral("do-not-store-this-secret-anywhere");
    // Both key areas get the secret, and signing below puts it to use, so each path that could
    // store it has been taken.
    m_dialog->keyArea()->setKeyText(secret);
    m_dialog->signPanel()->keyArea()->setKeyText(secret);
    m_dialog->findChild<QPlainTextEdit *>("tokenField")->setPlainText(fixtureToken("HS256"));
    QTest::mouseClick(m_dialog->findChild<QPushButton *>("signButton"), Qt::LeftButton);
    for (QWidget *control : m_dialog->findChildren<QWidget *>()) {
        const bool interactive = qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control) ||
                                 qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QSpinBox *>(control);
        // The toolkit's own parts (a tab bar's scroll arrows) are named by it.
        if (!interactive || control->objectName().startsWith("qt_") || qobject_cast<QTabBar *>(control->parent()))
            continue;
        // A button may be named by its visible text. Other controls need an accessible name, and a
        // tooltip is required of both.
        const auto *button = qobject_cast<QAbstractButton *>(control);
        QVERIFY2(!control->accessibleName().isEmpty() || (button && !button->text().isEmpty()),
                 qPrintable(control->objectName()));
        QVERIFY2(!control->toolTip().isEmpty(), qPrintable(control->objectName()));
    }
    // Closing comes before the search so that anything written on destruction is included.
    // m_dialog is null from here on.
    m_window.reset();
    // Pending settings may still be in memory; sync() writes them out so that the search can see
    // them.
    QSettings().sync();
    // Hidden files are included because settings often live in dot directories. QDir::System is
    // left out, which skips the FIFO an earlier test made here; opening that would block.
    QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(secret.toUtf8()), qPrintable(file.fileName()));
    }
}

// Supplies main(); the generated include must follow the class, whose meta-object code it defines.
QTEST_MAIN(TestJwtVerifySign)
#include "tst_jwt_verify_sign.moc"
