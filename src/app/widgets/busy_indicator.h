#pragma once
// The spinner that turns over a view while its work runs, with, while the work can be stopped,
// how far it got (where that is known) and a "Cancel" button beside it.

#include <QWidget>

class QLabel;
class QPushButton;
class Spinner;

class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);

    // Shows Cancel (named `accessibleName` for screen readers, with `toolTip`) while the work can
    // be stopped; hides it and the progress otherwise.
    void setCancellable(bool cancellable, const QString &accessibleName = {}, const QString &toolTip = {});
    // What the work is at ("Opening… 42%"), shown beside the spinner while it can be stopped.
    void setProgressText(const QString &text);
    // Cancel, or null before it was first shown.
    [[nodiscard]] QPushButton *cancelButton() const
    {
        return m_cancel;
    }
    [[nodiscard]] QLabel *progressLabel() const
    {
        return m_progress;
    }

signals:
    void cancelClicked();

private:
    Spinner *m_spinner = nullptr;
    // Made when first needed: most work cannot be stopped, and the editor builds one of these.
    QLabel *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancellable = false;
};
