/*
 * Builds the input half of the entry editor and keeps its controls in step with the source format.
 * The constructor stacks the name field, the toolbar, the long-line offer and the code editor, and
 * mostly forwards button presses as signals for the owner to act on. The caption and the action
 * button have no text until setSource runs, so the owner has to call it even for the default
 * format. Text changes and changes of the editor's filling state both restart one short timer, and
 * its timeout decides whether the long-line offer shows. That decision depends on m_source as
 * well, so setSource repeats it when the format changes.
 */
#include "editor/entry_source_column.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/code_editor.h"
#include "editor/entry_editor_style.h"
#include "editor/long_line_bar.h"
#include "icons.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/flow_layout.h"
#include "widgets/two_part_row.h"

using namespace entry_editor;
using quorvel::Format;

namespace {

// The compact buttons of the editor's toolbar.
QString compactButtonStyle(const QString &style)
{
    // The compact rule comes after `style`, because between rules of equal specificity the later
    // one wins in a style sheet. Put first, its padding and font size could be overridden by those
    // of `style`.
    return style + QStringLiteral("QPushButton { padding: 6px 8px; font-size: 13px; }");
}

// A toolbar button tinted in its own colour: the label and icon in `colour` on a pale fill.
QPushButton *makeTintedButton(const QString &icon, const QString &label, const QColor &colour, const QColor &tint,
                              QWidget *parent)
{
    // makeFilledButton supplies the button itself; the calls after it replace its style sheet,
    // icon size and icon so that the pale `tint` becomes the fill and `colour` the foreground.
    QPushButton *button = makeFilledButton(icon, label, tint, parent);
    button->setStyleSheet(compactButtonStyle(theme::filledButtonStyle(tint, colour)));
    button->setIconSize(QSize(16, 16));
    setButtonIcon(button, icon, colour);
    return button;
}

} // namespace

// The editor is created last, so nothing called before that point may use m_editor. The long-line
// bar sits directly above it and starts hidden.
EntrySourceColumn::EntrySourceColumn(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    addNameField(column);
    column->addWidget(buildToolbar());
    m_longLineBar = new LongLineBar(this);
    m_longLineBar->hide();
    connect(m_longLineBar, &LongLineBar::formatRequested, this, &EntrySourceColumn::formatToEditClicked);
    column->addWidget(m_longLineBar);

    m_editor = new CodeEditor(this);
    // The editor is the one item with a stretch factor, so it takes the height that the rows above
    // leave over.
    column->addWidget(m_editor, 1);
    // Whether to offer "Format to edit" is worked out once typing pauses, not on every key.
    m_longLineCheck = new QTimer(this);
    // Starting a running timer begins its interval again. With keys at 0, 200 and 400 ms the check
    // therefore runs once, at about 700 ms.
    m_longLineCheck->setSingleShot(true);
    m_longLineCheck->setInterval(300);
    connect(m_longLineCheck, &QTimer::timeout, this, &EntrySourceColumn::updateLongLineBar);
    connect(m_editor, &QPlainTextEdit::textChanged, m_longLineCheck, qOverload<>(&QTimer::start));
    // updateLongLineBar keeps the offer hidden while the editor is filling, so the end of filling
    // needs a check of its own; without this the offer could stay hidden until the next edit.
    connect(m_editor, &CodeEditor::fillingChanged, m_longLineCheck, qOverload<>(&QTimer::start));
}

void EntrySourceColumn::addNameField(QVBoxLayout *column)
{
    auto *nameLabel = caption(QStringLiteral("Name"), this);
    column->addWidget(nameLabel);
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setPlaceholderText(QStringLiteral("e.g. User Profile Response"));
    QAction *nameIcon = m_nameField->addAction(icons::icon(QStringLiteral("label_outline"), theme::color::textMuted),
                                               QLineEdit::LeadingPosition);
    // Its icon button takes its accessible name from the action's text.
    nameIcon->setText(QStringLiteral("Entry name"));
    nameIcon->setToolTip(QStringLiteral("The name the entry is saved under"));
    m_nameField->setToolTip(QStringLiteral("The name the entry is saved under"));
    m_nameField->setStyleSheet(theme::textFieldStyle());
    m_nameField->setAccessibleName(QStringLiteral("Name"));
    // The buddy ties the visible label to the field, which lets assistive tools relate the two.
    nameLabel->setBuddy(m_nameField);
    column->addWidget(m_nameField);
}

QWidget *EntrySourceColumn::buildToolbar()
{
    // Left empty here: setSource writes the caption, as it does the action button's label and icon
    // further down.
    m_toolbarCaption = caption(QString(), this);
    m_toolbarCaption->setObjectName(QStringLiteral("toolbarCaption"));
    auto *buttons = new QWidget(this);
    // In a narrow column the buttons wrap onto more rows rather than being cut.
    auto *buttonRow = new FlowLayout(buttons, 4);
    // Rows align right to match the Qt::AlignRight given to the TwoPartRow that holds them.
    buttonRow->setRowAlignment(Qt::AlignRight);
    QPushButton *import = makeTintedButton(QStringLiteral("upload_file"), QStringLiteral("Import file"),
                                           theme::color::success, theme::color::successTint, buttons);
    connect(import, &QPushButton::clicked, this, &EntrySourceColumn::importClicked);
    buttonRow->addWidget(import);
    // The last files opened or imported, one click away.
    m_recentButton = new QToolButton(buttons);
    m_recentButton->setObjectName(QStringLiteral("recentFilesButton"));
    m_recentButton->setIcon(icons::icon(QStringLiteral("schedule"), theme::color::success));
    m_recentButton->setToolTip(QStringLiteral("Recent files"));
    m_recentButton->setAccessibleName(QStringLiteral("Recent files"));
    m_recentButton->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it
    // along with itself.
    m_recentMenu = new QMenu(m_recentButton);
    m_recentMenu->setObjectName(QStringLiteral("recentFilesMenu"));
    m_recentButton->setMenu(m_recentMenu);
    // Stays hidden until setRecentFiles brings at least one path, so that the button does not open
    // an empty menu.
    m_recentButton->hide();
    buttonRow->addWidget(m_recentButton);
    m_autoFixButton = makeTintedButton(QStringLiteral("auto_fix_high"), QStringLiteral("Auto-fix"),
                                       theme::color::accentViolet, theme::color::violetTint, buttons);
    connect(m_autoFixButton, &QPushButton::clicked, this, &EntrySourceColumn::autoFixClicked);
    buttonRow->addWidget(m_autoFixButton);
    m_actionButton = makeFilledButton(QString(), QString(), theme::color::primary, buttons);
    m_actionButton->setStyleSheet(compactButtonStyle(theme::filledButtonStyle(theme::color::primary)));
    m_actionButton->setIconSize(QSize(16, 16));
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    m_actionButton->setToolTip(QStringLiteral("Ctrl+Enter"));
    connect(m_actionButton, &QPushButton::clicked, this, &EntrySourceColumn::actionClicked);
    buttonRow->addWidget(m_actionButton);
    return new TwoPartRow(m_toolbarCaption, buttons, Qt::AlignRight, this);
}

// Safe to repeat with the same format: the labels and icon are simply set again, and the long-line
// check, which may read the whole text, is left out. m_source has to be stored before that check,
// which reads it.
void EntrySourceColumn::setSource(Format format)
{
    // Compared before m_source is overwritten; afterwards the two would be equal every time.
    const bool changed = format != m_source;
    m_source = format;
    const bool jsonSource = format == Format::json;
    m_editor->setSyntaxFormat(format);
    m_toolbarCaption->setText(jsonSource ? QStringLiteral("Paste JSON")
                                         : QStringLiteral("Paste ") + formatRowOf(format).label);
    m_autoFixButton->setVisible(jsonSource);
    // "&&" shows one ampersand (a single one would mark a keyboard mnemonic).
    m_actionButton->setText(jsonSource ? QStringLiteral("Format && Validate") : QStringLiteral("Convert → JSON"));
    setButtonIcon(m_actionButton, jsonSource ? QStringLiteral("check_circle_outline") : QStringLiteral("swap_horiz"),
                  theme::color::onBrand);
    if (changed)
        updateLongLineBar();
}

// Rebuilds the menu from scratch on each call. clear() deletes the earlier actions, since the menu
// owns them, and their connections go with them.
void EntrySourceColumn::setRecentFiles(const QStringList &paths)
{
    m_recentMenu->clear();
    for (const QString &path : paths) {
        // The menu shows just the file name, but the signal carries the full path. The lambda
        // holds its own copy of `path`, because the loop's reference is gone by the time an action
        // is chosen.
        QAction *action = m_recentMenu->addAction(QFileInfo(path).fileName(), this,
                                                  [this, path] { emit recentFileChosen(path); });
        action->setToolTip(path);
    }
    m_recentButton->setVisible(!paths.isEmpty());
}

// Leaves the timer alone: a check that is already waiting still runs, and shows the bar again if
// the text still has a long line.
void EntrySourceColumn::hideLongLineBar()
{
    m_longLineBar->hide();
}

void EntrySourceColumn::updateLongLineBar()
{
    // The cheap conditions come first, so the text is fetched and scanned only for a JSON source
    // whose editor is not filling.
    m_longLineBar->setVisible(m_source == Format::json && !m_editor->filling() &&
                              LongLineBar::hasLongLine(m_editor->text()));
}
