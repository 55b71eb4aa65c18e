#include "screens/screen_factory.h"

#include <QLabel>
#include <QVBoxLayout>

#include "theme.h"
#include "views/jwt_decoder_dialog.h"
#include "views/new_json_panel.h"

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

QWidget *makeNewJsonPanel(const AppContext &app, QWidget *parent)
{
    return new NewJsonPanel(app, {}, {}, parent);
}

// --- Viewer of the selected entry -----------------------------------------------------------

QWidget *makeViewEntryPanel(const AppContext &, const EntryPtr &entry, QWidget *parent)
{
    QWidget *panel = placeholder(QString::fromStdString(entry->name()), parent);
    panel->setObjectName(QStringLiteral("ViewEntryPanel"));
    return panel;
}

void refreshViewEntryPanel(QWidget *panel, const EntryPtr &entry)
{
    if (auto *label = panel->findChild<QLabel *>())
        label->setText(QString::fromStdString(entry->name()));
}

// --- JWT decoder dialog ---------------------------------------------------------------------

void openJwtDecoderDialog(const AppContext &, QWidget *anchor)
{
    JwtDecoderDialog::open(anchor);
}
