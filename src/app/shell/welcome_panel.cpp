/*
 * Builds the whole greeting once, in the constructor: a scroll area holds one body widget, whose
 * column stacks the icon, the heading, the subtitle, the cards and the button. The cards come from
 * a constant table, one featureCard() for each row. Nothing is updated afterwards; the one way out
 * is the button's click, which asks the AppState to show a new entry.
 */
#include "shell/welcome_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app_state.h"
#include "assets.h"
#include "icons.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/flow_layout.h"

namespace {

constexpr int kCardWidth = 160;

struct Feature {
    const char *icon;
    const char *title;
    const char *description;
};

// The line breaks in the descriptions are placed by hand, as the labels do not wrap words. Each
// line has to fit what the card's side margins leave: at most 160 - 2 * 8 = 144 pixels.
constexpr Feature kFeatures[] = {
    {"format_paint", "Pretty Print", "Syntax-highlighted JSON\nwith color-coded tokens"},
    {"check_circle_outline", "Validate", "Pinpoint errors with\nline and column info"},
    {"transform", "Convert", "Export as YAML, XML,\nor TOML instantly"},
    {"folder_open", "Save & Recall", "Name and store JSON\nfor future reference"},
};

// Changes one role in a copy of the label's palette and sets the copy back, so the other colours
// stay as they were.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

QWidget *featureCard(const Feature &feature, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("featureCard"));
    card->setFixedWidth(kCardWidth);
    // The rule names the card by its object name because QLabel is a QFrame too: a plain "QFrame"
    // rule would also draw the border and background around each label inside the card.
    card->setStyleSheet(QStringLiteral("QFrame#featureCard { background: %1; border: 1px solid %2;"
                                       " border-radius: %3px; }")
                            .arg(theme::css(theme::color::surface), theme::css(theme::color::border))
                            .arg(theme::radius::large));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(8, 16, 8, 16);
    column->setSpacing(8);

    auto *icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("featureIcon"));
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    // Drawn for the screen's pixel ratio, so that the 24 pixel icon stays sharp on a scaled
    // display.
    icon->setPixmap(
        icons::pixmap(QString::fromLatin1(feature.icon), theme::color::primary, 24, card->devicePixelRatioF()));
    icon->setStyleSheet(QStringLiteral("QLabel#featureIcon { background: %1; border-radius: %2px; }")
                            .arg(theme::css(theme::color::primaryTint))
                            .arg(theme::radius::large - 2));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    auto *title = new QLabel(QString::fromUtf8(feature.title), card);
    title->setFont(theme::uiFont(14, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    setTextColor(title, theme::color::textStrong);
    column->addWidget(title);

    auto *description = new QLabel(QString::fromUtf8(feature.description), card);
    description->setFont(theme::uiFont(11));
    description->setAlignment(Qt::AlignCenter);
    setTextColor(description, theme::color::textMuted);
    column->addWidget(description);
    return card;
}

} // namespace

WelcomePanel::WelcomePanel(const AppContext &app, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WelcomePanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // A short window scrolls instead of squeezing the cards.
    auto *scroll = new QScrollArea(this);
    // The body follows the width of the viewport, which is what makes the cards wrap in a narrow
    // pane. At a width of its own it could be cut off at the side, with no horizontal bar to reach
    // the rest.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("welcomeBody"));
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    // Together with the stretch at the end of the column this centres the content in a tall pane;
    // in a short one both shrink to nothing.
    column->addStretch(1);

    auto *circle = new QLabel(body);
    circle->setObjectName(QStringLiteral("appIcon"));
    circle->setFixedSize(96, 96);
    circle->setAlignment(Qt::AlignCenter);
    // The radius is half of the fixed size of 96, which makes the square a circle; the two numbers
    // must change together.
    circle->setStyleSheet(QStringLiteral("QLabel#appIcon { background: %1; border-radius: 48px; }")
                              .arg(theme::css(theme::color::primaryTint)));
    const QPixmap appIcon = assets::image(QStringLiteral("Quorvel.png"));
    if (!appIcon.isNull()) {
        // Scaled to physical pixels and then marked with the ratio: at a ratio of 2 the image is
        // 112 pixels wide and still shown at 56. Without the mark it would be drawn at 112 and
        // overflow the circle of 96.
        QPixmap scaled =
            appIcon.scaled(QSize(56, 56) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatioF());
        circle->setPixmap(scaled);
    } else {
        // Records that the icon font's glyph stands in for the image, which cannot be told from
        // the pixmap itself.
        circle->setProperty("fallbackIcon", QStringLiteral("data_object"));
        circle->setPixmap(icons::pixmap(QStringLiteral("data_object"), theme::color::primary, 48, devicePixelRatioF()));
    }
    column->addWidget(circle, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    auto *heading = new QLabel(QStringLiteral("Welcome to Quorvel"), body);
    heading->setFont(theme::uiFont(26, QFont::Bold));
    heading->setAlignment(Qt::AlignCenter);
    setTextColor(heading, theme::color::textStrong);
    column->addWidget(heading);
    column->addSpacing(8);

    auto *subtitle = new QLabel(QStringLiteral("Format • Validate • Convert JSON to YAML, XML, TOML"), body);
    subtitle->setFont(theme::uiFont(15));
    subtitle->setAlignment(Qt::AlignCenter);
    setTextColor(subtitle, theme::color::textMuted);
    column->addWidget(subtitle);
    column->addSpacing(32);

    // Created without a parent; addLayout() below makes it part of the column, so `m_grid` does
    // not own it.
    m_grid = new FlowLayout(nullptr, 16);
    for (const Feature &feature : kFeatures)
        m_grid->addWidget(featureCard(feature, body));
    column->addLayout(m_grid);
    column->addSpacing(32);

    QPushButton *newJson =
        makeFilledButton(QStringLiteral("add"), QStringLiteral("New JSON"), theme::color::primary, body);
    newJson->setObjectName(QStringLiteral("newJsonButton"));
    newJson->setMinimumHeight(44);
    // Appended to the button's own style sheet, since setting the padding alone would discard what
    // makeFilledButton() put there.
    newJson->setStyleSheet(newJson->styleSheet() + QStringLiteral("QPushButton { padding: 10px 24px; }"));
    // The click handler keeps only this pointer, not the reference to `app`, so the state has to
    // outlive the panel.
    AppState *state = &app.state;
    connect(newJson, &QPushButton::clicked, this, [state] { state->showNew(); });
    column->addWidget(newJson, 0, Qt::AlignHCenter);
    column->addStretch(1);
}
