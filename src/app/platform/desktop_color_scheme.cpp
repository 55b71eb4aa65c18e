/*
 * Asks the desktop portal over D-Bus for its colour scheme once at construction, then listens for
 * changes. Both paths unwrap the value and reduce it to dark, light or none, and the stored result
 * decides what prefersDark() answers.
 */
#include "platform/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include "theme.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// A portal that does not answer at once must not hold up the start.
constexpr int kReadTimeoutMs = 500;

// Read() wraps the value in one variant more than the signal does.
QVariant unwrapped(QVariant value)
{
    // Peels until a plain value is left, so the reply and the signal can share this code whatever
    // their depth.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

std::optional<bool> darkFromColorScheme(uint value)
{
    if (value == 1)
        return true;
    if (value == 2)
        return false;
    return std::nullopt;
}

DesktopColorScheme::DesktopColorScheme(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the stored answer stays empty and prefersDark() uses the palette.
    if (!bus.isConnected())
        return;
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    const QDBusMessage reply = bus.call(read, QDBus::Block, kReadTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        bool ok = false;
        const uint value = unwrapped(reply.arguments().constFirst()).toUInt(&ok);
        if (ok)
            m_portalDark = darkFromColorScheme(value);
    }
    // Subscribes even when the read failed or timed out, so a later change is still picked up. The
    // slot is named by a string, which must match its declaration in the header.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

bool DesktopColorScheme::prefersDark() const
{
    return m_portalDark.value_or(theme::desktopPaletteIsDark());
}

void DesktopColorScheme::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The signal covers all of the portal's settings; only this one matters here.
    if (group != kGroup || key != kKey)
        return;
    bool ok = false;
    const uint scheme = unwrapped(value.variant()).toUInt(&ok);
    const std::optional<bool> dark = ok ? darkFromColorScheme(scheme) : std::nullopt;
    // Compares the reduced answers: going from 0 to 3 is none both times and emits nothing.
    if (dark == m_portalDark)
        return;
    m_portalDark = dark;
    emit changed();
}
