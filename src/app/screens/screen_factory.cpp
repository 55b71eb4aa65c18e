#include "screens/screen_factory.h"

#include <QLabel>
#include <QVBoxLayout>

#include "theme.h"
#include "views/jwt_decoder_dialog.h"
#include "views/view_entry_panel.h"

namespace {

// Stands in for a panel whose screen is not built yet.
QWidget *placeholder(const QString &text, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    auto *label = new QLabel(text, panel);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, theme::color::textFaint);
    label->setPalette(p);
    column->addWidget(label);
    return panel;
}

} // namespace

// --- Editor for a new entry -----------------------------------------------------------------

QWidget *makeNewJsonPanel(const AppContext &, QWidget *parent)
{
    QWidget *panel = placeholder(QStringLiteral("New entry"), parent);
    panel->setObjectName(QStringLiteral("NewJsonPanel"));
    return panel;
}

// --- Viewer of the selected entry -----------------------------------------------------------

QWidget *makeViewEntryPanel(const AppContext &app, const EntryPtr &entry, QWidget *parent)
{
    return new ViewEntryPanel(app, entry, parent);
}

void refreshViewEntryPanel(QWidget *panel, const EntryPtr &entry)
{
    if (auto *viewer = qobject_cast<ViewEntryPanel *>(panel))
        viewer->setEntry(entry);
}

// --- JWT decoder dialog ---------------------------------------------------------------------

void openJwtDecoderDialog(const AppContext &, QWidget *anchor)
{
    JwtDecoderDialog::open(anchor);
}
