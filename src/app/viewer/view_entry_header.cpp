/*
 * Lays out an icon tile, the entry's name above its update time, and the Compare, Edit and Delete
 * buttons, on a background it paints itself. setEntry fills in the texts. The age is worked out
 * once from the `now` passed in, so it stands still until setEntry is called again.
 */
#include "viewer/view_entry_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "icons.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"

namespace {

constexpr int kTileSize = 40;
constexpr int kTileIconSize = 22;

// 64-bit because a day is 86,400,000,000 microseconds, more than a 32-bit int holds.
constexpr std::int64_t kMicrosPerMinute = 60'000'000;
constexpr std::int64_t kMicrosPerHour = 60 * kMicrosPerMinute;
constexpr std::int64_t kMicrosPerDay = 24 * kMicrosPerHour;

// The header's update time. Unlike the saved-entries pane there is no "days ago" step: from a
// day on, in either direction, the date itself is shown. Division truncates towards zero, so a
// time less than a day ahead reads as a negative count.
QString formatDate(const quorvel::EntryDateTime &time, quorvel::Instant now)
{
    // The count is taken as microseconds, the unit of the constants above. An update 90 minutes
    // old gives 5,400,000,000: 0 days, then 1 hour, so "1h ago". One 30 seconds old gives "0m
    // ago", and one two hours ahead "-2h ago".
    const std::int64_t d = (now - time.instant()).count();
    if (const std::int64_t days = d / kMicrosPerDay; days != 0) {
        // A calendar date needs whole days. floor rounds down even before 1970, where truncation
        // would land on the following day.
        const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(time.localTime())};
        // Day and month are not padded, while the year is filled to four digits: 5 March 2024
        // reads "5/3/2024".
        return QStringLiteral("%1/%2/%3")
            .arg(unsigned(date.day()))
            .arg(unsigned(date.month()))
            .arg(int(date.year()), 4, 10, QLatin1Char('0'));
    }
    // Days are zero here, so the hours lie between -23 and 23.
    if (const std::int64_t hours = d / kMicrosPerHour; hours != 0)
        return QStringLiteral("%1h ago").arg(hours);
    return QStringLiteral("%1m ago").arg(d / kMicrosPerMinute);
}

QLabel *iconTile(QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setObjectName(QStringLiteral("entryTile"));
    tile->setFixedSize(kTileSize, kTileSize);
    tile->setAlignment(Qt::AlignCenter);
    // Rendered for the parent's pixel ratio at the time of building, so the icon is sharp on
    // high-density screens.
    tile->setPixmap(icons::pixmap(QStringLiteral("data_object"), theme::color::primary, kTileIconSize,
                                  parent->devicePixelRatioF()));
    tile->setStyleSheet(QStringLiteral("QLabel#entryTile { background: %1; border-radius: %2px; }")
                            .arg(theme::css(theme::color::primarySoft))
                            .arg(theme::radius::medium));
    return tile;
}

} // namespace

ViewEntryHeader::ViewEntryHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewEntryHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 14, 20, 15); // one more below for the line
    row->setSpacing(12);
    row->addWidget(iconTile(this));

    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    m_name = new ElidedLabel({}, this);
    m_name->setObjectName(QStringLiteral("entryName"));
    m_name->setFont(theme::uiFont(17, QFont::DemiBold));
    m_name->setColor(theme::color::textStrong);
    titles->addWidget(m_name);
    m_updated = new QLabel(this);
    m_updated->setObjectName(QStringLiteral("entryUpdated"));
    m_updated->setFont(theme::uiFont(12));
    QPalette p = m_updated->palette();
    p.setColor(QPalette::WindowText, theme::color::textFaint);
    m_updated->setPalette(p);
    titles->addWidget(m_updated);
    // The stretch gives the titles all spare width, which keeps the buttons at the right edge.
    row->addLayout(titles, 1);

    m_compare =
        makeOutlinedButton(QStringLiteral("swap_horiz"), QStringLiteral("Compare…"), theme::color::primary, this);
    m_compare->setObjectName(QStringLiteral("compareButton"));
    // Leaves out the ellipsis, so assistive tools get the plain word.
    m_compare->setAccessibleName(QStringLiteral("Compare"));
    m_compare->setToolTip(QStringLiteral("Compare this entry with another entry, a file or the clipboard"));
    row->addWidget(m_compare);
    m_edit = makeOutlinedButton(QStringLiteral("edit"), QStringLiteral("Edit"), theme::color::primary, this);
    m_edit->setObjectName(QStringLiteral("editButton"));
    row->addWidget(m_edit);
    m_delete =
        makeOutlinedButton(QStringLiteral("delete_outline"), QStringLiteral("Delete"), theme::color::danger, this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    row->addWidget(m_delete);
}

void ViewEntryHeader::setEntry(const QString &name, const quorvel::EntryDateTime &updatedAt, quorvel::Instant now)
{
    m_name->setText(name);
    // The label may cut a long name short; the tooltip keeps the whole of it within reach.
    m_name->setToolTip(name);
    m_updated->setText(QStringLiteral("Updated ") + formatDate(updatedAt, now));
}

QString ViewEntryHeader::name() const
{
    return m_name->text();
}

QString ViewEntryHeader::updatedText() const
{
    return m_updated->text();
}

// The background goes first, as it would otherwise cover the line. The line takes the last pixel
// row, y = 69 at a height of 70, which the layout's larger bottom margin keeps free of child
// widgets.
void ViewEntryHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::color::surfaceMuted);
    painter.fillRect(QRect(0, height() - 1, width(), 1), theme::color::border);
}
