#pragma once
// The donation dialog: the contact e-mail address and donation link (copyable, the link opens
// in the browser) and the payment QR code.

#include "app_context.h"

class QWidget;

// Opens the dialog over the window that holds `anchor`.
void openSupportDialog(const AppContext &app, QWidget *anchor);
