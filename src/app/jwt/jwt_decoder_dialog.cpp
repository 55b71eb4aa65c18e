/*
 * Turns the text of one field into a decoded token view that is redrawn from state, not patched
 * piece by piece. Each edit of the field runs decode(), which sets m_result and m_invalid and then
 * calls redraw(); a changed key or leeway goes to redraw() directly, since the decoded token is
 * still the same. redraw() takes one instant and passes it to the badges, the verdict and both
 * claim tables. The build methods create the widgets that redraw() dereferences, so the
 * constructor runs them all before it connects signals and draws for the first time.
 */
#include "jwt/jwt_decoder_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/format_error.h"
#include "core/json/json_writer.h"
#include "core/text/text_utils.h"
#include "icons.h"
#include "jwt/jwt_claim_rows.h"
#include "jwt/jwt_key_area.h"
#include "jwt/jwt_sign_panel.h"
#include "jwt/jwt_verdict_line.h"
#include "jwt/jwt_sections.h"
#include "theme.h"
#include "widgets/badge.h"
#include "widgets/buttons.h"
#include "widgets/copy_button.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/overlay_dialog.h"

namespace {

// The hint shows how a token begins: the header of an HS256 token and the start of a payload.
const QString kHint = QStringLiteral("Paste JWT token here…   e.g. "
                                     "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIx…");

// Text lines the token field shows at once. The field's height is fixed from this, so a longer
// token scrolls inside it.
constexpr int kFieldLines = 3;
// Padding in pixels beside a 1 px border. fieldStyle() keeps border plus padding at 7: 1 + 6 for a
// normal field, 2 + 5 for an invalid one. The height in buildTokenField() counts on that sum.
constexpr int kFieldPadding = 6;

// Builds the whole style sheet anew for either state, because setStyleSheet() replaces the old
// sheet rather than adding to it.
QString fieldStyle(bool invalid)
{
    // The invalid border is thicker; the padding shrinks by as much so the text does not move.
    const int border = invalid ? 2 : 1;
    const QColor borderColor = invalid ? theme::color::errorBorder : theme::color::border;
    QString style = QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: %3px solid %4;"
                                   " border-radius: %5px; padding: %6px; selection-background-color: %7; }")
                        .arg(theme::css(theme::color::surface), theme::css(theme::color::textStrong))
                        .arg(border)
                        .arg(theme::css(borderColor))
                        .arg(theme::radius::medium)
                        .arg(kFieldPadding + 1 - border)
                        .arg(theme::css(theme::color::primary));
    // The focus rule is more specific than the plain one and would win while the user types.
    // Leaving it out of the invalid style keeps the error border visible in a focused field.
    if (!invalid) {
        style += QStringLiteral("QPlainTextEdit:focus { border-color: %1; }").arg(theme::css(theme::color::primary));
    }
    return style;
}

// _ActionBtn: the buttons of the action row.
QPushButton *actionButton(const QString &icon, const QString &label, const QColor &fill, const QColor &ink,
                          const QString &name, QWidget *parent)
{
    // The parent owns the button. Label and icon share the ink colour, so a caller picks one fill
    // and one ink that read well together.
    auto *button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::interFont(13, QFont::DemiBold));
    button->setStyleSheet(theme::filledButtonStyle(fill, ink));
    button->setIcon(icons::icon(icon, ink));
    button->setIconSize(QSize(16, 16));
    return button;
}

// _StatusBadge
Badge *statusBadge(const QString &icon, const QString &label, const QColor &ink, const QColor &background,
                   const QString &kind, QWidget *parent)
{
    auto *badge = new Badge(icon, label, Badge::Style{ink, background, ink}, parent);
    // The badge styles itself by its object name; which badge it is goes in a property.
    badge->setProperty("kind", kind);
    badge->setTextFont(theme::interFont(12, QFont::DemiBold));
    return badge;
}

// The sections' copy controls: grey at rest, the confirmation in the section's colour.
CopyButton::Look copyLook(const QColor &confirmColor)
{
    return {CopyButton::Shape::text, theme::color::textMuted, confirmColor};
}

// Builds the page shown while there is no decoded token, which covers both a blank field and text
// that failed to decode. The equal stretches above and below hold the icon and text at mid height.
QWidget *makeEmptyState(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    auto *icon = new QLabel(page);
    icon->setAlignment(Qt::AlignCenter);
    // The pixmap is made for the screen's pixel ratio, so 64 logical pixels stay sharp on a scaled
    // display.
    icon->setPixmap(icons::pixmap(QStringLiteral("token"), theme::color::borderStrong, 64, page->devicePixelRatioF()));
    column->addWidget(icon);
    auto *text = new QLabel(QStringLiteral("Paste a JWT token above to decode it"), page);
    text->setObjectName(QStringLiteral("emptyStateText"));
    text->setAlignment(Qt::AlignCenter);
    text->setFont(theme::interFont(14));
    QPalette p = text->palette();
    // QLabel draws its text with the WindowText role, so that is the palette entry to change.
    p.setColor(QPalette::WindowText, theme::color::textFaint);
    text->setPalette(p);
    column->addWidget(text);
    column->addStretch(1);
    return page;
}

// Passes the length explicitly, so a NUL character inside a claim or signature does not cut the
// text short as it would with a plain C string.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// Construction order matters: the decode page fills m_field, m_paste, m_key, m_verdict, m_leeway
// and the sections, and only then are signals connected and redraw() called. A signal connected
// earlier could reach redraw() while some of these pointers are still null.
JwtDecoderDialog::JwtDecoderDialog(QWidget *parent, Clock clock) : QWidget(parent), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("JwtDecoderDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());

    // Two tabs: decoding (and, with a key, verifying) a token, and making one.
    auto *tabsHolder = new QWidget(this);
    auto *tabsColumn = new QVBoxLayout(tabsHolder);
    tabsColumn->setContentsMargins(20, 8, 20, 20);
    m_tabs = new QTabWidget(tabsHolder);
    m_tabs->setObjectName(QStringLiteral("jwtTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setAccessibleName(QStringLiteral("Decode or sign"));
    tabsColumn->addWidget(m_tabs);
    column->addWidget(tabsHolder, 1);

    auto *body = new QWidget(m_tabs);
    body->setObjectName(QStringLiteral("decodePage"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 12, 0, 0);
    bodyColumn->setSpacing(10);
    // From here the widgets are added from top to bottom: token, actions, key, verdict, content.
    // Only the content has a stretch factor, so it takes the spare height when the dialog grows.
    bodyColumn->addWidget(buildTokenField(body));
    bodyColumn->addLayout(buildActionRow(body));
    m_key = new JwtKeyArea(QStringLiteral("verify"), body);
    bodyColumn->addWidget(m_key);
    m_verdict = new QLabel(body);
    m_verdict->setObjectName(QStringLiteral("verdictLine"));
    m_verdict->setFont(theme::interFont(13, QFont::DemiBold));
    m_verdict->setWordWrap(true);
    m_verdict->setAccessibleName(QStringLiteral("Verdict"));
    m_verdict->setToolTip(QStringLiteral("The signature and the time claims, checked with the key above"));
    // Stays hidden until redrawVerdict() has a line to show.
    m_verdict->hide();
    m_leeway = new QSpinBox(body);
    m_leeway->setObjectName(QStringLiteral("leeway"));
    // From zero to 86400 seconds, which is one day. A new spin box starts at 0, so no skew is
    // allowed until the user asks for it.
    m_leeway->setRange(0, 24 * 3600);
    m_leeway->setSuffix(QStringLiteral(" s leeway"));
    m_leeway->setAccessibleName(QStringLiteral("Leeway in seconds"));
    m_leeway->setToolTip(QStringLiteral("Allowance for clock skew when checking exp, nbf and iat"));
    auto *verdictRow = new QHBoxLayout;
    // The verdict takes the free width and wraps, while the leeway box keeps its own size and
    // stays level with the first line of a long verdict.
    verdictRow->addWidget(m_verdict, 1);
    verdictRow->addWidget(m_leeway, 0, Qt::AlignTop);
    bodyColumn->addLayout(verdictRow);
    bodyColumn->addWidget(buildContent(body), 1);
    m_tabs->addTab(body, QStringLiteral("Decode"));
    m_tabs->setTabToolTip(0, QStringLiteral("Decode a token, and verify it with a key"));
    // The sign panel is handed the dialog's own now(), so a clock given to the constructor reaches
    // both tabs.
    m_signPanel = new JwtSignPanel([this] { return now(); }, m_tabs);
    m_tabs->addTab(m_signPanel, QStringLiteral("Sign"));
    // The tool tips go by tab index, so 0 and 1 here must follow the order of the two addTab()
    // calls.
    m_tabs->setTabToolTip(1, QStringLiteral("Make a signed token"));

    // Typing, undo and paste all change the document and so arrive here; none of them needs its
    // own call to keep the view up to date.
    connect(m_field, &QPlainTextEdit::textChanged, this, &JwtDecoderDialog::decode);
    connect(m_key, &JwtKeyArea::changed, this, &JwtDecoderDialog::redraw);
    connect(m_leeway, &QSpinBox::valueChanged, this, &JwtDecoderDialog::redraw);
    connect(m_paste, &QPushButton::clicked, this, &JwtDecoderDialog::paste);
    connect(m_clear, &QPushButton::clicked, this, &JwtDecoderDialog::clear);
    // Brings the fresh widgets into line with the empty state: no badges, no verdict, leeway box
    // hidden, empty page in front.
    redraw();
}

// The title bar, with the "decode only" chip right after the title.
QWidget *JwtDecoderDialog::buildTitleBar()
{
    auto *titleBar = new DialogTitleBar(QStringLiteral("token"), theme::color::amber, QColor(Qt::transparent),
                                        QStringLiteral("JWT Decoder"), this);
    auto *chip = new QLabel(QStringLiteral("Decode only · signatures not verified"));
    // Kept because redrawVerdict() rewrites the chip's text when a key is entered or removed.
    m_chip = chip;
    chip->setObjectName(QStringLiteral("decodeOnlyChip"));
    chip->setFont(theme::interFont(11, QFont::Medium));
    chip->setStyleSheet(QStringLiteral("QLabel#decodeOnlyChip { color: %1; background: %2; border-radius: %3px;"
                                       " padding: 2px 8px; }")
                            .arg(theme::css(theme::color::textMuted), theme::css(theme::color::surfaceHover))
                            .arg(theme::radius::small));
    titleBar->addBesideTitle(chip);
    return titleBar;
}

// The token field: three lines of monospace that wrap anywhere (tokens have no spaces).
QWidget *JwtDecoderDialog::buildTokenField(QWidget *body)
{
    m_field = new QPlainTextEdit(body);
    m_field->setObjectName(QStringLiteral("tokenField"));
    m_field->setFont(theme::monoFont(13));
    m_field->setPlaceholderText(kHint);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab moves to the next control instead of entering a tab character, so the keyboard can leave
    // the field.
    m_field->setTabChangesFocus(true);
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, theme::color::textFaint);
    m_field->setPalette(fieldPalette);
    m_field->setStyleSheet(fieldStyle(false));
    m_field->setAccessibleName(QStringLiteral("Token"));
    m_field->setToolTip(QStringLiteral("The JSON Web Token to decode"));
    // Measured after setFont(), since the height depends on the monospace font's line spacing.
    const QFontMetrics metrics(m_field->font());
    // Text lines, the document's margin at top and bottom, then padding and border at top and
    // bottom. With a line spacing of 17 and a document margin of 4 this is 51 + 8 + 14 = 73
    // pixels. It holds for the invalid style too, as its border and padding add up to the same 7.
    m_field->setFixedHeight(kFieldLines * metrics.lineSpacing() + qCeil(2 * m_field->document()->documentMargin()) +
                            2 * (kFieldPadding + 1));
    return m_field;
}

// The action row, with the status badges at its right end.
QHBoxLayout *JwtDecoderDialog::buildActionRow(QWidget *body)
{
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    // The doubled ampersand shows as one; a single one would mark the next character as the
    // button's shortcut. The accessible name below spells the word out instead.
    m_paste = actionButton(QStringLiteral("content_paste"), QStringLiteral("Paste && Decode"), theme::color::primary,
                           theme::color::onBrand, QStringLiteral("pasteButton"), body);
    m_clear = actionButton(QStringLiteral("delete_outline"), QStringLiteral("Clear"), theme::color::surfaceHover,
                           theme::color::text, QStringLiteral("clearButton"), body);
    m_paste->setAccessibleName(QStringLiteral("Paste and decode"));
    m_paste->setToolTip(QStringLiteral("Replace the token with the clipboard's text and decode it"));
    m_clear->setAccessibleName(QStringLiteral("Clear"));
    m_clear->setToolTip(QStringLiteral("Empty the token field"));
    actions->addWidget(m_paste);
    actions->addWidget(m_clear);
    actions->addStretch(1);
    // Starts empty and is refilled by redrawBadges(). It sits after the stretch, so the badges
    // stay at the right end however many there are.
    m_badges = new QHBoxLayout;
    m_badges->setSpacing(8);
    actions->addLayout(m_badges);
    return actions;
}

// The content area: the empty state, or the three sections.
QWidget *JwtDecoderDialog::buildContent(QWidget *body)
{
    m_content = new QStackedWidget(body);
    m_content->setObjectName(QStringLiteral("contentArea"));
    // Kept in a member so redraw() can select the page by pointer and does not depend on its index
    // in the stack.
    m_emptyState = makeEmptyState(m_content);
    m_content->addWidget(m_emptyState);
    m_content->addWidget(buildSections(m_content));
    return m_content;
}

// Header and payload side by side, the signature under them.
QWidget *JwtDecoderDialog::buildSections(QWidget *parent)
{
    m_sections = new QWidget(parent);
    m_sections->setObjectName(QStringLiteral("sections"));
    auto *sectionsColumn = new QVBoxLayout(m_sections);
    sectionsColumn->setContentsMargins(0, 0, 0, 0);
    sectionsColumn->setSpacing(12);
    auto *sideBySide = new QHBoxLayout;
    sideBySide->setSpacing(12);

    // Created without a parent: setContent() puts the table in a scroll area, which takes
    // ownership of it.
    m_headerTable = new JwtKeyValueTable;
    auto *header = new JwtSection(QStringLiteral("HEADER"), theme::color::primaryStrong, theme::color::primaryTint,
                                  nullptr, m_sections);
    header->setObjectName(QStringLiteral("headerSection"));
    header->setContent(m_headerTable, true);
    // Stretch factors 4 and 6 divide the width between header and payload. With 660 pixels to
    // share, the header gets 264 and the payload 396, unless a minimum width forces another split.
    sideBySide->addWidget(header, 4);

    // The button gets a callback and not a text, so what it copies comes from m_result at the time
    // of the call and needs no update on each redraw.
    m_copyPayload = new CopyButton(QStringLiteral("Copy payload"), copyLook(theme::color::success),
                                   [this] { return payloadText(); });
    m_copyPayload->setObjectName(QStringLiteral("copyPayloadButton"));
    m_copyPayload->setToolTip(QStringLiteral("Copy the payload as pretty JSON"));
    m_payloadTable = new JwtKeyValueTable;
    auto *payload = new JwtSection(QStringLiteral("PAYLOAD"), theme::color::success, theme::color::successTint,
                                   m_copyPayload, m_sections);
    payload->setObjectName(QStringLiteral("payloadSection"));
    payload->setContent(m_payloadTable, true);
    sideBySide->addWidget(payload, 6);
    // The tables take the spare height; the signature below, with stretch 0, keeps the height of
    // its text.
    sectionsColumn->addLayout(sideBySide, 1);

    m_copySignature = new CopyButton(QStringLiteral("Copy"), copyLook(theme::color::accentViolet),
                                     [this] { return signatureText(); });
    m_copySignature->setObjectName(QStringLiteral("copySignatureButton"));
    m_copySignature->setToolTip(QStringLiteral("Copy the signature as it stands in the token"));
    m_signature = new JwtSignatureText;
    auto *signature = new JwtSection(QStringLiteral("SIGNATURE"), theme::color::accentViolet,
                                     theme::color::violetTintLight, m_copySignature, m_sections);
    signature->setObjectName(QStringLiteral("signatureSection"));
    signature->setContent(m_signature, false);
    sectionsColumn->addWidget(signature, 0);
    return m_sections;
}

JwtDecoderDialog *JwtDecoderDialog::open(QWidget *anchor)
{
    auto *dialog = new JwtDecoderDialog;
    OverlayOptions options;
    options.maxSize = QSize(kMaxWidth, kMaxHeight);
    options.fill = true;
    OverlayDialog::open(anchor, dialog, options);
    // The focus goes to the token field once the overlay is open, so the user can paste or type
    // without clicking first.
    dialog->m_field->setFocus(Qt::PopupFocusReason);
    return dialog;
}

quorvel::Instant JwtDecoderDialog::now() const
{
    // An empty std::function tests false, which is how the constructor's default clock selects the
    // system time.
    return m_clock ? m_clock() : quorvel::systemNow();
}

// Sets one of three states. Blank text gives no result and no error, a decoded token gives a
// result, and anything else gives no result with m_invalid set. The two members must change
// together: redrawBadges() tests m_invalid first, so a stale flag would hide the badges of a good
// token.
void JwtDecoderDialog::decode()
{
    // The field's text is never changed here; only the decoded state follows it.
    const std::string text = m_field->toPlainText().toStdString();
    // Trimming is only for this test, so a field of spaces counts as empty and not as invalid.
    // decodeJwt() receives the text as typed.
    if (quorvel::trimmed(text).empty()) {
        m_result.reset();
        m_invalid = false;
    } else {
        m_result = quorvel::decodeJwt(text);
        m_invalid = !m_result;
    }
    redraw();
}

void JwtDecoderDialog::paste()
{
    // Read once: the clipboard's owner may serve its data a single time and exit.
    const QString clipboard = QGuiApplication::clipboard()->text();
    // Empty also when the clipboard holds only something without text, such as an image. The
    // current token then stays in the field.
    if (clipboard.isEmpty())
        return;
    const std::string text = clipboard.toStdString();
    // Replace everything through the cursor, so the paste can be undone like any edit.
    QTextCursor cursor(m_field->document());
    // Selecting the whole document makes the insertion below replace it. setPlainText() would do
    // the same to the text but discard the undo history.
    cursor.select(QTextCursor::Document);
    // Surrounding white space from the copied source is dropped here, unlike in typed text. A
    // clipboard with nothing but white space therefore empties the field and brings back the empty
    // page.
    cursor.insertText(fromUtf8(std::string(quorvel::trimmed(text))));
    decode(); // also when the text was already there
}

// Resets the token only; the key, its encoding and the leeway stay for the next token.
// QPlainTextEdit::clear() also drops the undo history, so unlike a paste this cannot be undone.
void JwtDecoderDialog::clear()
{
    m_field->clear();
    // When the field held text, its change signal has already led to the same state through
    // decode(). Setting it here as well makes the outcome independent of that signal.
    m_result.reset();
    m_invalid = false;
    redraw();
}

// Supplies the payload's copy button. The JSON is written anew from the decoded payload, so its
// spacing can differ from the bytes inside the token.
std::optional<QString> JwtDecoderDialog::payloadText() const
{
    if (!m_result)
        return std::nullopt;
    try {
        return fromUtf8(quorvel::prettyJson(m_result->payload));
    } catch (const quorvel::FormatError &) {
        // A number that JSON cannot hold: nothing is copied.
        return std::nullopt;
    }
}

std::optional<QString> JwtDecoderDialog::signatureText() const
{
    if (!m_result)
        return std::nullopt;
    return fromUtf8(m_result->signature);
}

// Draws the whole dialog from m_result, m_invalid, the key area and the leeway, and changes none
// of them. That lets any handler call it after any change.
void JwtDecoderDialog::redraw()
{
    // One instant for the whole redraw, so badge and date lines agree.
    const quorvel::Instant instant = now();
    m_field->setStyleSheet(fieldStyle(m_invalid));
    // Badges and verdict come before the early return below, because they must also be cleared or
    // updated when there is no result.
    redrawBadges(instant);
    redrawVerdict(instant);
    if (!m_result) {
        // The sections go away with the result; their copy confirmations go with them.
        m_copyPayload->reset();
        m_copySignature->reset();
        m_content->setCurrentWidget(m_emptyState);
        return;
    }
    // The flag picks the part of the token: false for the header, true for the payload. Both get
    // the same instant, so relative times in the two tables agree.
    m_headerTable->setRows(jwt_view::tableRows(*m_result, false, instant));
    m_payloadTable->setRows(jwt_view::tableRows(*m_result, true, instant));
    m_signature->setText(fromUtf8(m_result->signature));
    m_content->setCurrentWidget(m_sections);
}

// Updates the three things that depend on a key: the chip in the title bar, the leeway box and the
// verdict line.
void JwtDecoderDialog::redrawVerdict(quorvel::Instant instant)
{
    // The outer optional is empty only for a blank key field. A key that could not be read still
    // counts as given, and the reason travels inside the value to verdictLine().
    const auto keys = m_key->keys();
    m_chip->setText(keys ? QStringLiteral("Signature checked with your key")
                         : QStringLiteral("Decode only · signatures not verified"));
    m_leeway->setVisible(keys.has_value());
    // Works from the field's text and not from m_result, so it runs whether or not the token
    // decoded.
    const auto line = jwt_view::verdictLine(m_field->toPlainText().toStdString(), keys, instant,
                                            std::chrono::seconds{m_leeway->value()});
    // Without a line the label is hidden and keeps its old text and colour; both are set again
    // before it matters next.
    m_verdict->setVisible(line.has_value());
    if (!line)
        return;
    m_verdict->setText(line->text);
    QPalette palette = m_verdict->palette();
    palette.setColor(QPalette::WindowText, line->good ? theme::color::success : theme::color::error);
    m_verdict->setPalette(palette);
}

void JwtDecoderDialog::redrawBadges(quorvel::Instant instant)
{
    // takeAt() hands over the layout item, but an item does not own its widget, so both are
    // deleted. The loop ends when takeAt(0) returns null on an empty layout.
    while (QLayoutItem *item = m_badges->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The badges belong to the same page as the buttons beside them, so they are created with that
    // page as parent.
    QWidget *row = m_paste->parentWidget();
    // An invalid token shows this one badge, and a blank field shows none. Past both checks
    // m_result is set and can be dereferenced.
    if (m_invalid) {
        m_badges->addWidget(statusBadge(QStringLiteral("error_outline"), QStringLiteral("Invalid JWT format"),
                                        theme::color::error, theme::color::errorTint, QStringLiteral("invalid"), row));
        return;
    }
    if (!m_result)
        return;
    m_badges->addWidget(statusBadge(QStringLiteral("verified"), jwt_view::algorithmLabel(*m_result),
                                    theme::color::primaryStrong, theme::color::primaryTint, QStringLiteral("algorithm"),
                                    row));
    // _ExpiryBadge: the relative time is taken now, when the badge is drawn.
    const jwt_view::ExpiryBadge expiry = jwt_view::expiryBadge(*m_result, instant);
    // The state selects icon and colours while the text comes ready-made in the label. Every case
    // uses the kind "expiry", so the badge can be found by that property whatever its state.
    switch (expiry.state) {
    case jwt_view::ExpiryState::noExpiry:
        m_badges->addWidget(statusBadge(QStringLiteral("all_inclusive"), expiry.label, theme::color::textMuted,
                                        theme::color::surfaceHover, QStringLiteral("expiry"), row));
        break;
    case jwt_view::ExpiryState::valid:
        m_badges->addWidget(statusBadge(QStringLiteral("timer"), expiry.label, theme::color::success,
                                        theme::color::successTint, QStringLiteral("expiry"), row));
        break;
    case jwt_view::ExpiryState::expired:
    // An expiry out of range looks the same as an expired one; only the label tells them apart.
    case jwt_view::ExpiryState::outOfRange:
        m_badges->addWidget(statusBadge(QStringLiteral("timer_off"), expiry.label, theme::color::error,
                                        theme::color::errorTint, QStringLiteral("expiry"), row));
        break;
    }
}
