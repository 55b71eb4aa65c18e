/*
 * Draws SVG icons by name in a chosen colour, as pixmaps, as QIcons or straight onto a painter. A
 * name is mapped to its file, parsed once into a renderer, rendered and tinted, and the finished
 * pixmap is cached. pixmap() uses the colour it is given, whereas paint() and the icon engine
 * adapt it to the current scheme at each drawing. Labels hold finished pixmaps, so those are
 * recorded and replaced when the scheme changes. The caches are shared statics without locks, so
 * calls belong on the GUI thread.
 */
#include "icons.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>

#include "resources.h"
#include "theme.h"

namespace icons {

namespace {

// Screen names whose file in the icon set has another name.
const QHash<QString, QString> &renamed()
{
    static const QHash<QString, QString> map{
        {QStringLiteral("check_circle_outline"), QStringLiteral("check_circle")},
        {QStringLiteral("error_outline"), QStringLiteral("error")},
        {QStringLiteral("delete_outline"), QStringLiteral("delete")},
        {QStringLiteral("add_circle_outline"), QStringLiteral("add_circle")},
        {QStringLiteral("lightbulb_outline"), QStringLiteral("lightbulb")},
        {QStringLiteral("label_outline"), QStringLiteral("label")},
        {QStringLiteral("access_time"), QStringLiteral("schedule")},
        {QStringLiteral("payment"), QStringLiteral("credit_card")},
        {QStringLiteral("auto_fix_high"), QStringLiteral("wand_stars")},
    };
    return map;
}

QString resourcePath(const QString &name)
{
    // For example, "payment" leads to ":/icons/credit_card.svg".
    return QStringLiteral(":/icons/") + setName(name) + QStringLiteral(".svg");
}

// One renderer per icon, parsed once.
QSvgRenderer *renderer(const QString &name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    // Has to come before the existence check, which looks in the embedded resources.
    ensureAppResources();
    const QString path = resourcePath(name);
    // Keyed by path, so two names for the same file share a renderer. A missing or invalid file is
    // stored as a null entry and not tried again.
    auto it = renderers.find(path);
    if (it == renderers.end()) {
        std::shared_ptr<QSvgRenderer> svg;
        if (QFile::exists(path)) {
            svg = std::make_shared<QSvgRenderer>(path);
            if (!svg->isValid())
                svg.reset();
        }
        it = renderers.insert(path, svg);
    }
    return it.value().get();
}

QImage render(const QString &name, const QColor &color, int pixels)
{
    QSvgRenderer *svg = renderer(name);
    if (!svg || pixels <= 0)
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg->render(&painter, QRectF(0, 0, pixels, pixels));
    // Keep the icon's shape and coverage, take the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the alpha already drawn and replaces the colour, so the SVG's own colours do
    // not matter. A half covered edge pixel stays half transparent.
    painter.fillRect(image.rect(), color);
    return image;
}

// Draws the icon freshly at whatever size and ratio a button asks for.
class TintedIconEngine final : public QIconEngine {
public:
    TintedIconEngine(QString name, QColor color) : m_name(std::move(name)), m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Kept from when the icon was made; the scheme may have changed since.
        QColor color = theme::adapt(m_color);
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38);
        icons::paint(*painter, rect, m_name, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Painted in physical pixels: a 16 pixel icon at scale 2 is drawn 32 wide. The ratio is
        // set only after the painter has gone; set earlier, it would enlarge the drawing a second
        // time.
        QPixmap pm(size * scale);
        pm.fill(Qt::transparent);
        {
            QPainter painter(&pm);
            paint(&painter, QRect(QPoint(0, 0), size * scale), mode, state);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QIconEngine *clone() const override
    {
        return new TintedIconEngine(m_name, m_color);
    }
    QString key() const override
    {
        return QStringLiteral("quorvel-tinted");
    }

private:
    QString m_name;
    QColor m_color;
};

// What each pixmap handed out was drawn from, so that labels showing one get it again in the
// other scheme's colour.
struct Drawn {
    QString name;
    QColor color;
    int size;
    qreal ratio;
};

// Keyed by QPixmap::cacheKey, which copies of a pixmap share, so the one a label returns can be
// traced to its entry.
QHash<qint64, Drawn> &drawnPixmaps()
{
    static QHash<qint64, Drawn> drawn;
    return drawn;
}

void redrawLabelPixmaps()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (!label)
            continue;
        const QPixmap shown = label->pixmap();
        const auto found = drawnPixmaps().constFind(shown.cacheKey());
        if (shown.isNull() || found == drawnPixmaps().constEnd())
            continue;
        // A copy, because icons::pixmap may insert into the same hash and invalidate `found`.
        const Drawn drawn = *found;
        label->setPixmap(icons::pixmap(drawn.name, theme::adapt(drawn.color), drawn.size, drawn.ratio));
    }
}

} // namespace

QString setName(const QString &name)
{
    QString base = name;
    QString suffix;
    if (base.endsWith(QStringLiteral("-fill"))) {
        // Removes the five characters of "-fill" so the table needs only base names:
        // "payment-fill" becomes "credit_card-fill".
        base.chop(5);
        suffix = QStringLiteral("-fill");
    }
    return renamed().value(base, base) + suffix;
}

bool exists(const QString &name)
{
    return renderer(name) != nullptr;
}

QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // Zero or less means no ratio was given, so the application's is used, or 1 before an
    // application exists.
    if (devicePixelRatio <= 0)
        devicePixelRatio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(name).arg(color.rgba()).arg(size).arg(devicePixelRatio);
    static QHash<QString, QPixmap> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return it.value();
    // A size of 16 at a ratio of 1.5 renders 24 pixels.
    const QImage image = render(name, color, qRound(size * devicePixelRatio));
    QPixmap result;
    if (!image.isNull()) {
        result = QPixmap::fromImage(image);
        result.setDevicePixelRatio(devicePixelRatio);
        // A static initialiser runs once, so the redraw is connected a single time, when the first
        // icon is drawn.
        static const bool following = [] {
            QObject::connect(&theme::schemeSignals(), &theme::SchemeSignals::schemeChanged, &redrawLabelPixmaps);
            return true;
        }();
        Q_UNUSED(following);
        drawnPixmaps().insert(result.cacheKey(), {name, color, size, devicePixelRatio});
    }
    // Failures are cached too, as null pixmaps.
    cache.insert(key, result);
    return result;
}

QIcon icon(const QString &name, const QColor &color)
{
    // An unknown name gives a null QIcon, which callers can test, instead of one that draws
    // nothing.
    if (!exists(name))
        return {};
    return QIcon(new TintedIconEngine(name, color));
}

void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Icons are square, so the shorter side counts: in a 40 by 20 area the icon is 20 wide and
    // starts 10 from the left.
    const int size = qRound(qMin(rect.width(), rect.height()));
    const QPixmap pm = pixmap(name, theme::adapt(color), size, ratio);
    if (pm.isNull())
        return;
    const QRectF target(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0, size, size);
    painter.drawPixmap(target, pm, QRectF(pm.rect()));
}

} // namespace icons
