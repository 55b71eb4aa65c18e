#pragma once
// In-window modal dialogs: the content sits on a rounded card over a dimmed scrim that covers
// the whole window. Escape closes the dialog, and so does a click on the scrim unless the
// dialog asks to ignore it. While a dialog is open the keyboard focus stays inside it.
//
// Usage: build the content widget, then OverlayDialog::open(anyWidgetInTheWindow, content, options).
// The dialog owns the content and deletes itself (and the content) when it closes, so every
// opening starts fresh. Content closes its own dialog with OverlayDialog::closeDialogOf(this).

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

class QFrame;

struct OverlayOptions {
    // The largest size of the card; it shrinks with a smaller window. Empty: no limit.
    QSize maxSize;
    // The card takes its largest size instead of the content's preferred size.
    bool fill = false;
    // A click on the scrim closes the dialog (false for dialogs that would lose typed work).
    bool closeOnScrimClick = true;
    // Asked before Escape or a click on the scrim closes the dialog; false keeps it open (the
    // content then closes it itself, for example after asking whether to drop its work).
    std::function<bool()> mayClose = {};
};

class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    // Shows `content` as a modal dialog over the window that holds `anchor`.
    static OverlayDialog *open(QWidget *anchor, QWidget *content, const OverlayOptions &options = {});
    // The dialog that holds `widget`, or null.
    static OverlayDialog *of(const QWidget *widget);
    // Closes the dialog that holds `widget`, if any.
    static void closeDialogOf(const QWidget *widget);
    // The dialog on top in the window that holds `widget`, or null when none is open.
    static OverlayDialog *topmost(const QWidget *widget);

    ~OverlayDialog() override;

    [[nodiscard]] QWidget *content() const
    {
        return m_content;
    }
    // The card's rectangle in the dialog's (the window's) coordinates.
    [[nodiscard]] QRect cardGeometry() const;

public slots:
    // Closes the dialog: hides it, gives the focus back, emits closed() and deletes it later.
    void closeDialog();

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    OverlayDialog(QWidget *window, QWidget *content, const OverlayOptions &options);
    void layoutCard();
    void keepFocusInside(QWidget *now);
    // Escape or a click on the scrim: closes unless the content wants to ask first.
    void requestClose();

    QWidget *m_content = nullptr;
    QFrame *m_card = nullptr;
    OverlayOptions m_options;
    QPointer<QWidget> m_focusBefore;
    // Dropped in the destructor: deleting the content moves the focus, and the application's
    // focus signal must not reach a dialog that is half destroyed.
    QMetaObject::Connection m_focusWatch;
    // Whether the window showed the keyboard focus when the dialog opened (it was reached with
    // the keyboard): tabbing inside the dialog must not leave a focus frame on a clicked button.
    bool m_keyboardFocusBefore = false;
    bool m_pressOnScrim = false;
    bool m_closing = false;
};
