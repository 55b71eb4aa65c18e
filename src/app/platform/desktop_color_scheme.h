#pragma once
// Whether the desktop prefers dark colours: the freedesktop appearance setting read over the
// desktop portal (and followed as it changes) where a portal answers, else the lightness of the
// palette the platform gave the program before the theme replaced it.

#include <QDBusVariant>
#include <QObject>
#include <optional>

class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    explicit DesktopColorScheme(QObject *parent = nullptr);

    [[nodiscard]] bool prefersDark() const;

signals:
    void changed();

private slots:
    // The portal's SettingChanged signal.
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    // The portal's answer: dark, light, or none (no portal, or "no preference").
    std::optional<bool> m_portalDark;
};

// The portal's color-scheme value: 1 prefers dark, 2 prefers light, anything else none.
[[nodiscard]] std::optional<bool> darkFromColorScheme(uint value);
