/*
 * Holds key text in one field and interprets it afresh at each call of keys(), without storing a
 * parsed key. Typing, setKeyText() and loadFile() all write to that field, whose change signal
 * clears the old problem message and emits changed(). The encoding box emits changed() too, and
 * applies only to text that does not look like a PEM or JWK key. A file that fails a check in
 * loadFile() leaves the field as it was and only shows a message.
 */
#include "jwt/jwt_key_area.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/platform_services.h"
#include "theme.h"
#include "widgets/buttons.h"

namespace {

// Text lines visible at once; longer keys scroll inside the field.
constexpr int kFieldLines = 2;
constexpr qint64 kMaxKeyFileBytes = 1 << 20; // a JWK Set of many keys fits; a stray huge file does not

} // namespace

JwtKeyArea::JwtKeyArea(const QString &purpose, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("keyArea"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);

    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("keyField"));
    m_field->setFont(theme::monoFont(12));
    m_field->setPlaceholderText(QStringLiteral("Key to %1 with: a secret, a PEM key or certificate, a JWK or JWK Set")
                                    .arg(purpose));
    m_field->setTabChangesFocus(true);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_field->setStyleSheet(theme::textFieldStyle());
    m_field->setAccessibleName(QStringLiteral("Key"));
    m_field->setToolTip(QStringLiteral("The key to %1 with. Kept only while this dialog is open.").arg(purpose));
    const QFontMetrics metrics(m_field->font());
    m_field->setFixedHeight(kFieldLines * metrics.lineSpacing() + 20);
    row->addWidget(m_field, 1);

    auto *side = new QVBoxLayout;
    side->setSpacing(4);
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("secretEncoding"));
    // Each item carries its enum value as data, and keys() and setSecretEncoding() go by that
    // data. The items can be reordered without changing their meaning, but the first one is the
    // default.
    m_encoding->addItem(QStringLiteral("Secret as text"), int(quorvel::JwtSecretEncoding::text));
    m_encoding->addItem(QStringLiteral("Secret as base64"), int(quorvel::JwtSecretEncoding::base64));
    m_encoding->addItem(QStringLiteral("Secret as base64url"), int(quorvel::JwtSecretEncoding::base64url));
    m_encoding->setAccessibleName(QStringLiteral("Secret encoding"));
    m_encoding->setToolTip(QStringLiteral("How a pasted secret is written; PEM and JWK keys are recognised by themselves"));
    side->addWidget(m_encoding);
    m_load = makeOutlinedButton(QStringLiteral("upload_file"), QStringLiteral("Load key file…"), theme::color::text, this);
    m_load->setObjectName(QStringLiteral("loadKeyButton"));
    m_load->setAccessibleName(QStringLiteral("Load key file"));
    m_load->setToolTip(QStringLiteral("Read a PEM key or certificate, a JWK or JWK Set, or a secret from a file"));
    side->addWidget(m_load);
    row->addLayout(side);
    column->addLayout(row);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("keyProblem"));
    m_problem->setFont(theme::interFont(11));
    QPalette palette = m_problem->palette();
    palette.setColor(QPalette::WindowText, theme::color::error);
    m_problem->setPalette(palette);
    m_problem->setAccessibleName(QStringLiteral("Key problem"));
    m_problem->hide();
    column->addWidget(m_problem);

    // The default chooser opens the desktop's file dialog. setFileChooser() can replace it at any
    // time, because the click handler below looks up m_chooseFile when it runs.
    m_chooseFile = [] {
        return desktopPlatformServices().chooseFileToOpen(
            {QStringLiteral("pem"), QStringLiteral("crt"), QStringLiteral("jwk"), QStringLiteral("json"),
             QStringLiteral("key"), QStringLiteral("txt")},
            QString());
    };
    // The message described an earlier attempt to load a file, so any edit removes it before
    // listeners hear of the new key.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        showProblem({});
        emit changed();
    });
    // Signal connected to signal: the same text read as base64 instead of plain text is a
    // different secret, so listeners must ask for the keys again.
    connect(m_encoding, &QComboBox::currentIndexChanged, this, &JwtKeyArea::changed);
    connect(m_load, &QPushButton::clicked, this, [this] {
        if (const auto path = m_chooseFile())
            loadFile(*path);
    });
}

// Recognises the kind of key first and treats the rest as a secret. For a recognised key the
// encoding box has no effect.
std::optional<quorvel::JwtResult<quorvel::JwtKeySet>> JwtKeyArea::keys() const
{
    const QString text = m_field->toPlainText();
    // Trimmed for this test only. Spaces can be part of a secret, so " abc " is passed on with all
    // five characters.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::string bytes = text.toStdString();
    if (quorvel::looksLikeJwtKey(bytes))
        return quorvel::readJwtKeys(bytes);
    return quorvel::jwtSecret(bytes, quorvel::JwtSecretEncoding(m_encoding->currentData().toInt()));
}

void JwtKeyArea::setKeyText(const QString &text)
{
    m_field->setPlainText(text);
}

// Goes through the combo box, so a real change of encoding emits changed() just as a user's choice
// does.
void JwtKeyArea::setSecretEncoding(quorvel::JwtSecretEncoding encoding)
{
    m_encoding->setCurrentIndex(m_encoding->findData(int(encoding)));
}

QString JwtKeyArea::keyText() const
{
    return m_field->toPlainText();
}

// Checks by path, then on the open file, then by the bytes read, since each step can show what the
// one before could not. The text reaches the field only after all of them.
void JwtKeyArea::loadFile(const QString &path)
{
    // Opening a FIFO for reading would block the window until a writer comes: look first.
    const QFileInfo info(path);
    // A path that does not exist passes on purpose: open() below then fails and supplies the
    // system's own reason. Directories and devices stop here, as does a file above the limit.
    if (info.exists() && (!info.isFile() || info.size() > kMaxKeyFileBytes)) {
        showProblem(QStringLiteral("%1 is not a key file").arg(path));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showProblem(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return;
    }
    // The path may name something else by now than when it was looked at, so type and size are
    // checked again on the opened file.
    if (file.isSequential() || file.size() > kMaxKeyFileBytes) {
        showProblem(QStringLiteral("%1 is not a key file").arg(path));
        return;
    }
    // Asks for one byte more than allowed. Getting 1048577 bytes proves that the file is too long
    // without reading the rest, while a file of exactly 1048576 passes.
    QByteArray bytes = file.read(kMaxKeyFileBytes + 1);
    if (bytes.size() > kMaxKeyFileBytes) {
        showProblem(QStringLiteral("%1 is not a key file").arg(path));
        return;
    }
    // A secret's file is its bytes; one trailing line feed is the editor's, not the secret's.
    if (bytes.endsWith('\n') && !quorvel::looksLikeJwtKey(std::string_view(bytes.constData(), bytes.size())))
        bytes.chop(1);
    // By now a secret file with "abc" and one line feed has become "abc"; with two line feeds, one
    // remains. Setting the text fires textChanged, which clears an earlier problem and announces
    // the new key.
    m_field->setPlainText(QString::fromUtf8(bytes));
}

// An empty text hides the label, so it takes no room under the field.
void JwtKeyArea::showProblem(const QString &problem)
{
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}
