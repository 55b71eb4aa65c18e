#pragma once
// The donation dialog: the contact e-mail address and donation link (copyable, the link opens
// in the browser) and the payment QR code.

#include <QWidget>

#include "app_context.h"

class SupportDialog : public QWidget {
    Q_OBJECT
public:
    // How long a copy control shows its confirmation.
    static constexpr int kCopiedMs = 2000;

    explicit SupportDialog(PlatformServices &platform, QWidget *parent = nullptr);

    // Opens the dialog over the window that holds `anchor`.
    static SupportDialog *open(const AppContext &app, QWidget *anchor);

    // The build-time settings as the dialog shows them.
    [[nodiscard]] static QString contactEmail();
    // The donation page's address without its scheme (host and path).
    [[nodiscard]] static QString donationLink();
    // The address that is opened: the HTTPS scheme followed by the link.
    [[nodiscard]] static QUrl donationUrl();

private:
    PlatformServices &m_platform;
};
