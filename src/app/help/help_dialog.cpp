/*
 * Builds the help window from the fixed lists in help_content.h: a title bar, a row of tabs and a
 * stack with one scrolling page per tab. Each page function fills a content widget that has no
 * parent and passes it to scrollPage, which hands it to a scroll area. The constructor links the
 * tab bar to the stack by index, so tabs and pages have to be added in the same order. Step cards,
 * tip rows and shortcut lines are ordinary Qt widgets with style sheets set once while building,
 * whereas NumberCircle and FeatureCard paint themselves and look up theme colours at each paint.
 */
#include "help/help_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include "help/help_content.h"
#include "icons.h"
#include "theme.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/overlay_dialog.h"

namespace {

constexpr QSize kMaxSize(720, 660);
// Width divided by height of a feature card: at 312 wide, 312 / 2.4 makes it 130 high.
constexpr qreal kFeatureRatio = 2.4;

QString text(const char *utf8)
{
    // The content lists hold plain `const char *` text, so the encoding is named here; a null
    // pointer gives a null string.
    return QString::fromUtf8(utf8);
}

// The colour goes in through the palette's WindowText role, which QLabel uses for its text, so
// these labels need no style sheet of their own.
QLabel *label(const QString &content, const QFont &font, const QColor &color, QWidget *parent, bool wrap = true)
{
    auto *l = new QLabel(content, parent);
    l->setFont(font);
    l->setWordWrap(wrap);
    // By default QLabel guesses the format and could take text that looks like HTML for markup.
    l->setTextFormat(Qt::PlainText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// An icon on a small rounded square of `tint`.
QLabel *iconChip(const QString &icon, const QColor &color, const QColor &tint, int box, int glyph, QWidget *parent)
{
    auto *chip = new QLabel(parent);
    // The style sheet below selects by this name, so the two have to change together.
    chip->setObjectName(QStringLiteral("iconChip"));
    chip->setFixedSize(box, box);
    chip->setAlignment(Qt::AlignCenter);
    // `parent` must not be null, as its pixel ratio decides how finely the icon is drawn. At a
    // ratio of 2 a 16 pixel glyph is rendered as 32 by 32 pixels and still takes up 16.
    chip->setPixmap(icons::pixmap(icon, color, glyph, parent->devicePixelRatioF()));
    chip->setStyleSheet(QStringLiteral("QLabel#iconChip { background: %1; border-radius: %2px; }")
                            .arg(theme::css(tint))
                            .arg(theme::radius::medium));
    return chip;
}

// Takes ownership of `content` through setWidget, which is why the pages create it without a
// parent.
QScrollArea *scrollPage(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    // The content follows the viewport's width, so wrapped text reflows. That matters because the
    // horizontal scroll bar is switched off and anything wider would be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// --- Getting started ------------------------------------------------------------------------

// The number in white on a filled circle of the step's accent colour.
class NumberCircle : public QWidget {
public:
    NumberCircle(int number, const QColor &fill, QWidget *parent) : QWidget(parent), m_number(number), m_fill(fill)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The circle fills the whole widget, so an outline would be cut off at the edges. The pen
        // is set again below, since the number is drawn with it.
        painter.setPen(Qt::NoPen);
        // Adapted at each paint instead of in the constructor, so a repaint after a scheme change
        // picks up the right fill.
        painter.setBrush(theme::adapt(m_fill));
        painter.drawEllipse(rect());
        painter.setPen(theme::color::onBrand);
        painter.setFont(theme::interFont(14, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    QColor m_fill;
};

// Lays out one step: the number at the left and, beside it, a column with the title row, the body
// and a tinted footnote strip. The caller supplies the number, as the step itself does not hold
// one.
QWidget *stepCard(int number, const help::Step &step, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("stepCard"));
    card->setStyleSheet(QStringLiteral("QFrame#stepCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                            .arg(theme::css(theme::color::surface), theme::css(theme::color::border))
                            .arg(theme::radius::large));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    // Top alignment keeps the number level with the title however many lines the body wraps to.
    row->addWidget(new NumberCircle(number, step.accent.strong, card), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // A 16 pixel icon in a 26 pixel square leaves 5 pixels on each side.
    titleRow->addWidget(iconChip(text(step.icon), step.accent.strong, step.accent.tint, 26, 16, card));
    titleRow->addWidget(label(text(step.title), theme::interFont(15, QFont::Bold), theme::color::textStrong, card), 1);
    column->addLayout(titleRow);
    column->addWidget(label(text(step.body), theme::interFont(13), theme::color::text, card));

    auto *note = new QFrame(card);
    note->setObjectName(QStringLiteral("footnote"));
    note->setStyleSheet(QStringLiteral("QFrame#footnote { background: %1; border-radius: %2px; }")
                            .arg(theme::css(step.accent.tint))
                            .arg(theme::radius::medium));
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(10, 8, 10, 8);
    noteRow->setSpacing(8);
    auto *bulb = new QLabel(note);
    // A pixmap from icons::pixmap is remembered by its cache key, so a label showing it gets it
    // redrawn when the colour scheme changes.
    bulb->setPixmap(
        icons::pixmap(QStringLiteral("lightbulb_outline"), step.accent.strong, 16, card->devicePixelRatioF()));
    noteRow->addWidget(bulb, 0, Qt::AlignTop);
    noteRow->addWidget(label(text(step.footnote), theme::interFont(12, QFont::Medium), step.accent.strong, note), 1);
    column->addWidget(note);
    row->addLayout(column, 1);
    return card;
}

QWidget *gettingStartedPage(QWidget *parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    // Steps are numbered from 1 in list order, so reordering the list renumbers the cards.
    int number = 1;
    for (const help::Step &step : help::steps())
        column->addWidget(stepCard(number++, step, content));
    // Takes up spare height, so that the cards stay at the top instead of spreading over a tall
    // page.
    column->addStretch(1);
    return scrollPage(content, parent);
}

// --- Features -------------------------------------------------------------------------------

// A card of fixed proportions (width 2.4 times its height); a body that does not fit fades out.
class FeatureCard : public QWidget {
public:
    FeatureCard(const help::Feature &feature, QWidget *parent) : QWidget(parent), m_feature(feature)
    {
        setObjectName(QStringLiteral("featureCard"));
        // The title and body are painted, not held in child labels, so assistive tools can read
        // them only through these two properties.
        setAccessibleName(text(feature.title));
        setAccessibleDescription(text(feature.body));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Tells the grid layout to ask heightForWidth for the row height once the column width is
        // known.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumWidth(120);
    }

    bool hasHeightForWidth() const override
    {
        return true;
    }
    int heightForWidth(int width) const override
    {
        // The ratio is a qreal, so this is no integer division: a width of 300 gives 125.
        return qRound(width / kFeatureRatio);
    }
    QSize sizeHint() const override
    {
        return {312, heightForWidth(312)};
    }

    // The body's height at the card's width, and the room it has (tests check the fade).
    [[nodiscard]] bool bodyOverflows() const
    {
        // A body exactly as high as its room still counts as fitting. paintEvent uses the same
        // test to decide on the fade.
        return bodyHeight() > bodyRect().height();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A one pixel line is centred on its path, so moving the path in by half a pixel puts the
        // line on whole pixels and keeps it inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(box, theme::radius::large, theme::radius::large);
        painter.fillPath(outline, theme::color::surface);
        painter.setPen(theme::color::border);
        painter.drawPath(outline);

        const QRectF chip(kPad, kPad, kChip, kChip);
        QPainterPath chipPath;
        chipPath.addRoundedRect(chip, theme::radius::medium, theme::radius::medium);
        painter.fillPath(chipPath, theme::adapt(m_feature.accent.tint, true));
        // The accent is passed as it is because icons::paint adapts colours itself, unlike the
        // fill of the chip above. The inset of 8 leaves 36 - 16 = 20 pixels for the icon.
        icons::paint(painter, chip.adjusted(8, 8, -8, -8), text(m_feature.icon), m_feature.accent.strong);

        const QFont titleFont = theme::interFont(14, QFont::Bold);
        painter.setFont(titleFont);
        painter.setPen(theme::color::textStrong);
        // Text starts at 14 + 36 + 12 = 62. bodyRect repeats this sum, so title and body line up
        // only while both agree.
        const int textX = kPad + kChip + 12;
        const QRect titleRect(textX, kPad, width() - textX - kPad, QFontMetrics(titleFont).height());
        // The title stays on one line; one that is too wide ends in an ellipsis.
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(titleFont).elidedText(text(m_feature.title), Qt::ElideRight, titleRect.width()));

        const QRect body = bodyRect();
        painter.save();
        // drawText does not cut wrapped text at the bottom of its rectangle, so the clip does.
        // save and restore confine the clip to the body.
        painter.setClipRect(body);
        painter.setFont(bodyFont());
        painter.setPen(theme::color::textMuted);
        painter.drawText(body, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text(m_feature.body));
        painter.restore();
        if (bodyOverflows()) {
            constexpr int fade = 18;
            // The strip covers the last 19 pixel rows of the body. With body.bottom() at 119 it
            // fills rows 101 to 119 and the gradient runs from 101 to 120, reaching the full
            // surface colour at the lower edge.
            QLinearGradient gradient(0, body.bottom() - fade, 0, body.bottom() + 1);
            QColor clear = theme::color::surface;
            // Surface colour at zero opacity, so only the opacity changes along the gradient and
            // the text seems to sink into the card.
            clear.setAlpha(0);
            gradient.setColorAt(0, clear);
            gradient.setColorAt(1, theme::color::surface);
            painter.fillRect(QRect(body.left(), body.bottom() - fade, body.width(), fade + 1), gradient);
        }
    }

private:
    static constexpr int kPad = 14;
    static constexpr int kChip = 36;

    static QFont bodyFont()
    {
        // Shared by painting and measuring; if the two used different fonts, bodyOverflows would
        // no longer match what is drawn.
        return theme::interFont(12);
    }

    // The room below the title, worked out from the current size. With a title 17 pixels high, the
    // body starts at 14 + 17 + 4 = 35, and a card 130 high leaves 130 - 35 - 10 = 85. The title
    // font must equal the one in paintEvent. On a very small card the size stops at 0 instead of
    // going negative.
    QRect bodyRect() const
    {
        const int textX = kPad + kChip + 12;
        const int top = kPad + QFontMetrics(theme::interFont(14, QFont::Bold)).height() + 4;
        return {textX, top, qMax(0, width() - textX - kPad), qMax(0, height() - top - 10)};
    }

    // Measures the wrapped body at the width it is painted with. The rectangle's height of 100000
    // is just a generous bound, so the result is the height the text wants and not the height it
    // has.
    int bodyHeight() const
    {
        return QFontMetrics(bodyFont())
            .boundingRect(QRect(0, 0, bodyRect().width(), 100000), Qt::TextWordWrap, text(m_feature.body))
            .height();
    }

    // The struct is copied but its strings are pointers, so the text they point to has to outlive
    // the card.
    help::Feature m_feature;
};

QWidget *featuresPage(QWidget *parent)
{
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(12);
    int index = 0;
    for (const help::Feature &feature : help::features()) {
        // Fills two columns row by row: index 3 goes to row 1, column 1.
        grid->addWidget(new FeatureCard(feature, content), index / 2, index % 2);
        ++index;
    }
    // Puts the stretch on a row below the last card, so spare height gathers there. After five
    // cards index is 5, the cards use rows 0 to 2 and row 3 stretches.
    grid->setRowStretch(index / 2 + 1, 1);
    return scrollPage(content, parent);
}

// --- Tips and shortcuts ---------------------------------------------------------------------

QWidget *tipRow(const help::TipRow &row, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(10);

    auto *paragraph = new QLabel(line);
    paragraph->setObjectName(QStringLiteral("tipText"));
    paragraph->setWordWrap(true);
    paragraph->setTextFormat(Qt::RichText);
    paragraph->setFont(theme::interFont(13));
    // Title and text share one label so that they wrap as a single paragraph. Both are escaped
    // because the label reads HTML, and the strings go into one arg() call so that a percent sign
    // with a digit in the content is not taken for a placeholder.
    paragraph->setText(QStringLiteral("<span style=\"font-weight:600; color:%1\">%2 — </span>"
                                      "<span style=\"color:%3\">%4</span>")
                           .arg(theme::color::text.name(), text(row.title).toHtmlEscaped(),
                                theme::color::textMuted.name(), text(row.text).toHtmlEscaped()));

    // The dot sits level with the middle of the paragraph's first line.
    auto *dot = new QLabel(line);
    dot->setObjectName(QStringLiteral("tipDot"));
    // With the radius of 3 in the style sheet, a 6 pixel square becomes a circle.
    dot->setFixedSize(6, 6);
    dot->setStyleSheet(QStringLiteral("QLabel#tipDot { background: %1; border-radius: 3px; }")
                           .arg(theme::css(theme::color::textFaint)));
    auto *dotColumn = new QVBoxLayout;
    dotColumn->setSpacing(0);
    dotColumn->addSpacing((QFontMetrics(paragraph->font()).height() - dot->height()) / 2 + 1);
    dotColumn->addWidget(dot);
    dotColumn->addStretch(1);
    layout->addLayout(dotColumn);
    layout->addWidget(paragraph, 1);
    return line;
}

QWidget *sectionHeader(const QString &icon, const QColor &color, const QString &title, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *glyph = new QLabel(header);
    glyph->setPixmap(icons::pixmap(icon, color, 20, parent->devicePixelRatioF()));
    row->addWidget(glyph);
    row->addWidget(label(title, theme::interFont(15, QFont::Bold), theme::color::textStrong, header), 1);
    return header;
}

QWidget *shortcutsBox(QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("shortcutsBox"));
    box->setStyleSheet(
        QStringLiteral("QFrame#shortcutsBox { border: 1px solid %1; border-radius: %2px; background: %3; }")
            .arg(theme::css(theme::color::border))
            .arg(theme::radius::medium + 2)
            .arg(theme::css(theme::color::surface)));
    auto *column = new QVBoxLayout(box);
    // Leaves the one pixel border free, as the lines inside paint their own background. Their
    // corner radius is one less than the box's, so that the two curves follow each other.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    const auto shortcuts = help::shortcuts();
    // For an empty list this is -1 and the loop does not run.
    const int last = int(shortcuts.size()) - 1;
    int index = 0;
    for (const help::Shortcut &shortcut : shortcuts) {
        auto *line = new QFrame(box);
        line->setObjectName(QStringLiteral("shortcutLine"));
        const int r = theme::radius::medium + 1;
        // Rows alternate between two backgrounds, beginning with the muted one. The first row
        // rounds its top corners and the last its bottom corners; a single row is both and rounds
        // all four.
        line->setStyleSheet(QStringLiteral("QFrame#shortcutLine { background: %1; border: none;"
                                           " border-top-left-radius: %2px; border-top-right-radius: %2px;"
                                           " border-bottom-left-radius: %3px; border-bottom-right-radius: %3px; }")
                                .arg(theme::css(index % 2 == 0 ? theme::color::surfaceMuted : theme::color::surface))
                                .arg(index == 0 ? r : 0)
                                .arg(index == last ? r : 0));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        auto *key = new QLabel(text(shortcut.key), line);
        key->setObjectName(QStringLiteral("keyChip"));
        key->setFont(theme::monoFont(12, QFont::Medium));
        key->setStyleSheet(
            QStringLiteral("QLabel#keyChip { color: %1; background: %2; border-radius: 4px; padding: 2px 8px; }")
                .arg(theme::css(theme::color::onBrand), theme::css(theme::color::textStrong)));
        row->addWidget(key);
        row->addWidget(label(text(shortcut.description), theme::interFont(13), theme::color::text, line), 1);
        column->addWidget(line);
        ++index;
    }
    return box;
}

QWidget *tipsPage(QWidget *parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    for (const help::TipSection &section : help::tipSections()) {
        column->addWidget(sectionHeader(text(section.icon), section.iconColor, text(section.title), content));
        for (const help::TipRow &row : section.rows)
            column->addWidget(tipRow(row, content));
        // Comes on top of the column's own spacing of 10, to set one section apart from the next.
        column->addSpacing(12);
    }
    // The shortcuts come from their own list and not from the tip sections, so their heading is
    // written here.
    column->addWidget(sectionHeader(QStringLiteral("keyboard"), theme::accent::blue.strong,
                                    QStringLiteral("Keyboard Shortcuts"), content));
    column->addWidget(shortcutsBox(content));
    column->addStretch(1);
    return scrollPage(content, parent);
}

} // namespace

HelpDialog::HelpDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HelpDialog"));
    setFont(theme::interFont(14));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DialogTitleBar(QStringLiteral("menu_book"), theme::accent::green.strong,
                                         theme::accent::green.tint, QStringLiteral("Quorvel Help"), this));

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setDocumentMode(true);
    m_tabs->setFont(theme::interFont(14));
    // Tabs that are not selected carry a transparent line as thick as the selected one's, so that
    // selecting a tab does not move its text up or down.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar { border-bottom: 1px solid %1; }"
                                         "QTabBar::tab { color: %2; background: transparent; border: none;"
                                         " border-bottom: 2px solid transparent; padding: 12px 16px; }"
                                         "QTabBar::tab:selected { color: %3; font-weight: 600;"
                                         " border-bottom: 2px solid %3; }"
                                         "QTabBar::tab:hover:!selected { color: %4; }")
                              .arg(theme::css(theme::color::border), theme::css(theme::color::textMuted),
                                   theme::css(theme::color::primary), theme::css(theme::color::text)));
    m_tabs->addTab(QStringLiteral("Getting Started"));
    m_tabs->addTab(QStringLiteral("Features"));
    // "&&" shows one "&": a single one would mark a mnemonic.
    m_tabs->addTab(QStringLiteral("Tips && Shortcuts"));
    column->addWidget(m_tabs);

    m_pages = new QStackedWidget(this);
    // Same order as the tabs above, since the tab index is used directly as the page index.
    m_pages->addWidget(gettingStartedPage(m_pages));
    m_pages->addWidget(featuresPage(m_pages));
    m_pages->addWidget(tipsPage(m_pages));
    column->addWidget(m_pages, 1);
    // Both sides already stand at index 0, because a tab bar and a stack each select the first
    // entry added, so no initial call is needed.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

QWidget *HelpDialog::currentPage() const
{
    // This is the page's scroll area; the cards and rows sit in the widget inside it.
    return m_pages->currentWidget();
}

// The dialog is created without a parent and handed to the overlay along with the size limit. The
// returned pointer refers to that same dialog.
HelpDialog *HelpDialog::open(QWidget *anchor)
{
    auto *dialog = new HelpDialog;
    OverlayDialog::open(anchor, dialog, OverlayOptions{kMaxSize, true, true});
    return dialog;
}
