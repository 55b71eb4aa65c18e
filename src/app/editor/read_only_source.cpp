/*
 * Shows a large text read-only under a bar that tells its size and the cost of editing it. setText
 * and setFormat store what to show and call prepare(), which empties the view and has the job
 * runner build the prepared text that then fills it. A view without prepared text is the sign that
 * work is pending: showPosition then keeps the position in m_pendingPosition, and whichever path
 * fills the view takes it from there. sharePreparation can end the wait early with an equal
 * preparation made for the output.
 */
#include "editor/read_only_source.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "find/go_to_line_bar.h"
#include "find/text_navigator.h"
#include "icons.h"
#include "jobs/job_runner.h"
#include "textview/read_only_text_view.h"
#include "theme.h"
#include "widgets/buttons.h"

namespace {

// What the text field costs, measured with the editor benchmark: about 0.3 s and 20 MB of memory
// for each megabyte of text.
constexpr double kEditSecondsPerMegabyte = 0.3;
constexpr double kEditBytesPerCharacter = 20;

// The source in the code views' style, coloured for its format (a type of its own, so that
// the output column's views are not mistaken for it).
class SourceTextView final : public ReadOnlyTextView {
public:
    explicit SourceTextView(QWidget *parent) : ReadOnlyTextView(parent)
    {
        applyCodeStyle();
    }
};

} // namespace

ReadOnlySource::ReadOnlySource(QWidget *parent) : QFrame(parent), m_jobs(new JobRunner(this))
{
    setObjectName(QStringLiteral("readOnlySource"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("readOnlySourceBar"));
    // The selector names the bar, so the background and the rounded corners do not spread to the
    // label and the button inside it.
    bar->setStyleSheet(QStringLiteral("#readOnlySourceBar { background: %1; border-radius: %2px; }")
                           .arg(theme::css(theme::color::primaryTint))
                           .arg(theme::radius::medium));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 6, 4);
    row->setSpacing(8);
    auto *icon = new QLabel(bar);
    icon->setPixmap(icons::pixmap(QStringLiteral("visibility"), theme::color::primaryStrong, 16));
    row->addWidget(icon);
    m_note = new QLabel(bar);
    m_note->setObjectName(QStringLiteral("readOnlySourceNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::primaryStrong)));
    row->addWidget(m_note, 1);
    m_edit = makeTextButton(QStringLiteral("Edit"), theme::color::primaryStrong, bar, QStringLiteral("edit"));
    m_edit->setObjectName(QStringLiteral("editSourceButton"));
    m_edit->setAccessibleName(QStringLiteral("Edit"));
    connect(m_edit, &QPushButton::clicked, this, &ReadOnlySource::editRequested);
    row->addWidget(m_edit);
    column->addWidget(bar);

    m_view = new SourceTextView(this);
    m_view->setObjectName(QStringLiteral("readOnlySourceView"));
    m_view->setAccessibleName(QStringLiteral("Source (read-only)"));
    column->addWidget(m_view, 1);
}

QString ReadOnlySource::editCost(qsizetype characters)
{
    // A megabyte is a million characters here. 10,000,000 characters give 10 * 0.3 + 0.5 = 3.5,
    // shown as 3 s, and 200 MB; 1,000,000 give 0.8, which would be cut to 0 and is raised to 1 s.
    const double megabytes = double(characters) / 1e6;
    const QLocale locale;
    return QStringLiteral("Editing it in the editor takes about %1 s and %2 of memory.")
        .arg(std::max(1, int(megabytes * kEditSecondsPerMegabyte + 0.5)))
        .arg(locale.formattedDataSize(qint64(double(characters) * kEditBytesPerCharacter), 1,
                                      QLocale::DataSizeSIFormat));
}

void ReadOnlySource::setText(const SharedText &text, quorvel::Format format)
{
    m_text = text;
    m_format = format;
    // A position still waiting belongs to the text before this one.
    m_pendingPosition.reset();
    const QLocale locale;
    m_note->setText(QStringLiteral("This document (%1) opens read-only, so it shows at once. %2")
                        .arg(locale.formattedDataSize(qint64(text.size()), 1, QLocale::DataSizeSIFormat),
                             editCost(text.size())));
    m_edit->setToolTip(QStringLiteral("Put the text into the editor to change it. ") + editCost(text.size()));
    prepare();
}

void ReadOnlySource::sharePreparation(PreparedTextPtr &prepared)
{
    // The bytes, the format and the highlighting must all agree; otherwise both sides keep what
    // they have. isUtf8() is asked before utf8() is compared, so a text held in another form does
    // not match.
    const bool same = prepared && m_text.isUtf8() && prepared->utf8 == m_text.utf8() && prepared->highlighted &&
                      prepared->format == m_format;
    if (!same)
        return;
    // A preparation already in the view wins and replaces the caller's, which lets the caller's
    // copy go.
    if (const PreparedTextPtr &own = m_view->preparedText()) {
        prepared = own;
        return;
    }
    // Still being prepared here: the work is done already.
    m_jobs->supersede();
    // This follows the superseding of the running job, so that the job's own result does not
    // replace the shared one afterwards.
    m_view->setPreparedText(prepared);
    // The exchange empties the pending position as it is read, so it is applied once. The view has
    // its text by now, so showPosition goes straight to the navigator.
    if (const auto position = std::exchange(m_pendingPosition, std::nullopt))
        showPosition(position->first, position->second);
}

// With no text the new format is not stored either; the next setText brings its own.
void ReadOnlySource::setFormat(quorvel::Format format)
{
    if (format == m_format || m_text.isEmpty())
        return;
    m_format = format;
    prepare();
}

// The job is superseded first, so that a late result does not fill the emptied view. The note and
// the format stay as they were until the next setText.
void ReadOnlySource::clear()
{
    m_jobs->supersede();
    m_text = {};
    m_pendingPosition.reset();
    m_view->setPreparedText(nullptr);
}

// While the text is being prepared only the latest request is kept: a second call replaces the
// first.
void ReadOnlySource::showPosition(int line, int column)
{
    if (!m_view->preparedText()) {
        m_pendingPosition = std::pair{line, column};
        return;
    }
    m_view->navigator()->goTo(LineColumn{line, column});
}

void ReadOnlySource::prepare()
{
    // The job works on its own copies, because the members may change while it runs.
    const SharedText text = m_text;
    const quorvel::Format format = m_format;
    // Emptying the view makes showPosition wait for the new text instead of moving in the old one.
    m_view->setPreparedText(nullptr);
    m_jobs->runLatest<PreparedTextPtr>(
        text.size(), [text, format] { return prepareText(text.utf8(), format); },
        [this](PreparedTextPtr prepared) {
            m_view->setPreparedText(std::move(prepared));
            if (const auto position = std::exchange(m_pendingPosition, std::nullopt))
                showPosition(position->first, position->second);
        });
}
