/*
 * Builds a form that turns an editable JSON header and payload, a chosen algorithm and a key into
 * a signed compact token. The constructor lays out the widgets and connects them last; after that,
 * each button runs one method that reads its input from the widgets, so the widgets themselves
 * hold the state. Signing, key generation and the time helpers all report through one problem
 * label, which a success empties again. Edits to any input clear the token field, so a token on
 * show belongs to the inputs beside it.
 */
#include "jwt/jwt_sign_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/jwt/jwt_algorithm.h"
#include "core/jwt/jwt_base64.h"
#include "core/jwt/jwt_sign.h"
#include "jwt/jwt_key_area.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/copy_button.h"

namespace {

// Passes the size explicitly, so the text need not end in a zero byte and one inside it does not
// cut it short.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Makes one of the two editable JSON fields. Tab moves the focus on instead of typing a tab
// character, so the form can be walked through by keyboard.
QPlainTextEdit *jsonField(const QString &name, const QString &accessibleName, const QString &text, QWidget *parent)
{
    auto *field = new QPlainTextEdit(text, parent);
    field->setObjectName(name);
    field->setFont(theme::monoFont(12));
    field->setTabChangesFocus(true);
    field->setStyleSheet(theme::textFieldStyle());
    field->setAccessibleName(accessibleName);
    field->setToolTip(accessibleName + QStringLiteral(" as JSON"));
    return field;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(theme::interFont(11, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme::color::textMuted);
    label->setPalette(palette);
    return label;
}

// Turns a lower-case error into the start of a sentence: "bad header" becomes "Bad header". The
// check for empty text is needed because there is no first character to index then.
QString upperFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Bytes of a generated HS key: the digest's size, never under 256 bits.
std::size_t secretBytesFor(quorvel::JwtAlgorithm algorithm)
{
    // The sizes are the digest bits divided by eight: 384 / 8 = 48 and 512 / 8 = 64. Everything
    // else gets 256 / 8 = 32, which is the HS256 case here because generateKey() moves to hs256
    // before asking for a non-HMAC algorithm.
    switch (algorithm) {
    case quorvel::JwtAlgorithm::hs384:
        return 48;
    case quorvel::JwtAlgorithm::hs512:
        return 64;
    default:
        return 32;
    }
}

} // namespace

// The clock is passed in rather than read from the system, so the caller decides what "now" means
// for the time helpers.
JwtSignPanel::JwtSignPanel(quorvel::Clock clock, QWidget *parent) : QWidget(parent), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("signPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);

    auto *parts = new QGridLayout;
    parts->setHorizontalSpacing(12);
    parts->setVerticalSpacing(4);
    parts->addWidget(caption(QStringLiteral("HEADER"), this), 0, 0);
    parts->addWidget(caption(QStringLiteral("PAYLOAD"), this), 0, 1);
    m_header = jsonField(QStringLiteral("signHeader"), QStringLiteral("Header"),
                         QStringLiteral("{\n  \"typ\": \"JWT\"\n}"), this);
    m_payload = jsonField(QStringLiteral("signPayload"), QStringLiteral("Payload"),
                          QStringLiteral("{\n  \"sub\": \"1234567890\"\n}"), this);
    parts->addWidget(m_header, 1, 0);
    parts->addWidget(m_payload, 1, 1);
    // Width is shared 4 to 6, leaving the payload the larger part.
    parts->setColumnStretch(0, 4);
    parts->setColumnStretch(1, 6);
    auto *helpers = new QHBoxLayout;
    helpers->setSpacing(8);
    m_iat = makeTextButton(QStringLiteral("iat = now"), theme::color::primary, this, QStringLiteral("schedule"));
    m_iat->setObjectName(QStringLiteral("setIatButton"));
    m_iat->setAccessibleName(QStringLiteral("Set issued at to now"));
    m_iat->setToolTip(QStringLiteral("Set the payload's \"iat\" to the current time"));
    m_exp = makeTextButton(QStringLiteral("exp = in 1 h"), theme::color::primary, this, QStringLiteral("timer"));
    m_exp->setObjectName(QStringLiteral("setExpButton"));
    m_exp->setAccessibleName(QStringLiteral("Set expiry to one hour from now"));
    m_exp->setToolTip(QStringLiteral("Set the payload's \"exp\" to one hour from now"));
    helpers->addStretch(1);
    helpers->addWidget(m_iat);
    helpers->addWidget(m_exp);
    parts->addLayout(helpers, 2, 1);
    // The stretch of 1 gives spare height to the two editors; the rows below keep their own
    // height.
    column->addLayout(parts, 1);

    auto *keyRow = new QHBoxLayout;
    keyRow->setSpacing(8);
    m_algorithm = new QComboBox(this);
    m_algorithm->setObjectName(QStringLiteral("signAlgorithm"));
    for (const quorvel::JwtAlgorithm algorithm : quorvel::jwtAlgorithms()) {
        const auto name = quorvel::jwtAlgorithmName(algorithm);
        // The enum value travels with the item as an int. sign() and generateKey() cast it back,
        // so the order of the items in the box carries no meaning.
        m_algorithm->addItem(QString::fromLatin1(name.data(), qsizetype(name.size())), int(algorithm));
    }
    m_algorithm->setAccessibleName(QStringLiteral("Algorithm"));
    m_algorithm->setToolTip(QStringLiteral("The signature algorithm; it sets the header's \"alg\""));
    keyRow->addWidget(m_algorithm, 0, Qt::AlignTop);
    m_key = new JwtKeyArea(QStringLiteral("sign"), this);
    keyRow->addWidget(m_key, 1);
    m_generate = makeOutlinedButton(QStringLiteral("key"), QStringLiteral("Generate HS key"), theme::color::text, this);
    m_generate->setObjectName(QStringLiteral("generateKeyButton"));
    m_generate->setAccessibleName(QStringLiteral("Generate HS key"));
    m_generate->setToolTip(QStringLiteral("Make a random HMAC secret (as long as the digest, at least 256 bits)"));
    keyRow->addWidget(m_generate, 0, Qt::AlignTop);
    column->addLayout(keyRow);

    auto *tokenRow = new QHBoxLayout;
    tokenRow->setSpacing(8);
    m_sign = makeFilledButton(QStringLiteral("verified"), QStringLiteral("Sign"), theme::color::primary, this);
    m_sign->setObjectName(QStringLiteral("signButton"));
    m_sign->setAccessibleName(QStringLiteral("Sign"));
    m_sign->setToolTip(QStringLiteral("Make the token from the header, payload and key"));
    tokenRow->addWidget(m_sign, 0, Qt::AlignTop);
    m_token = new QPlainTextEdit(this);
    m_token->setObjectName(QStringLiteral("signedToken"));
    m_token->setReadOnly(true);
    m_token->setFont(theme::monoFont(12));
    m_token->setPlaceholderText(QStringLiteral("The signed token appears here"));
    m_token->setWordWrapMode(QTextOption::WrapAnywhere);
    m_token->setStyleSheet(theme::textFieldStyle());
    m_token->setAccessibleName(QStringLiteral("Signed token"));
    m_token->setToolTip(QStringLiteral("The compact token"));
    // Room for three lines of the monospace font plus 20 pixels for the frame and margins, so a
    // long token scrolls instead of pushing the form apart.
    m_token->setFixedHeight(QFontMetrics(m_token->font()).lineSpacing() * 3 + 20);
    tokenRow->addWidget(m_token, 1);
    m_copy = new CopyButton(QStringLiteral("Copy token"),
                            CopyButton::Look{CopyButton::Shape::text, theme::color::textMuted, theme::color::success},
                            [this]() -> std::optional<QString> {
                                // The token is read when the button asks for it, not captured
                                // here, so the copy is of the current one. With no token there is
                                // nothing to copy, and an empty string is not offered in its
                                // place.
                                if (token().isEmpty())
                                    return std::nullopt;
                                return token();
                            },
                            this);
    m_copy->setObjectName(QStringLiteral("copyTokenButton"));
    m_copy->setAccessibleName(QStringLiteral("Copy token"));
    m_copy->setToolTip(QStringLiteral("Copy the signed token"));
    tokenRow->addWidget(m_copy, 0, Qt::AlignTop);
    column->addLayout(tokenRow);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("signProblem"));
    m_problem->setWordWrap(true);
    m_problem->setFont(theme::interFont(12));
    QPalette palette = m_problem->palette();
    palette.setColor(QPalette::WindowText, theme::color::error);
    m_problem->setPalette(palette);
    m_problem->setAccessibleName(QStringLiteral("Signing problem"));
    // Takes no room in the layout until showProblem() is given a text.
    m_problem->hide();
    column->addWidget(m_problem);

    connect(m_sign, &QPushButton::clicked, this, &JwtSignPanel::sign);
    connect(m_generate, &QPushButton::clicked, this, &JwtSignPanel::generateKey);
    connect(m_iat, &QPushButton::clicked, this, [this] { setTimeClaim("iat", 0); });
    // The offset is in seconds: 3600 is one hour.
    connect(m_exp, &QPushButton::clicked, this, [this] { setTimeClaim("exp", 3600); });
    // A token that no longer matches what is shown would mislead: any change clears it.
    for (QPlainTextEdit *field : {m_header, m_payload})
        connect(field, &QPlainTextEdit::textChanged, m_token, &QPlainTextEdit::clear);
    // The key area and the algorithm box count as inputs too. The box also signals when
    // generateKey() changes it, so that switch clears the token as a user's choice would.
    connect(m_key, &JwtKeyArea::changed, m_token, &QPlainTextEdit::clear);
    connect(m_algorithm, &QComboBox::currentIndexChanged, m_token, &QPlainTextEdit::clear);
}

QString JwtSignPanel::token() const
{
    return m_token->toPlainText();
}

// Checks the key before anything is signed and stops at the first problem. The token field is
// emptied up front, so a failed attempt leaves the problem on show without an older token beside
// it.
void JwtSignPanel::sign()
{
    m_token->clear();
    // Two layers: an empty optional means no key was given, while a filled one holds either the
    // key set or the reason it could not be used. Both have to be checked before the double
    // dereference below.
    const auto keys = m_key->keys();
    if (!keys) {
        showProblem(QStringLiteral("Give a key to sign with, or generate an HS key"));
        return;
    }
    if (!*keys) {
        showProblem(QStringLiteral("Key not usable: ") + fromUtf8(keys->error()));
        return;
    }
    const auto algorithm = quorvel::JwtAlgorithm(m_algorithm->currentData().toInt());
    // The editors' text goes in as typed, in UTF-8; it is not parsed here, so trouble with the
    // JSON comes back as the error of this call.
    const auto token =
        quorvel::signJwt(m_header->toPlainText().toStdString(), m_payload->toPlainText().toStdString(), algorithm, **keys);
    if (!token) {
        showProblem(upperFirst(fromUtf8(token.error())));
        return;
    }
    // Removes the message of an earlier failed attempt.
    showProblem({});
    m_token->setPlainText(fromUtf8(*token));
}

// Fits the secret to the selected algorithm, switching the selection first when it does not use an
// HMAC key. With hs512 selected the secret has 64 bytes; with a non-HMAC choice the box moves to
// hs256 and the secret has 32. The switch stays even if making the secret then fails.
void JwtSignPanel::generateKey()
{
    auto algorithm = quorvel::JwtAlgorithm(m_algorithm->currentData().toInt());
    if (quorvel::jwtKeyTypeOf(algorithm) != quorvel::JwtKeyType::hmac) {
        algorithm = quorvel::JwtAlgorithm::hs256;
        // Looks the item up by the int stored with it, which must therefore be the same cast as in
        // the constructor.
        m_algorithm->setCurrentIndex(m_algorithm->findData(int(algorithm)));
    }
    const auto secret = quorvel::generateJwtSecret(secretBytesFor(algorithm));
    if (!secret) {
        showProblem(QStringLiteral("No key made: ") + fromUtf8(secret.error()));
        return;
    }
    // The random bytes are not text, so they are shown as base64url, and the key area has to be
    // set to that encoding to read the same bytes back.
    m_key->setSecretEncoding(quorvel::JwtSecretEncoding::base64url);
    m_key->setKeyText(fromUtf8(quorvel::encodeBase64Url(*secret)));
    showProblem({});
}

// Parses the payload, sets the one claim and writes the whole text back, so the user's own spacing
// is replaced by the pretty printer's. Text that is not a JSON object is left untouched and
// reported. Writing back counts as an edit and so clears a signed token.
void JwtSignPanel::setTimeClaim(const char *claim, qint64 offsetSeconds)
{
    quorvel::JsonValue payload;
    try {
        payload = quorvel::parseJson(m_payload->toPlainText().toStdString());
    } catch (const quorvel::FormatError &error) {
        showProblem(QStringLiteral("The payload is not JSON: ") + QString::fromUtf8(error.what()));
        return;
    }
    // Valid JSON may still be an array, a string or a number, which have no members to set.
    if (!payload.isObject()) {
        showProblem(QStringLiteral("The payload is not a JSON object"));
        return;
    }
    // Whole seconds, rounded down: at 1000.9 s after the epoch, an offset of 3600 gives 4600.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(m_clock()).time_since_epoch().count();
    payload.asObject().set(claim, quorvel::JsonValue(static_cast<std::int64_t>(seconds + offsetSeconds)));
    try {
        // The text is made before the field is touched, so if printing throws, the payload stays
        // as it was.
        m_payload->setPlainText(fromUtf8(quorvel::prettyJson(payload)));
        showProblem({});
    } catch (const quorvel::FormatError &error) {
        showProblem(QString::fromUtf8(error.what()));
    }
}

// An empty text hides the label, which is how the other methods report success.
void JwtSignPanel::showProblem(const QString &problem)
{
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}
