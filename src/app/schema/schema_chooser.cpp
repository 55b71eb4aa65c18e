/*
 * Fills a combo box with the schemas on offer and keeps the user's pick in m_choice. Each
 * selectable row carries a string as item data, mostly the stored form of a choice, so one text
 * serves to find a row, to read a pick and to save it. A pick passes through onActivated to
 * choose, which saves it, refills the list and then tells listeners. A change in the saved entries
 * refills the list too, without touching the choice. After a check, showUsed writes the name it
 * matched into the first row.
 */
#include "schema/schema_chooser.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>

#include "app_state.h"
#include "editor/entry_editor_style.h"
#include "platform/platform_services.h"
#include "schema/schema_request.h"
#include "settings/schema_choices.h"
#include "theme.h"

namespace {

// The item data of the entries that are not a schema: the automatic choice and the file dialog.
const QString kAutomatic = QStringLiteral("automatic");
const QString kChooseFile = QStringLiteral("choose-file");

// The stored form of automatic is an empty string, so that row gets a word of its own; the other
// choices use their stored form.
QString dataOf(const SchemaChoice &choice)
{
    return choice.kind == SchemaChoice::Kind::automatic ? kAutomatic : choice.toStored();
}

} // namespace

// The choice is looked up with m_entryId, not the parameter, which has been moved from by then.
// This relies on m_entryId being declared before m_choice.
SchemaChooser::SchemaChooser(const AppContext &app, std::string entryId, QWidget *parent)
    : QWidget(parent), m_app(app), m_entryId(std::move(entryId)), m_choice(rememberedSchemaChoice(m_entryId))
{
    setObjectName(QStringLiteral("schemaChooser"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *label = entry_editor::caption(QStringLiteral("Schema:"), this);
    row->addWidget(label);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("schemaCombo"));
    m_combo->setAccessibleName(QStringLiteral("Schema"));
    m_combo->setToolTip(QStringLiteral("The JSON Schema that Format & Validate checks the document against: a saved "
                                       "entry, a file, or the one the document's \"$schema\" names"));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(18);
    m_combo->setFocusPolicy(Qt::StrongFocus);
    label->setBuddy(m_combo);
    row->addWidget(m_combo, 1);
    connect(m_combo, &QComboBox::activated, this, &SchemaChooser::onActivated);
    // Saved entries come and go (and are renamed) while the editor is open.
    connect(&m_app.state, &AppState::changed, this, &SchemaChooser::rebuild);
    rebuild();
}

// Builds every row anew from the app state, the remembered files and m_choice. Automatic must stay
// at row 0 and none at row 1: the tooltips here, showUsed and the fallback in selectCurrent use
// those positions.
void SchemaChooser::rebuild()
{
    // Clearing and adding move the current index, and code that listens through comboBox() should
    // not see those steps.
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    const QString automatic = m_matchedName.isEmpty() ? QStringLiteral("From $schema")
                                                      : QStringLiteral("From $schema: ") + m_matchedName;
    m_combo->addItem(automatic, kAutomatic);
    m_combo->setItemData(0,
                         QStringLiteral("The schema the document's \"$schema\" names, when it is a saved entry or a "
                                        "file chosen before"),
                         Qt::ToolTipRole);
    m_combo->addItem(QStringLiteral("None"), SchemaChoice{SchemaChoice::Kind::none, {}}.toStored());
    m_combo->setItemData(1, QStringLiteral("Check no schema"), Qt::ToolTipRole);

    bool entries = false;
    for (const EntryPtr &entry : m_app.state.entries()) {
        // An entry is never offered as its own schema.
        if (entry->id() == m_entryId)
            continue;
        if (!entries) {
            // Added only with the first entry that is really listed, so no empty section appears.
            m_combo->insertSeparator(m_combo->count());
            entries = true;
        }
        m_combo->addItem(QString::fromStdString(entry->name()),
                         SchemaChoice::entry(QString::fromStdString(entry->id())).toStored());
        m_combo->setItemData(m_combo->count() - 1, QStringLiteral("Saved entry"), Qt::ToolTipRole);
    }
    QStringList files = SchemaChoices::files();
    // The chosen file keeps a row even when the remembered list lacks it. Only this local copy is
    // extended.
    if (m_choice.kind == SchemaChoice::Kind::file && !files.contains(m_choice.ref))
        files.prepend(m_choice.ref);
    if (!files.isEmpty())
        m_combo->insertSeparator(m_combo->count());
    for (const QString &path : files) {
        m_combo->addItem(QFileInfo(path).fileName(), SchemaChoice::file(path).toStored());
        m_combo->setItemData(m_combo->count() - 1, path, Qt::ToolTipRole);
    }
    // A remembered entry that is gone still shows, so that its check can say so.
    if (m_choice.kind == SchemaChoice::Kind::entry && m_combo->findData(m_choice.toStored()) < 0) {
        m_combo->addItem(QStringLiteral("(entry no longer saved)"), m_choice.toStored());
    }
    m_combo->insertSeparator(m_combo->count());
    m_combo->addItem(QStringLiteral("Choose file…"), kChooseFile);
    m_combo->setItemData(m_combo->count() - 1, QStringLiteral("Check against a schema file"), Qt::ToolTipRole);
    selectCurrent();
}

void SchemaChooser::selectCurrent()
{
    const QSignalBlocker quiet(m_combo);
    const int index = m_combo->findData(dataOf(m_choice));
    // A choice with no row shows as the first one, automatic; m_choice itself is not changed.
    m_combo->setCurrentIndex(index >= 0 ? index : 0);
}

// The combo box sends activated only for a user's pick, so setting the index from code does not
// lead back here.
void SchemaChooser::onActivated(int index)
{
    const QString data = m_combo->itemData(index).toString();
    if (data == kChooseFile) {
        chooseFile();
        return;
    }
    choose(data == kAutomatic ? SchemaChoice{} : SchemaChoice::fromStored(data));
}

void SchemaChooser::chooseFile()
{
    const std::optional<QString> path =
        m_app.platform.chooseFileToOpen({QStringLiteral("json")}, m_app.settings.lastFileFolder());
    if (!path) {
        // The combo box already stands on "Choose file…", so it has to be moved back.
        selectCurrent(); // cancelled: the choice stays
        return;
    }
    m_app.settings.rememberFolderOf(*path);
    const QString absolute = QFileInfo(*path).absoluteFilePath();
    // Remembered before choosing, so that the refill inside choose already reads the updated file
    // list.
    SchemaChoices::rememberFile(absolute);
    choose(SchemaChoice::file(absolute));
}

void SchemaChooser::choose(const SchemaChoice &choice)
{
    // Compared before m_choice is overwritten. Choosing the same schema again still saves and
    // refills, which moves the combo box off "Choose file…", but sends no signal.
    const bool changed = choice != m_choice;
    m_choice = choice;
    // A new entry has no id to save under yet; its choice waits in m_choice until rememberFor is
    // called.
    if (!m_entryId.empty())
        rememberFor(m_entryId);
    rebuild();
    if (changed)
        emit choiceChanged();
}

// Adopts the id as well, so later choices are saved under it. Automatic is recorded by removing
// what was saved.
void SchemaChooser::rememberFor(const std::string &entryId)
{
    m_entryId = entryId;
    if (m_choice.kind == SchemaChoice::Kind::automatic)
        SchemaChoices::forgetChoiceFor(entryId);
    else
        SchemaChoices::setChoiceFor(entryId, m_choice.toStored());
}

SchemaRequest SchemaChooser::request() const
{
    return makeSchemaRequest(m_app.state, m_choice, m_entryId);
}

void SchemaChooser::showUsed(const SchemaVerdictPtr &verdict)
{
    QString matched;
    // A null verdict, or one whose schema the user chose, leaves the name empty and so resets the
    // first row.
    if (verdict && verdict->matchedBySchemaKeyword)
        matched = verdict->schemaName;
    if (matched == m_matchedName)
        return;
    m_matchedName = matched;
    m_combo->setItemText(0, matched.isEmpty() ? QStringLiteral("From $schema") : QStringLiteral("From $schema: ") + matched);
}
