#pragma once
// The notice shown at start when the entries file exists but cannot be read: it names the file,
// says that it is left untouched and set aside at the first save, and opens its folder on request.
// Without it, the empty list would look as if every entry were gone.

class OverlayDialog;
class PlatformServices;
class QString;
class QWidget;

OverlayDialog *openUnreadableFileNotice(QWidget *anchor, PlatformServices &platform, const QString &entriesFile,
                                        const QString &problem);
