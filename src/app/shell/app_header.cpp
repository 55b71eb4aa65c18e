/*
 * Builds and paints the bar across the top of the window: pictures and titles at the left,
 * preference controls and buttons at the right. The helpers make widgets coloured to stand on the
 * painted gradient, and the constructor sets them in one row and connects the buttons. Three of
 * them open dialogs with the header as anchor, while New only tells the shared AppState, from
 * which the right pane picks its panel.
 */
#include "shell/app_header.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app_state.h"
#include "assets.h"
#include "help/help_dialog.h"
#include "help/support_dialog.h"
#include "icons.h"
#include "jwt/jwt_decoder_dialog.h"
#include "settings/settings.h"
#include "shell/header_preferences.h"
#include "theme.h"

namespace {

// In logical pixels; the pixmaps are made for the screen's device pixel ratio.
constexpr int kImageSize = 36;

// The image asset scaled to the header, or the fall-back icon in white.
QLabel *imageOrIcon(const QString &asset, const QString &fallback, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(kImageSize, kImageSize);
    label->setAlignment(Qt::AlignCenter);
    const qreal ratio = parent->devicePixelRatioF();
    const QPixmap image = assets::image(asset);
    if (!image.isNull()) {
        // Scaled in device pixels to stay sharp: at a ratio of 2 the bound is 72 pixels, and
        // setting the ratio on the result brings it back to 36 logical ones. Without that it would
        // be drawn at twice the size. An image that is not square keeps its proportions and is
        // centred by the label.
        QPixmap scaled =
            image.scaled(QSize(kImageSize, kImageSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        label->setPixmap(scaled);
    } else {
        // Set only on this path, so code that holds the label can tell the fall-back icon from the
        // image.
        label->setProperty("fallbackIcon", fallback);
        label->setPixmap(icons::pixmap(fallback, theme::color::onBrand, 28, ratio));
    }
    return label;
}

QLabel *whiteLabel(const QString &text, const QFont &font, qreal opacity, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // The opacity is set on a copy, which leaves the theme's own colour as it is.
    QColor ink = theme::color::onBrand;
    ink.setAlphaF(opacity);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ink);
    label->setPalette(p);
    return label;
}

QString headerButtonStyle()
{
    QColor hover = theme::color::onBrand;
    // 36 of 255 is about 14 % opaque, so the gradient still shows through a button under the
    // pointer.
    hover.setAlpha(36);
    // The zero width of the menu indicator removes the arrow that a button with a menu would
    // otherwise show beside its text.
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                          " border-radius: %2px; padding: 8px 12px; font-weight: 500; }"
                          "QPushButton:hover { background: %3; }"
                          "QPushButton::menu-indicator { width: 0; }")
        .arg(theme::css(theme::color::onBrand))
        .arg(theme::radius::medium)
        .arg(theme::css(hover));
}

// The label is also the object name, so a change of wording also changes the name by which the
// button can be looked up.
QPushButton *headerButton(const QString &icon, const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(icons::icon(icon, theme::color::onBrand));
    button->setIconSize(QSize(18, 18));
    button->setStyleSheet(headerButtonStyle());
    return button;
}

} // namespace

AppHeader::AppHeader(const AppContext &app, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("AppHeader"));
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);

    QLabel *logo = imageOrIcon(QStringLiteral("mwlogo.png"), QStringLiteral("home"), this);
    logo->setObjectName(QStringLiteral("makerLogo"));
    logo->setToolTip(QStringLiteral("Maplewick"));
    row->addWidget(logo);

    QLabel *appIcon = imageOrIcon(QStringLiteral("Quorvel.png"), QStringLiteral("data_object"), this);
    appIcon->setObjectName(QStringLiteral("appIcon"));
    row->addWidget(appIcon);

    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    // This stretch and its equal below the titles share the spare height, which keeps the two
    // lines together and centred.
    names->addStretch(1);
    names->addWidget(whiteLabel(QStringLiteral("Quorvel"), theme::uiFont(18, QFont::Bold), 1.0, this));
    names->addWidget(whiteLabel(QStringLiteral("Format • Validate • Convert"), theme::uiFont(12), 0.8, this));
    names->addStretch(1);
    row->addLayout(names);
    // Takes the spare width of the row, so the controls added after it sit at the right edge.
    row->addStretch(1);

    // Both preference controls get the program's one Settings object, the same whose changed()
    // signal other parts follow.
    row->addWidget(makeThemeChoice(appSettings(), this));
    QPushButton *view = makeViewMenuButton(appSettings(), this);
    // This button is not made by headerButton(), so it is given the shared style here to match its
    // neighbours.
    view->setStyleSheet(headerButtonStyle());
    row->addWidget(view);
    QPushButton *help = headerButton(QStringLiteral("menu_book"), QStringLiteral("Help"), this);
    QPushButton *jwt = headerButton(QStringLiteral("token"), QStringLiteral("JWT"), this);
    QPushButton *support = headerButton(QStringLiteral("favorite"), QStringLiteral("Support Us"), this);
    row->addWidget(help);
    row->addWidget(jwt);
    row->addWidget(support);
    row->addSpacing(4);

    // Made by hand because it has a filled background and wider padding, where headerButton()
    // gives a transparent one.
    auto *add = new QPushButton(QStringLiteral("New"), this);
    add->setObjectName(QStringLiteral("New"));
    add->setCursor(Qt::PointingHandCursor);
    add->setIcon(icons::icon(QStringLiteral("add"), theme::color::primaryDeep));
    add->setIconSize(QSize(18, 18));
    // The arg() with two texts fills %1 and %2 together, and each later call fills the lowest
    // marker left, so the calls must keep the order of the numbers.
    add->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                      " border-radius: %3px; padding: 8px 16px; font-weight: 600; }"
                                      "QPushButton:hover { background: %4; }")
                           .arg(theme::css(theme::color::primaryDeep), theme::css(theme::color::surface))
                           .arg(theme::radius::medium)
                           .arg(theme::css(theme::color::primaryTint)));
    row->addWidget(add);

    // With `this` as the context object, the connections end with the header, so no lambda runs on
    // one already destroyed.
    connect(help, &QPushButton::clicked, this, [this] { HelpDialog::open(this); });
    connect(jwt, &QPushButton::clicked, this, [this] { JwtDecoderDialog::open(this); });
    connect(support, &QPushButton::clicked, this, [this] { SupportDialog::open(m_app, this); });
    connect(add, &QPushButton::clicked, this, [this] { m_app.state.showNew(); });
}

// Both ends of the gradient are at the same height, so the colour changes only from left to right
// and spans the bar at any window width. The colours are read at each paint, so a repaint uses the
// values they hold then.
void AppHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, theme::color::headerStart);
    gradient.setColorAt(1, theme::color::headerEnd);
    painter.fillRect(rect(), gradient);
}
