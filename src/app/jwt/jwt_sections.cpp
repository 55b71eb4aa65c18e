/*
 * Draws the framed parts of a decoded token: a titled section, a table of claims and the signature
 * text. A section gets its coloured strip at construction and its content later through
 * setContent(), which either pads the content or makes it scroll. The table rebuilds its row
 * widgets when setRows() brings different rows. The signature is painted by hand, so it can run
 * past the right edge and fade out there instead of wrapping or widening the dialog.
 */
#include "jwt/jwt_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "icons.h"
#include "theme.h"
#include "widgets/wrap_anywhere_label.h"

namespace {

// Width in pixels in which a claim's name must fit; longer names wrap.
constexpr int kKeyColumnWidth = 80;
// Upper limit for the lines drawn, and so for the height of the signature text.
constexpr int kSignatureLines = 2;
constexpr int kFadeWidth = 48;

// Palette changes go through a copy, because palette() gives read-only access. Changing one role
// leaves the others as they were.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    widget->setPalette(p);
}

QLabel *smallLabel(const QString &text, const QFont &font, const QColor &color, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Descriptions and dates are shown literally. With QLabel's automatic detection, a text such
    // as "<b>x</b>" would be taken as rich text and lose its tags.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// There is no default case, so a compiler can warn when a new kind is added. Until it has a colour
// of its own, such a kind gets the same one as "other".
QColor valueColor(jwt_view::ValueKind kind)
{
    switch (kind) {
    case jwt_view::ValueKind::string:
        return theme::color::valueString;
    case jwt_view::ValueKind::number:
        return theme::color::valueNumber;
    case jwt_view::ValueKind::boolean:
        return theme::color::valueBool;
    case jwt_view::ValueKind::other:
        break;
    }
    return theme::color::valueOther;
}

} // namespace

// --- Section --------------------------------------------------------------------------------

JwtSection::JwtSection(const QString &title, const QColor &accent, const QColor &tint, QWidget *action, QWidget *parent)
    : QFrame(parent)
{
    // Styled by class name: the dialog names each section after its part.
    setStyleSheet(QStringLiteral("JwtSection { background: %1; border: 1px solid %2; border-radius: %3px; }"
                                 "QFrame#jwtSectionStrip { background: %4; border: none;"
                                 " border-bottom: 1px solid %2;"
                                 " border-top-left-radius: %5px; border-top-right-radius: %5px; }")
                      .arg(theme::css(theme::color::surface), theme::css(theme::color::border))
                      .arg(theme::radius::medium)
                      .arg(theme::css(tint))
                      .arg(theme::radius::medium - 1));
    auto *column = new QVBoxLayout(this);
    // Keeps the strip and the content off the section's 1 px border, which they would otherwise
    // paint over. The strip's corner radius is one less than the section's for the same reason: it
    // lies one pixel further in.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("jwtSectionStrip"));
    strip->setMinimumHeight(34);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 4, 8, 4);
    QFont titleFont = theme::interFont(11, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    row->addWidget(smallLabel(title, titleFont, accent, QStringLiteral("sectionTitle"), strip));
    row->addStretch(1);
    // The action is optional, as for a section with nothing to copy. The strip becomes its parent
    // and so deletes it with the section.
    if (action) {
        action->setParent(strip);
        row->addWidget(action);
    }
    column->addWidget(strip);
}

// Adds below whatever the column already holds and removes nothing, so it is meant to be called
// once per section.
void JwtSection::setContent(QWidget *content, bool scrolling)
{
    // The cast holds because the constructor installs a QVBoxLayout. Giving the section another
    // kind of layout would break this line.
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (!scrolling) {
        auto *padded = new QWidget(this);
        auto *box = new QVBoxLayout(padded);
        box->setContentsMargins(12, 10, 12, 10);
        box->addWidget(content);
        column->addWidget(padded);
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sectionScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which makes long keys and values wrap. With
    // the horizontal bar switched off there would be no way to reach text that ran past the edge.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the section's own background show through the scroll area, its viewport and the
    // content.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
}

// --- Key/value table ------------------------------------------------------------------------

JwtKeyValueTable::JwtKeyValueTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kvTable"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 8, 12, 8);
    m_column->setSpacing(10);
    // Pushes the rows to the top when there are few. setRows() relies on this stretch being the
    // last item in the column.
    m_column->addStretch(1);
}

void JwtKeyValueTable::setRows(const QList<jwt_view::Row> &rows)
{
    // The dialog redraws on every key or leeway change as well. When that yields the same rows,
    // the existing widgets stay and nothing is rebuilt.
    if (rows == m_rows)
        return;
    m_rows = rows;
    // Keep the trailing stretch, drop the old rows.
    while (m_column->count() > 1) {
        // Takes from the front, so the stretch is the one item left. Item and widget are deleted
        // separately, since the item does not own the widget.
        QLayoutItem *item = m_column->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Row i goes to index i, ahead of the stretch. Three rows land at 0, 1 and 2, and the stretch
    // moves to 3.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_column->insertWidget(int(i), makeRow(m_rows[i]));
}

// Lays out one claim: name and description on the left, value and optional date on the right. All
// widgets are children of the row, so setRows() removes a claim by deleting just that one widget.
QWidget *JwtKeyValueTable::makeRow(const jwt_view::Row &row)
{
    auto *rowWidget = new QWidget(this);
    rowWidget->setObjectName(QStringLiteral("kvRow"));
    auto *line = new QHBoxLayout(rowWidget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);

    auto *keyColumn = new QVBoxLayout;
    keyColumn->setSpacing(1);
    auto *key = new WrapAnywhereLabel(row.key, rowWidget);
    key->setObjectName(QStringLiteral("key"));
    key->setFont(theme::monoFont(12, QFont::DemiBold));
    key->setColor(theme::color::text);
    key->setFixedWidth(kKeyColumnWidth);
    keyColumn->addWidget(key);
    if (!row.description.isEmpty()) {
        keyColumn->addWidget(smallLabel(row.description, theme::interFont(10), theme::color::textFaint,
                                        QStringLiteral("description"), rowWidget));
    }
    // Keeps the name level with the first line of a value that wraps over several lines.
    keyColumn->addStretch(1);
    line->addLayout(keyColumn);

    auto *valueColumn = new QVBoxLayout;
    valueColumn->setSpacing(3);
    auto *value = new WrapAnywhereLabel(row.value, rowWidget);
    value->setObjectName(QStringLiteral("value"));
    value->setFont(theme::monoFont(12));
    value->setColor(valueColor(row.kind));
    valueColumn->addWidget(value);
    // Only rows that carry a date get this second line with icon, date and relative time.
    if (row.dateLine) {
        auto *dateRow = new QHBoxLayout;
        dateRow->setSpacing(4);
        auto *clock = new QLabel(rowWidget);
        clock->setObjectName(QStringLiteral("dateIcon"));
        clock->setFixedSize(12, 12);
        clock->setPixmap(
            icons::pixmap(QStringLiteral("access_time"), theme::color::textFaint, 12, devicePixelRatioF()));
        dateRow->addWidget(clock);
        QFont dateFont = theme::interFont(11);
        dateFont.setItalic(true);
        dateRow->addWidget(
            smallLabel(row.dateLine->date, dateFont, theme::color::textMuted, QStringLiteral("date"), rowWidget));
        // Only the bad tone is shown as an error; any other tone gets the success colour.
        const QColor tone = row.dateLine->tone == jwt_view::Tone::bad ? theme::color::error : theme::color::success;
        dateRow->addWidget(smallLabel(row.dateLine->relative, theme::interFont(11, QFont::DemiBold), tone,
                                      QStringLiteral("relative"), rowWidget));
        dateRow->addStretch(1);
        valueColumn->addLayout(dateRow);
    }
    line->addLayout(valueColumn, 1);
    return rowWidget;
}

// --- Signature ------------------------------------------------------------------------------

JwtSignatureText::JwtSignatureText(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("signatureText"));
    setFont(theme::monoFont(12));
    // Ignored makes the layout disregard the text's width, so a long signature cannot force the
    // dialog wider. The height is fixed to what sizeHint() returns.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void JwtSignatureText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // A new text can have a different number of lines, so the layout must ask for the size again;
    // update() then repaints even if the size stays the same.
    updateGeometry();
    update();
}

// Cuts after two lines: "a", "b" and "c" on separate lines give "a" and "b". An empty text still
// gives one empty line, so the height never falls to zero.
QStringList JwtSignatureText::shownLines() const
{
    return m_text.split(QLatin1Char('\n')).mid(0, kSignatureLines);
}

// Depends on the current width, so it is worked out at each call and not stored. A line exactly as
// wide as the widget still fits and does not count.
bool JwtSignatureText::isFaded() const
{
    const QFontMetrics metrics(font());
    for (const QString &line : shownLines()) {
        if (metrics.horizontalAdvance(line) > width())
            return true;
    }
    return false;
}

// The width is 0 because the size policy ignores it. The height follows the lines shown: two lines
// at a spacing of 17 give 34 pixels.
QSize JwtSignatureText::sizeHint() const
{
    return {0, int(shownLines().size()) * fontMetrics().lineSpacing()};
}

QSize JwtSignatureText::minimumSizeHint() const
{
    return sizeHint();
}

void JwtSignatureText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(theme::color::accentViolet);
    const QFontMetrics metrics(font());
    // drawText() places text by its baseline, so the first line starts one ascent below the top
    // edge and not at 0.
    int y = metrics.ascent();
    for (const QString &line : shownLines()) {
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
    // Drawn after the text, because the fade works by covering it. It spans the full height, so
    // one overlong line fades both.
    if (isFaded()) {
        QColor clear = theme::color::surface;
        clear.setAlpha(0);
        // Runs over the last 48 pixels, from 252 to 300 in a widget 300 wide. Both ends use the
        // section's background colour and only the opacity rises, so the text seems to dissolve
        // into the section.
        QLinearGradient fade(width() - kFadeWidth, 0, width(), 0);
        fade.setColorAt(0, clear);
        fade.setColorAt(1, theme::color::surface);
        painter.fillRect(QRect(width() - kFadeWidth, 0, kFadeWidth, height()), fade);
    }
}
