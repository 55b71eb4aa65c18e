/*
 * Shows how to donate: a short introduction, a PayPal card with copyable rows and a button, and a
 * UPI card with a QR code, all in a scroll area below the title bar. sectionCard builds each frame
 * and hands back the layout that the constructor fills. InfoRow copies its value to the clipboard
 * by itself, while the link and the button both go through one function that asks PlatformServices
 * to open the address. Address and link come from build-time settings, and the opened URL is
 * derived from the displayed link.
 */
#include "help/support_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "assets.h"
#include "icons.h"
#include "platform/platform_services.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/elided_label.h"
#include "widgets/overlay_dialog.h"

namespace {

constexpr QSize kMaxSize(460, 660);
// Side of the QR area in logical pixels, used both for the label and for scaling the image.
constexpr int kQrSize = 260;

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    // QLabel draws its text in the WindowText role, so this recolours a label without giving it a
    // style sheet.
    p.setColor(QPalette::WindowText, color);
    widget->setPalette(p);
}

// A value that runs an action when clicked (the donation link).
class LinkValue : public ElidedLabel {
public:
    // `open` has to hold a function, because the click handler calls it without a check and an
    // empty std::function throws. InfoRow creates a LinkValue only when it was given one.
    LinkValue(const QString &text, std::function<void()> open, QWidget *parent)
        : ElidedLabel(text, parent), m_open(std::move(open))
    {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, and only inside the widget, so a user can still back out by dragging
        // away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
    }

private:
    std::function<void()> m_open;
};

// A label, its value on one line, and a copy control that confirms with a green check.
class InfoRow : public QFrame {
public:
    // An empty `open` makes a plain value, any other a clickable link. The full value is kept in
    // m_value, since the text on show may be shortened to fit.
    InfoRow(const QString &labelText, const QString &value, std::function<void()> open, QWidget *parent)
        : QFrame(parent), m_value(value)
    {
        setObjectName(QStringLiteral("infoRow"));
        setAccessibleName(labelText);
        setStyleSheet(QStringLiteral("QFrame#infoRow { background: %1; border: 1px solid %2; border-radius: %3px; }")
                          .arg(theme::css(theme::color::surfaceMuted), theme::css(theme::color::border))
                          .arg(theme::radius::medium));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 6, 6);
        row->setSpacing(8);
        auto *label = new QLabel(labelText, this);
        label->setFont(theme::interFont(12, QFont::DemiBold));
        // A fixed width makes the values of rows placed below one another start at the same
        // position.
        label->setFixedWidth(44);
        setTextColor(label, theme::color::textMuted);
        row->addWidget(label);

        ElidedLabel *shown = open ? new LinkValue(value, std::move(open), this) : new ElidedLabel(value, this);
        shown->setObjectName(QStringLiteral("infoValue"));
        QFont mono = theme::monoFont(13);
        // setFont replaces the whole font, so the underline set by LinkValue has to be carried
        // over or the link would lose it.
        mono.setUnderline(shown->font().underline());
        shown->setFont(mono);
        // Asks the widget's type because `open` was moved from above and can no longer tell
        // whether this is a link.
        shown->setColor(dynamic_cast<LinkValue *>(shown) ? theme::color::primary : theme::color::textStrong);
        row->addWidget(shown, 1);

        m_copy = new QToolButton(this);
        m_copy->setObjectName(QStringLiteral("copyButton"));
        m_copy->setCursor(Qt::PointingHandCursor);
        m_copy->setAutoRaise(true);
        m_copy->setIconSize(QSize(16, 16));
        m_copy->setStyleSheet(theme::iconButtonStyle());
        row->addWidget(m_copy);
        connect(m_copy, &QToolButton::clicked, this, [this] { copy(); });
        // Gives the button its first icon and tooltip, so it must come after m_copy has been
        // created.
        setCopied(false);
    }

private:
    // Puts the full value on the clipboard, shows the check mark and lets a timer bring the copy
    // icon back after kCopiedMs.
    void copy()
    {
        QApplication::clipboard()->setText(m_value);
        setCopied(true);
        // Each click starts its own wait; the first to end shows the resting look again. The
        // timer belongs to the row, so it dies with the dialog.
        QTimer::singleShot(SupportDialog::kCopiedMs, this, [this] { setCopied(false); });
    }

    void setCopied(bool copied)
    {
        m_copy->setIcon(copied ? icons::icon(QStringLiteral("check"), theme::color::confirmed)
                               : icons::icon(QStringLiteral("content_copy"), theme::color::textMuted));
        m_copy->setToolTip(copied ? QStringLiteral("Copied!") : QStringLiteral("Copy"));
        // Keeps the state as a dynamic property, so it can be read from outside without comparing
        // icons.
        m_copy->setProperty("copied", copied);
    }

    QString m_value;
    QToolButton *m_copy = nullptr;
};

// A card with a header row (icon on a tinted square, bold title) above its content.
QFrame *sectionCard(const QString &icon, const QColor &color, const QString &title, QWidget *parent,
                    QVBoxLayout **content)
{
    // On return `*content` is the card's own layout with the header already in it, so whatever the
    // caller adds appears below the title. `content` must not be null, as it is written without a
    // check.
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("sectionCard"));
    card->setAccessibleName(title);
    card->setStyleSheet(
        QStringLiteral("QFrame#sectionCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(theme::css(theme::color::surface), theme::css(theme::color::border))
            .arg(theme::radius::large));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *chip = new QLabel(card);
    chip->setObjectName(QStringLiteral("sectionIcon"));
    chip->setFixedSize(32, 32);
    chip->setAlignment(Qt::AlignCenter);
    chip->setPixmap(icons::pixmap(icon, color, 18, card->devicePixelRatioF()));
    QColor tint = color;
    // 26 of 255 is about a tenth, which turns the icon's own colour into a pale background.
    tint.setAlpha(26);
    chip->setStyleSheet(QStringLiteral("QLabel#sectionIcon { background: %1; border-radius: %2px; }")
                            .arg(theme::css(tint))
                            .arg(theme::radius::medium));
    header->addWidget(chip);
    auto *heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    heading->setFont(theme::interFont(15, QFont::Bold));
    setTextColor(heading, theme::color::textStrong);
    header->addWidget(heading, 1);
    column->addLayout(header);
    *content = column;
    return card;
}

QWidget *qrCode(QWidget *parent)
{
    auto *image = new QLabel(parent);
    image->setObjectName(QStringLiteral("upiQr"));
    image->setFixedSize(kQrSize, kQrSize);
    image->setAlignment(Qt::AlignCenter);
    // A picture that cannot be loaded gives a null pixmap, and the label then shows a short
    // message in the same fixed space.
    const QPixmap qr = assets::image(QStringLiteral("upi.jpg"));
    if (!qr.isNull()) {
        const qreal ratio = parent->devicePixelRatioF();
        // Scaled to physical pixels so the code stays sharp: at a ratio of 2 it becomes 520 wide,
        // and setting the ratio afterwards makes it take up 260 again. An image that is not square
        // keeps its proportions and is centred by the label.
        QPixmap fitted = qr.scaled(QSize(kQrSize, kQrSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        fitted.setDevicePixelRatio(ratio);
        image->setPixmap(fitted);
        return image;
    }
    image->setText(QStringLiteral("UPI QR\nnot found"));
    image->setFont(theme::interFont(13));
    image->setStyleSheet(QStringLiteral("QLabel#upiQr { background: %1; color: %2; border-radius: %3px; }")
                             .arg(theme::css(theme::color::surfaceSunken), theme::css(theme::color::textMuted))
                             .arg(theme::radius::medium));
    return image;
}

} // namespace

QString SupportDialog::contactEmail()
{
    // QStringLiteral joins a prefix to its argument, so the setting has to be defined as a quoted
    // string literal.
    return QStringLiteral(QUORVEL_SUPPORT_EMAIL);
}

QString SupportDialog::donationLink()
{
    // The setting may be given with or without its scheme; the dialog shows host and path.
    QString link = QStringLiteral(QUORVEL_DONATION_URL);
    const qsizetype scheme = link.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        link = link.mid(scheme + 3);
    return link;
}

QUrl SupportDialog::donationUrl()
{
    // Because the link has already lost its scheme, the result is HTTPS even if the setting names
    // another one.
    return QUrl(QStringLiteral("https://") + donationLink());
}

// Only a reference to `platform` is stored, so it has to outlive the dialog.
SupportDialog::SupportDialog(PlatformServices &platform, QWidget *parent) : QWidget(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("SupportDialog"));
    setFont(theme::interFont(14));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new DialogTitleBar(QStringLiteral("favorite"), theme::color::heart, theme::accent::pink.tint,
                                        QStringLiteral("Support Quorvel"), this));

    // Has no parent yet; the scroll area takes it over at the end of the constructor.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *intro = new QLabel(
        QStringLiteral("Quorvel is free to use.\nIf it saves you time, consider buying us a coffee ☕"), body);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setAlignment(Qt::AlignCenter);
    intro->setWordWrap(true);
    intro->setFont(theme::interFont(14));
    intro->setStyleSheet(
        QStringLiteral("QLabel#intro { background: %1; color: %2; border-radius: %3px; padding: 14px; }")
            .arg(theme::css(theme::accent::pink.tint), theme::css(theme::color::text))
            .arg(theme::radius::large));
    column->addWidget(intro);

    // Shared by the link and the button so that both open the same address. It captures `this`,
    // which is fine for widgets that live inside the dialog.
    const auto openDonationPage = [this] { m_platform.openUrl(donationUrl()); };

    // Set by sectionCard through its last argument, so it can be used only after that call.
    QVBoxLayout *paypal = nullptr;
    column->addWidget(
        sectionCard(QStringLiteral("payment"), theme::color::paypal, QStringLiteral("PayPal"), body, &paypal));
    // The empty braces stand for no action, so the e-mail address can be copied but not clicked.
    // Adding a row to the card's layout also moves it from `body` into the card.
    paypal->addWidget(new InfoRow(QStringLiteral("Email"), contactEmail(), {}, body));
    paypal->addWidget(new InfoRow(QStringLiteral("Link"), donationLink(), openDonationPage, body));
    QPushButton *donate = makeFilledButton(QStringLiteral("open_in_new"), QStringLiteral("Donate via PayPal"),
                                           theme::color::primary, body);
    donate->setObjectName(QStringLiteral("donateButton"));
    connect(donate, &QPushButton::clicked, this, openDonationPage);
    paypal->addWidget(donate, 0, Qt::AlignHCenter);

    QVBoxLayout *upi = nullptr;
    column->addWidget(
        sectionCard(QStringLiteral("qr_code_2"), theme::color::upi, QStringLiteral("UPI  (India)"), body, &upi));
    upi->addWidget(qrCode(body), 0, Qt::AlignHCenter);
    auto *caption = new QLabel(QStringLiteral("Scan with PhonePe, GPay, Paytm or any UPI app"), body);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    caption->setFont(theme::interFont(12));
    setTextColor(caption, theme::color::textMuted);
    upi->addWidget(caption);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    // Lets the body follow the viewport's width, so the introduction and caption wrap instead of
    // running past the edge, where no horizontal scroll bar would help.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
}

SupportDialog *SupportDialog::open(const AppContext &app, QWidget *anchor)
{
    auto *dialog = new SupportDialog(app.platform);
    // The dialog has no parent at this point; the overlay receives it together with the size
    // limit.
    OverlayDialog::open(anchor, dialog, OverlayOptions{kMaxSize, true, true});
    return dialog;
}
