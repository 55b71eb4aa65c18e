/*
 * Runs the screen on which an entry's text is typed, imported, checked, converted and saved.
 * Checking, fixing, formatting and saving take a copy of the editor's text and work on it in a job
 * of m_jobs. A check's outcome goes to setResult(), which stores it and has render() draw the
 * widgets from the members. Switching the source, importing and going to a repair clear the old
 * result the same way, which also supersedes the jobs. The build functions run once, in an order
 * that later ones rely on. A save ends in commitSave(), which calls m_onClose after the entry was
 * stored without an error.
 */
#include "editor/new_json_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "editor/code_editor.h"
#include "editor/discard_changes_dialog.h"
#include "editor/encoding_choice_dialog.h"
#include "editor/error_context_panel.h"
#include "editor/long_line_bar.h"
#include "editor/new_json_panel_jobs.h"
#include "file_io.h"
#include "icons.h"
#include "jobs/job_runner.h"
#include "platform/platform_services.h"
#include "textview/json_syntax_view.h"
#include "textview/plain_text_view.h"
#include "theme.h"
#include "tree/json_output_tree.h"
#include "tree/json_tree_view.h"
#include "tree/tree_text_switch.h"
#include "widgets/badge.h"
#include "widgets/buttons.h"
#include "widgets/chip.h"
#include "widgets/copy_button.h"
#include "widgets/flow_layout.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/two_part_row.h"

namespace {

using quorvel::Format;

// The source formats, in chip order: label and icon of each.
struct FormatRow {
    Format format;
    QString label;
    QString icon;
};

const std::array<FormatRow, 5> &formatRows()
{
    static const std::array<FormatRow, 5> rows = {{
        {Format::json, QStringLiteral("JSON"), QStringLiteral("data_object")},
        {Format::yaml, QStringLiteral("YAML"), QStringLiteral("format_align_left")},
        {Format::xml, QStringLiteral("XML"), QStringLiteral("code")},
        {Format::toml, QStringLiteral("TOML"), QStringLiteral("settings")},
        {Format::properties, QStringLiteral("Props"), QStringLiteral("list_alt")},
    }};
    return rows;
}

// The format's numeric value is the index, so the rows must stand in the order of the Format
// enumerators, with none left out. render() leans on the same order when it pairs chip i with row
// i.
const FormatRow &fmtOf(Format format)
{
    return formatRows()[std::size_t(format)];
}

// The SnackKind values as plain ints, because showSnack() takes its kind as an int and casts it
// back. Each must keep the value of its SnackKind counterpart.
enum SnackColour {
    snackError = int(SnackKind::error),
    snackWarning = int(SnackKind::warning),
    snackSuccess = int(SnackKind::success)
};

const Badge::Style kOkStyle{theme::color::successText, theme::color::successTint, theme::color::success};
const Badge::Style kErrorStyle{theme::color::errorText, theme::color::errorTint, theme::color::error};
const Badge::Style kVioletStyle{theme::color::accentViolet, theme::color::violetTint, theme::color::accentViolet};
const Badge::Style kBlueStyle{theme::color::primaryStrong, theme::color::primaryTint, theme::color::primary};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(theme::uiFont(13, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::textMuted)));
    return label;
}

// The compact buttons of the editor's toolbar.
QString compactButtonStyle(const QString &style)
{
    // Appended, since of two style sheet rules of equal weight the later one wins: this padding
    // and font size override those in `style`.
    return style + QStringLiteral("QPushButton { padding: 6px 10px; font-size: 13px; }");
}

// A toolbar button tinted in its own colour: the label and icon in `colour` on a pale fill.
QPushButton *makeTintedButton(const QString &icon, const QString &label, const QColor &colour, const QColor &tint,
                              QWidget *parent)
{
    QPushButton *button = makeFilledButton(icon, label, tint, parent);
    button->setStyleSheet(compactButtonStyle(theme::filledButtonStyle(tint, colour)));
    button->setIconSize(QSize(16, 16));
    setButtonIcon(button, icon, colour);
    return button;
}

QWidget *band(QWidget *parent, const QString &name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name, so the background and the border stay on the band
    // itself and do not pass to the labels and chips inside it.
    widget->setStyleSheet(QStringLiteral("#%1 { background: %2; border-bottom: 1px solid %3; }")
                              .arg(name, theme::css(theme::color::surfaceMuted), theme::css(theme::color::border)));
    return widget;
}

// What the output box shows before there is any output.
QWidget *outputPlaceholder(QWidget *parent)
{
    auto *placeholder = new QWidget(parent);
    auto *column = new QVBoxLayout(placeholder);
    column->addStretch(1);
    auto *icon = new QLabel(placeholder);
    icon->setPixmap(icons::pixmap(QStringLiteral("preview"), theme::color::borderStrong, 40));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *text = new QLabel(QStringLiteral("Press the button above to convert"), placeholder);
    text->setObjectName(QStringLiteral("outputPlaceholder"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::textFaint)));
    column->addWidget(text);
    column->addStretch(1);
    return placeholder;
}

} // namespace

// The entry decides the mode: with one, its name and text are loaded and checked; with none the
// panel starts empty. m_entry has to be set before buildScreen(), which picks the header's title
// and icon from it. The screen has to stand before a job runs, as updateBusy() uses the spinner
// and the editor.
NewJsonPanel::NewJsonPanel(const AppContext &app, EntryPtr entry, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_app(app), m_entry(std::move(entry)), m_onClose(std::move(onClose)), m_jobs(new JobRunner(this))
{
    setObjectName(QStringLiteral("NewJsonPanel"));
    connect(m_jobs, &JobRunner::runningChanged, this, &NewJsonPanel::updateBusy);
    buildScreen();
    addShortcuts();
    if (m_entry)
        loadEntry();
    else
        render();
}

NewJsonPanel::~NewJsonPanel() = default;

void NewJsonPanel::setCopyConfirmationMs(int ms)
{
    m_copyButton->setConfirmationMs(ms);
}

void NewJsonPanel::loadEntry()
{
    m_nameField->setText(QString::fromStdString(m_entry->name()));
    const QString rawJson = QString::fromStdString(m_entry->rawJson());
    // What hasUnsavedChanges() compares with from now on. A new entry has no such record until its
    // first successful save.
    m_savedText = SavedText{m_nameField->text(), rawJson};
    if (rawJson.size() >= kLargeText)
        m_editor->replaceText(rawJson, CodeEditor::CaretPlace::start);
    else
        m_editor->setPlainText(rawJson); // nothing to undo back to
    render();
    // A saved entry holds pretty JSON: the editor opens with "Valid JSON" and its preview.
    process();
}

// --- Screen ---------------------------------------------------------------------------------

void NewJsonPanel::buildScreen()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(buildSourceStrip());

    auto *body = new QHBoxLayout;
    body->setContentsMargins(20, 16, 20, 16);
    body->setSpacing(20);
    // Stretch factors: where the minimum widths allow, 1,100 pixels split into 500 for the source
    // and 600 for the output.
    body->addWidget(buildLeftColumn(), 5);
    body->addWidget(buildRightColumn(), 6);
    column->addLayout(body, 1);
}

// Qt tells the main Return key from the keypad's Enter, so Ctrl with either needs its own
// shortcut. The context limits the three shortcuts to times when the focus is in this panel or a
// child of it, so the same keys stay free elsewhere in the window.
void NewJsonPanel::addShortcuts()
{
    auto *runAction = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this, this, &NewJsonPanel::process);
    runAction->setContext(Qt::WidgetWithChildrenShortcut);
    auto *runActionKeypad = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this, this, &NewJsonPanel::process);
    runActionKeypad->setContext(Qt::WidgetWithChildrenShortcut);
    auto *saveShortcut = new QShortcut(QKeySequence::Save, this, this, &NewJsonPanel::save);
    saveShortcut->setContext(Qt::WidgetWithChildrenShortcut);
}

// The title ("New Entry" or "Edit Entry") and Cancel.
QWidget *NewJsonPanel::buildHeader()
{
    QWidget *header = band(this, QStringLiteral("editorHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 16, 12);
    row->setSpacing(10);
    auto *icon = new QLabel(header);
    icon->setPixmap(icons::pixmap(m_entry ? QStringLiteral("edit") : QStringLiteral("add_circle_outline"),
                                  theme::color::primary, 22));
    icon->setObjectName(QStringLiteral("headerIcon"));
    icon->setProperty("iconName", m_entry ? QStringLiteral("edit") : QStringLiteral("add_circle_outline"));
    row->addWidget(icon);
    auto *title = new QLabel(m_entry ? QStringLiteral("Edit Entry") : QStringLiteral("New Entry"), header);
    title->setObjectName(QStringLiteral("headerTitle"));
    title->setFont(theme::uiFont(17, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::textStrong)));
    row->addWidget(title);
    row->addStretch(1);
    QPushButton *cancel =
        makeTextButton(QStringLiteral("Cancel"), theme::color::textMuted, header, QStringLiteral("close"));
    connect(cancel, &QPushButton::clicked, this, &NewJsonPanel::cancel);
    row->addWidget(cancel);
    return header;
}

// The source format chips and, for the other formats, the conversion pill.
QWidget *NewJsonPanel::buildSourceStrip()
{
    QWidget *strip = band(this, QStringLiteral("sourceStrip"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(8);
    row->addWidget(caption(QStringLiteral("Paste format:"), strip));
    for (const FormatRow &format : formatRows()) {
        const QColor accent = format.format == Format::json ? theme::color::primary : theme::color::accentViolet;
        auto *chip = new Chip(format.icon, format.label, accent, strip);
        chip->setObjectName(QStringLiteral("sourceChip:") + format.label);
        connect(chip, &Chip::clicked, this, [this, f = format.format] { switchSource(f); });
        // Appended in row order, because render() looks up the format of chip i in row i.
        m_sourceChips.append(chip);
        row->addWidget(chip);
    }
    row->addStretch(1);
    m_conversionPill = new Badge(QStringLiteral("swap_horiz"), QString(), kVioletStyle, strip);
    // Badges keep their own object name (their style sheet uses it); a role names them instead.
    m_conversionPill->setProperty("editorRole", QStringLiteral("conversionPill"));
    row->addWidget(m_conversionPill);
    return strip;
}

// The source: name, toolbar, code editor, status.
QWidget *NewJsonPanel::buildLeftColumn()
{
    // clearRepairs(), which runs on edits, uses the repairs button and menu that addStatus() makes
    // after the editor. So no text may go into the editor before this function is through.
    auto *left = new QWidget(this);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    addNameField(column, left);
    column->addWidget(buildToolbar(left));
    m_longLineBar = new LongLineBar(left);
    m_longLineBar->hide();
    connect(m_longLineBar, &LongLineBar::formatRequested, this, &NewJsonPanel::formatToEdit);
    column->addWidget(m_longLineBar);
    column->addWidget(buildEditor(left), 1);
    addStatus(column, left);
    return left;
}

void NewJsonPanel::addNameField(QVBoxLayout *column, QWidget *parent)
{
    auto *nameLabel = caption(QStringLiteral("Name"), parent);
    column->addWidget(nameLabel);
    m_nameField = new QLineEdit(parent);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setPlaceholderText(QStringLiteral("e.g. User Profile Response"));
    m_nameField->addAction(icons::icon(QStringLiteral("label_outline"), theme::color::textMuted),
                           QLineEdit::LeadingPosition);
    m_nameField->setStyleSheet(theme::textFieldStyle());
    m_nameField->setAccessibleName(QStringLiteral("Name"));
    nameLabel->setBuddy(m_nameField);
    column->addWidget(m_nameField);
}

// "Paste JSON" (or the source format) with Import file, Auto-fix and the action button.
QWidget *NewJsonPanel::buildToolbar(QWidget *parent)
{
    // Left without a text here, like the action button below: render() sets both, since they
    // depend on the source format.
    m_toolbarCaption = caption(QString(), parent);
    m_toolbarCaption->setObjectName(QStringLiteral("toolbarCaption"));
    auto *buttons = new QWidget(parent);
    // In a narrow column the buttons wrap onto more rows rather than being cut.
    auto *buttonRow = new FlowLayout(buttons, 6);
    buttonRow->setRowAlignment(Qt::AlignRight);
    QPushButton *import = makeTintedButton(QStringLiteral("upload_file"), QStringLiteral("Import file"),
                                           theme::color::success, theme::color::successTint, buttons);
    connect(import, &QPushButton::clicked, this, &NewJsonPanel::importFile);
    buttonRow->addWidget(import);
    m_autoFixButton = makeTintedButton(QStringLiteral("auto_fix_high"), QStringLiteral("Auto-fix"),
                                       theme::color::accentViolet, theme::color::violetTint, buttons);
    connect(m_autoFixButton, &QPushButton::clicked, this, &NewJsonPanel::autoFix);
    buttonRow->addWidget(m_autoFixButton);
    m_actionButton = makeFilledButton(QString(), QString(), theme::color::primary, buttons);
    m_actionButton->setStyleSheet(compactButtonStyle(theme::filledButtonStyle(theme::color::primary)));
    m_actionButton->setIconSize(QSize(16, 16));
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    m_actionButton->setToolTip(QStringLiteral("Ctrl+Enter"));
    connect(m_actionButton, &QPushButton::clicked, this, &NewJsonPanel::process);
    buttonRow->addWidget(m_actionButton);
    return new TwoPartRow(m_toolbarCaption, buttons, Qt::AlignRight, parent);
}

QWidget *NewJsonPanel::buildEditor(QWidget *parent)
{
    m_editor = new CodeEditor(parent);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &NewJsonPanel::renderErrorContext);
    // An edit ends the offer of the last auto-fix's repairs (a large text going in is not one).
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_editor->filling())
            clearRepairs();
    });
    connect(m_editor, &CodeEditor::fileDropped, this, &NewJsonPanel::importPath);
    connect(m_editor, &CodeEditor::fillingChanged, this, &NewJsonPanel::updateBusy);
    // Whether to offer "Format to edit" is worked out once typing pauses, not on every key.
    m_longLineCheck = new QTimer(this);
    // Each change starts the 300 ms again, so the check runs once after the last of them: keys at
    // 0, 200 and 400 ms lead to one scan of the text at 700 ms. A change in filling starts it too,
    // because the bar stays hidden while the editor fills and has to be worked out again
    // afterwards.
    m_longLineCheck->setSingleShot(true);
    m_longLineCheck->setInterval(300);
    connect(m_longLineCheck, &QTimer::timeout, this, &NewJsonPanel::updateLongLineBar);
    connect(m_editor, &QPlainTextEdit::textChanged, m_longLineCheck, qOverload<>(&QTimer::start));
    connect(m_editor, &CodeEditor::fillingChanged, m_longLineCheck, qOverload<>(&QTimer::start));
    return m_editor;
}

// Under the editor: the error context, or one of the badges "Valid JSON", the failure and
// "Converted to JSON".
void NewJsonPanel::addStatus(QVBoxLayout *column, QWidget *parent)
{
    m_errorContext = new ErrorContextPanel(parent);
    connect(m_errorContext, &ErrorContextPanel::activated, this, [this] {
        showErrorInEditor();
        m_editor->setFocus(Qt::MouseFocusReason);
    });
    column->addWidget(m_errorContext);
    m_validBadge = new Badge(QStringLiteral("check_circle"), QStringLiteral("Valid JSON"), kOkStyle, parent, true);
    m_validBadge->setProperty("editorRole", QStringLiteral("validBadge"));
    auto *validRow = new QHBoxLayout;
    validRow->setSpacing(8);
    validRow->addWidget(m_validBadge, 1);
    m_repairsButton = makeTextButton(QString(), theme::color::primary, parent, QStringLiteral("auto_fix_high"));
    m_repairsButton->setObjectName(QStringLiteral("repairsButton"));
    m_repairsButton->setToolTip(
        QStringLiteral("What Auto-fix changed: choose one to see its place in the text as it was (Redo brings the "
                       "fix back)"));
    m_repairsButton->hide();
    // Owned by the button, so it goes when the button does. showRepairs() fills it and
    // clearRepairs() empties it.
    m_repairsMenu = new QMenu(m_repairsButton);
    m_repairsMenu->setObjectName(QStringLiteral("repairsMenu"));
    connect(m_repairsButton, &QPushButton::clicked, this,
            [this] { m_repairsMenu->popup(m_repairsButton->mapToGlobal(QPoint(0, m_repairsButton->height()))); });
    validRow->addWidget(m_repairsButton, 0, Qt::AlignTop);
    column->addLayout(validRow);
    m_errorBadge = new Badge(QStringLiteral("error_outline"), QString(), kErrorStyle, parent, true);
    m_errorBadge->setProperty("editorRole", QStringLiteral("errorBadge"));
    // A conversion's fault with a place: a click shows it in the editor again.
    connect(m_errorBadge, &Badge::clicked, this, [this] {
        if (!m_errorPosition)
            return;
        showErrorInEditor();
        m_editor->setFocus(Qt::MouseFocusReason);
    });
    column->addWidget(m_errorBadge);
    m_convertedBadge =
        new Badge(QStringLiteral("check_circle"), QStringLiteral("Converted to JSON"), kOkStyle, parent, true);
    m_convertedBadge->setProperty("editorRole", QStringLiteral("convertedBadge"));
    column->addWidget(m_convertedBadge);
}

// The output: its format (or the "JSON output" label), the output box, Copy and Save.
QWidget *NewJsonPanel::buildRightColumn()
{
    // The order of the calls matters: buildOutputLabel() takes its height from the format row, and
    // buildActions() places the switch of m_outputTree, which buildOutputBox() makes.
    auto *right = new QWidget(this);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildOutputFormatRow(right));
    column->addWidget(buildOutputLabel(right));
    column->addWidget(buildOutputBox(right), 1);
    column->addWidget(buildActions(right));
    return right;
}

// "Output format:" and a chip per format, for a JSON source.
QWidget *NewJsonPanel::buildOutputFormatRow(QWidget *parent)
{
    auto *chips = new QWidget(parent);
    auto *chipRow = new FlowLayout(chips, 6);
    chipRow->setRowAlignment(Qt::AlignLeft);
    for (const FormatRow &format : formatRows()) {
        auto *chip = new Chip(format.icon, format.label, theme::color::primary, chips);
        chip->setObjectName(QStringLiteral("outputChip:") + format.label);
        connect(chip, &Chip::clicked, this, [this, f = format.format] { chooseOutputFormat(f); });
        m_outputChips.append(chip);
        chipRow->addWidget(chip);
    }
    m_outputFormatRow = new TwoPartRow(caption(QStringLiteral("Output format:"), parent), chips, Qt::AlignLeft, parent);
    return m_outputFormatRow;
}

// "JSON output", for the other sources, as high as the format row it stands for.
QWidget *NewJsonPanel::buildOutputLabel(QWidget *parent)
{
    auto *label = new Badge(QStringLiteral("data_object"), QStringLiteral("JSON output"), kBlueStyle, parent);
    label->setProperty("editorRole", QStringLiteral("outputLabel"));
    m_outputLabel = new QWidget(parent);
    auto *labelRow = new QHBoxLayout(m_outputLabel);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->addWidget(label);
    labelRow->addStretch(1);
    label->setParent(m_outputLabel);
    // render() shows either the chips or this label, so with one height for both the output box
    // does not jump when the source changes. The height is taken once, from the row's size hint at
    // build time.
    m_outputLabel->setFixedHeight(m_outputFormatRow->sizeHint().height());
    return m_outputLabel;
}

// The placeholder, the JSON view or the plain view, with the busy indicator over them.
QWidget *NewJsonPanel::buildOutputBox(QWidget *parent)
{
    m_outputBox = new QWidget(parent);
    m_outputBox->setObjectName(QStringLiteral("outputBox"));
    // Messages go over the output's foot, clear of the buttons.
    SnackBar::setArea(m_outputBox);
    m_outputBox->setAttribute(Qt::WA_StyledBackground);
    m_outputBox->setStyleSheet(
        QStringLiteral("#outputBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(theme::css(theme::color::surfaceMuted), theme::css(theme::color::border))
            .arg(theme::radius::medium));
    auto *grid = new QGridLayout(m_outputBox);
    grid->setContentsMargins(1, 1, 1, 1);
    m_outputPages = new QStackedWidget(m_outputBox);
    // Has to be the first page: render() goes back to it by index 0 when there is no output.
    m_outputPages->addWidget(outputPlaceholder(m_outputPages));
    m_jsonView = new JsonSyntaxView(m_outputPages);
    m_jsonView->setPadding(14, 12);
    m_outputPages->addWidget(m_jsonView);
    m_plainView = new PlainTextView(m_outputPages);
    m_plainView->setPadding(14, 12);
    m_outputPages->addWidget(m_plainView);
    // A JSON output can also be shown as a tree; its switch sits beside Copy.
    m_outputTree = new JsonOutputTree(parent, m_outputPages);
    m_outputPages->addWidget(m_outputTree->treeView());
    connect(m_outputTree, &JsonOutputTree::changed, this, &NewJsonPanel::render);
    grid->addWidget(m_outputPages, 0, 0);

    // Shares cell 0,0 with the pages and, as the later sibling, is painted over them.
    m_spinner = new Spinner(m_outputBox);
    m_spinner->hide();
    grid->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
    return m_outputBox;
}

// Copy on the left and Save on the right; in a narrow column Save goes under Copy.
QWidget *NewJsonPanel::buildActions(QWidget *parent)
{
    // Given as a function rather than a text, so what is copied is m_output as it stands when the
    // button calls it. render() disables the button while there is no output.
    m_copyButton = new CopyButton(
        QStringLiteral("Copy to Clipboard"), {}, [this] { return m_output; }, parent);
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    // Copy and the Tree / Text switch stay together on the left; Save keeps the right.
    auto *lead = new QWidget(parent);
    auto *leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    leadRow->setSpacing(8);
    leadRow->addWidget(m_copyButton);
    leadRow->addWidget(m_outputTree->treeSwitch());
    m_saveButton =
        makeFilledButton(QStringLiteral("save"), QStringLiteral("Save as JSON"), theme::color::primary, parent);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setToolTip(QStringLiteral("Ctrl+S"));
    m_saveButton->setStyleSheet(theme::filledButtonStyle(theme::color::primary) +
                                QStringLiteral("QPushButton { font-weight: 700; }"));
    connect(m_saveButton, &QPushButton::clicked, this, &NewJsonPanel::save);
    return new TwoPartRow(lead, m_saveButton, Qt::AlignRight, parent);
}

// Redraws the panel from its members, so a change of m_source, m_outputFormat or the result has to
// be followed by this call. Two kinds of failure are kept apart: an invalid m_validation opens the
// error context panel, while m_error fills the error badge. Either one marks the editor as faulty.
void NewJsonPanel::render()
{
    const bool jsonSource = m_source == Format::json;
    const FormatRow &source = fmtOf(m_source);

    for (qsizetype i = 0; i < m_sourceChips.size(); ++i)
        m_sourceChips[i]->setChecked(formatRows()[std::size_t(i)].format == m_source);
    m_editor->setSyntaxFormat(m_source);
    m_conversionPill->setText(source.label + QStringLiteral(" → JSON"));
    m_conversionPill->setVisible(!jsonSource);

    m_toolbarCaption->setText(jsonSource ? QStringLiteral("Paste JSON") : QStringLiteral("Paste ") + source.label);
    m_autoFixButton->setVisible(jsonSource);
    // "&&" shows one ampersand (a single one would mark a keyboard mnemonic).
    m_actionButton->setText(jsonSource ? QStringLiteral("Format && Validate") : QStringLiteral("Convert → JSON"));
    setButtonIcon(m_actionButton, jsonSource ? QStringLiteral("check_circle_outline") : QStringLiteral("swap_horiz"),
                  theme::color::onBrand);

    const bool invalid = m_validation && !m_validation->isValid;
    m_editor->setHasError(invalid || m_error.has_value());
    m_editor->setErrorLine(m_errorPosition ? std::optional<int>(m_errorPosition->line) : std::nullopt);
    m_errorContext->setVisible(invalid);
    renderErrorContext();
    m_validBadge->setVisible(m_validation && m_validation->isValid);
    m_errorBadge->setVisible(m_error.has_value());
    if (m_error)
        m_errorBadge->setText(*m_error);
    m_errorBadge->setCursor(m_errorPosition ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_errorBadge->setToolTip(m_errorPosition ? QStringLiteral("Show in the editor") : QString());
    m_convertedBadge->setVisible(!jsonSource && m_output && !m_error);

    m_outputFormatRow->setVisible(jsonSource);
    m_outputLabel->setVisible(!jsonSource);
    for (qsizetype i = 0; i < m_outputChips.size(); ++i)
        m_outputChips[i]->setChecked(formatRows()[std::size_t(i)].format == m_outputFormat);

    // The tree gets the output just while that is JSON; for YAML output it gets nullptr. This
    // comes before showsTree() is asked below, so that the answer is about the present output.
    m_outputTree->setOutput(m_output && m_outputIsJson ? m_preparedOutput : nullptr);
    if (!m_output) {
        m_outputPages->setCurrentIndex(0);
    } else if (m_outputTree->showsTree()) {
        m_outputPages->setCurrentWidget(m_outputTree->treeView());
    } else {
        ReadOnlyTextView *view = m_outputIsJson ? static_cast<ReadOnlyTextView *>(m_jsonView) : m_plainView;
        // render() also runs for reasons that leave the output alone, such as a chosen chip or the
        // tree switch. The same prepared text is then not set again.
        if (view->preparedText() != m_preparedOutput)
            view->setPreparedText(m_preparedOutput);
        m_outputPages->setCurrentWidget(view);
    }

    m_copyButton->setEnabled(m_output.has_value());

    updateBusy();
}

// The error context panel shows the editor's text as it is now, under the last validation's
// position, so it follows typing without validating again.
void NewJsonPanel::renderErrorContext()
{
    if (!m_validation || m_validation->isValid)
        return;
    std::optional<QString> lineText;
    std::optional<int> line;
    if (m_validation->line) {
        line = int(*m_validation->line);
        const QTextBlock block = m_editor->document()->findBlockByNumber(*line - 1);
        if (*line >= 1 && block.isValid())
            lineText = block.text();
    }
    const std::optional<int> column =
        m_validation->column ? std::optional<int>(int(*m_validation->column)) : std::nullopt;
    m_errorContext->setError(m_validation->error ? QString::fromStdString(*m_validation->error) : QString(), lineText,
                             line, column);
}

// Replaces the whole result at once, so parts of an earlier one cannot linger: what the caller
// leaves out of `result` is cleared or goes to its default. The jobs are superseded first, so that
// an older one does not bring its outcome on top of this one.
void NewJsonPanel::setResult(Result result)
{
    m_jobs->supersede();
    m_output = std::move(result.output);
    m_preparedOutput = std::move(result.preparedOutput);
    m_outputIsJson = result.outputIsJson;
    m_validation = std::move(result.validation);
    m_error = std::move(result.error);
    if (!m_output)
        m_preparedOutput.reset();
    m_errorPosition.reset();
    if (m_validation && !m_validation->isValid && m_validation->line)
        m_errorPosition = EditorPosition{int(*m_validation->line), int(m_validation->column.value_or(1))};
    else if (m_error && m_source != Format::json)
        m_errorPosition = reportedErrorPosition(*m_error, m_editor->text());
    render();
    showErrorInEditor();
}

void NewJsonPanel::showErrorInEditor()
{
    // While the editor is filling, the faulty line may not be in it yet, so the caret is left
    // where it is.
    if (m_errorPosition && !m_editor->filling())
        m_editor->showPosition(m_errorPosition->line, m_errorPosition->column);
}

void NewJsonPanel::applyOutcome(const ProcessOutcome &outcome)
{
    if (outcome.blank) {
        // No result; the output kind stays as it was.
        Result none;
        // Without this, setResult() would put the flag back to the default of Result.
        none.outputIsJson = m_outputIsJson;
        setResult(std::move(none));
        return;
    }
    setResult({outcome.output, outcome.preparedOutput, outcome.outputIsJson, outcome.validation, outcome.error});
}

bool NewJsonPanel::isBusy() const
{
    return m_jobs->isRunning() || m_editor->filling();
}

void NewJsonPanel::updateBusy()
{
    m_spinner->setVisible(isBusy());
    // This runs after each render() and on changes of the jobs and of filling, so the signal goes
    // out just when the answer differs from the stored one. m_busy is stored before the signal, so
    // a slot that leads back here finds no change.
    if (m_busy != isBusy()) {
        m_busy = isBusy();
        emit busyChanged(m_busy);
    }
}

// Offers the repairs as a menu, one entry for each, and keeps the text before the fix, which
// goToRepair() needs because the places refer to it. An empty list ends an earlier offer and
// leaves the button hidden.
void NewJsonPanel::showRepairs(const QString &preFixText, const QList<RepairPlace> &repairs)
{
    clearRepairs();
    if (repairs.isEmpty())
        return;
    m_preFixText = preFixText;
    const QString label =
        repairs.size() == 1 ? QStringLiteral("1 repair") : QStringLiteral("%1 repairs").arg(repairs.size());
    m_repairsButton->setText(label);
    m_repairsButton->setAccessibleName(label + QStringLiteral(" made by Auto-fix"));
    for (const RepairPlace &repair : repairs) {
        // `what` is put in last, so that a percent sign followed by a digit in it is not taken for
        // the place of a later arg().
        m_repairsMenu->addAction(
            QStringLiteral("Line %1, column %2: %3").arg(repair.line).arg(repair.column).arg(repair.what), this,
            [this, line = repair.line, column = repair.column] { goToRepair(line, column); });
    }
    m_repairsButton->show();
}

void NewJsonPanel::clearRepairs()
{
    // The menu may be open when an edit or a new action ends the offer, so it is hidden before its
    // entries go.
    m_repairsMenu->hide();
    m_repairsMenu->clear();
    m_repairsButton->hide();
    m_preFixText.clear();
}

// The places are in the text as it was before the fix: the fix is undone (one step, so Redo
// brings it back), or the old text put back when the editor cannot undo it (a large text).
void NewJsonPanel::goToRepair(int line, int column)
{
    // Copied first, because clearRepairs() empties the member, here and again when undo() changes
    // the text.
    const QString preFixText = m_preFixText;
    clearRepairs();
    setResult({}); // the status was about the fixed text
    if (m_editor->canUndo())
        m_editor->undo();
    // Undo may have been unavailable or have led to some other text, so the text itself is
    // compared. When it matches, nothing is put in and Redo can still bring the fix back.
    if (m_editor->text() != preFixText)
        m_editor->replaceText(preFixText, CodeEditor::CaretPlace::start);
    // The old text may still be going in, and the place may not exist yet. It is shown at the next
    // change of filling, and the connection then ends itself.
    if (m_editor->filling()) {
        connect(
            m_editor, &CodeEditor::fillingChanged, this, [this, line, column] { m_editor->showPosition(line, column); },
            Qt::SingleShotConnection);
    } else {
        m_editor->showPosition(line, column);
    }
    m_editor->setFocus(Qt::OtherFocusReason);
}

void NewJsonPanel::showSnack(const QString &message, int kind)
{
    SnackBar::show(this, message, SnackKind(kind));
}

// --- Actions --------------------------------------------------------------------------------

void NewJsonPanel::switchSource(Format format)
{
    // The editor's text stays; the result goes, as it belonged to the other format. A source other
    // than JSON sets the output format to JSON, and that choice remains: with YAML output chosen,
    // a visit to XML and back leaves the JSON chip on.
    clearRepairs();
    m_source = format;
    if (format != Format::json)
        m_outputFormat = Format::json;
    setResult({});
    // The text has not changed, so the timer does not start, but the bar depends on the source too
    // and has to be worked out now.
    updateLongLineBar();
}

void NewJsonPanel::chooseOutputFormat(Format format)
{
    // render() marks the chip at once; the old output stays in view until process() brings its
    // outcome.
    m_outputFormat = format;
    render();
    process();
}

void NewJsonPanel::process()
{
    // The worker gets copies of the text and the two formats, so it reads no widget or member, and
    // later changes in the panel do not reach it. A source other than JSON is converted to JSON
    // whatever m_outputFormat says.
    clearRepairs();
    const QString text = m_editor->text();
    const Format source = m_source;
    const Format outputFormat = m_source == Format::json ? m_outputFormat : Format::json;
    // A later action or a switch of the source replaces what this is for, and drops its result.
    m_jobs->runLatest<ProcessOutcome>(
        text.size(), [text, source, outputFormat] { return processText(text, source, outputFormat); },
        [this, source](JobResult<ProcessOutcome> outcome) {
            applyOutcome(outcome ? *outcome : failedOutcome(outcome.error(), source));
        });
}

void NewJsonPanel::autoFix()
{
    if (m_source != Format::json)
        return;
    clearRepairs();
    const QString text = m_editor->text();
    m_jobs->run<std::optional<AutoFixOutcome>>(
        text.size(), [text] { return autoFixText(text); },
        [this, text](JobResult<std::optional<AutoFixOutcome>> result) {
            if (!result) {
                showSnack(result.error().message, snackError);
                return;
            }
            const std::optional<AutoFixOutcome> &fixed = *result;
            if (!fixed) {
                showSnack(QStringLiteral("Could not auto-fix. Correct manually."), snackWarning);
                return;
            }
            // The order matters: replaceText() changes the editor, which can end an offer of
            // repairs, and process() ends one outright, so showRepairs() has to follow both.
            // `text` is the text before the fix, to which the lines and columns of the repairs
            // refer.
            m_editor->replaceText(fixed->text);
            process();
            showRepairs(text, fixed->repairs);
            showSnack(QStringLiteral("JSON auto-fixed!"), snackSuccess);
        });
}

void NewJsonPanel::updateLongLineBar()
{
    // hasLongLine() may read through the whole text, so it is asked last, after the two cheap
    // conditions.
    m_longLineBar->setVisible(m_source == Format::json && !m_editor->filling() &&
                              LongLineBar::hasLongLine(m_editor->text()));
}

// Pretty-prints the source in the editor itself, one undoable step. Invalid JSON cannot be laid
// out: the usual check shows why.
void NewJsonPanel::formatToEdit()
{
    const QString text = m_editor->text();
    // A saved JSON text has the pretty layout, so the function that prepares it for saving does
    // the work here too. If the user typed meanwhile, the result belongs to an older text and
    // would overwrite the typing, so it is dropped, a failure included.
    m_jobs->run<SaveContent>(
        text.size(), [text] { return saveContentFor(text, Format::json); },
        [this, text](JobResult<SaveContent> result) {
            if (m_editor->text() != text)
                return; // edited meanwhile
            if (!result) {
                showSnack(result.error().message, snackError);
                return;
            }
            const SaveContent &formatted = *result;
            if (!formatted.content) {
                process();
                return;
            }
            // Hidden at once instead of when the timer runs, 300 ms after the change.
            m_longLineBar->hide();
            m_editor->replaceText(*formatted.content, CodeEditor::CaretPlace::start);
            m_editor->setFocus(Qt::OtherFocusReason);
        });
}

void NewJsonPanel::importFile()
{
    clearRepairs();
    // Three endings: a failure, a success without a file, which changes nothing more, and a
    // success with one. Hence the two stars below: the first opens the result, the second the
    // optional inside it.
    const auto result = ::importFile(m_app.platform, m_app.settings);
    if (!result) {
        reportImportFailure(result.error());
        return;
    }
    if (*result)
        applyImport(**result);
}

void NewJsonPanel::importPath(const QString &path)
{
    // Starts without a chosen encoding; importPathAs() gets one when the user has answered the
    // question about encodings.
    importPathAs(path, {});
}

void NewJsonPanel::importPathAs(const QString &path, const QString &encoding)
{
    const auto result = readImportFile(path, encoding);
    if (!result) {
        reportImportFailure(result.error());
        return;
    }
    applyImport(*result);
}

void NewJsonPanel::reportImportFailure(const ImportFailure &failure)
{
    // A failure that lists encodings can be put right by choosing one: the answer reads the same
    // path again with it, and may end here once more. Without a list there is just the message to
    // show.
    if (failure.encodings.isEmpty()) {
        showSnack(failure.message, snackError);
        return;
    }
    // The answer can come after the panel is gone and after `failure` has ended, so the panel is
    // held by a guarded pointer and the path by copy.
    QPointer<NewJsonPanel> self(this);
    askForEncoding(this, failure, [self, path = failure.path](const QString &encoding) {
        if (self)
            self->importPathAs(path, encoding);
    });
}

void NewJsonPanel::applyImport(const ImportResult &result)
{
    // The source is set before setResult({}), whose render() then gives the editor the right
    // syntax before the new text goes in. A JSON import leaves the chosen output format alone, so
    // with the YAML chip on, process() converts it to YAML. A name already typed is kept; the name
    // from the import fills a blank field.
    m_source = result.format;
    if (m_source != Format::json)
        m_outputFormat = Format::json;
    setResult({});
    m_editor->replaceText(result.content, CodeEditor::CaretPlace::start);
    if (trimmedText(m_nameField->text()).isEmpty())
        m_nameField->setText(result.name);
    process();
    showSnack(QStringLiteral("Imported ") + result.name, snackSuccess);
}

void NewJsonPanel::save()
{
    clearRepairs();
    // The trimmed name is the one stored, so " Orders " becomes "Orders" and spaces alone are
    // refused.
    const QString name = trimmedText(m_nameField->text());
    if (name.isEmpty()) {
        showSnack(QStringLiteral("Enter a name first."), snackError);
        return;
    }
    const QString text = m_editor->text();
    const Format source = m_source;
    // A blank JSON text is refused by the check below too; large texts leave it to the worker.
    if (source == Format::json) {
        if (text.size() < kLargeText && trimmedText(text).isEmpty()) {
            showSnack(QStringLiteral("Paste some JSON first."), snackError);
            return;
        }
    } else if (!m_output) {
        // The output on hand just opens the way and is not what gets stored: the job converts the
        // editor's present text afresh, so edits made since the last conversion are saved too.
        showSnack(QStringLiteral("Convert first."), snackError);
        return;
    }
    m_jobs->run<SaveContent>(
        text.size(), [text, source] { return saveContentFor(text, source); },
        [this, name, source](JobResult<SaveContent> result) {
            if (!result) {
                // A conversion's failure shows as the action button would show it.
                if (source != Format::json && source == m_source)
                    applyOutcome(failedOutcome(result.error(), source));
                else if (source == Format::json)
                    showSnack(result.error().message, snackError);
                return;
            }
            const SaveContent &content = *result;
            // A fresh conversion of a non-JSON source shows as the action button would show it,
            // its failure included; then only a success is saved.
            if (content.outcome && source == m_source)
                applyOutcome(*content.outcome);
            if (!content.content) {
                if (!content.refusal.isEmpty())
                    showSnack(content.refusal, snackError);
                return;
            }
            commitSave(name, *content.content);
        });
}

void NewJsonPanel::commitSave(const QString &name, const QString &content)
{
    const QString text = m_editor->text();
    // m_madeEntry is the entry that an earlier save from this panel created. If storing it failed
    // and the user saves again, that entry is updated instead of a second one being made.
    EntryPtr entry = m_entry ? m_entry : m_madeEntry;
    if (entry) {
        entry->setName(name.toStdString());
        entry->setRawJson(content.toStdString());
    } else {
        entry = m_app.state.createEntry(name, content);
        m_madeEntry = entry;
    }
    m_app.state.saveEntry(entry, this, [this, entry, name, text](const QString &error) {
        // On failure the window tells why and offers to try again; the editor stays open with
        // the text, and the entry is marked as not saved.
        if (!error.isEmpty())
            return;
        // The record changes on success alone, so after a failure hasUnsavedChanges() still
        // compares with the older one, or with none. The signal goes out before m_onClose(), after
        // which nothing here uses the panel, as its owner may take it away.
        m_savedText = SavedText{name, text};
        emit saved(entry);
        if (m_onClose)
            m_onClose();
    });
}

void NewJsonPanel::cancel()
{
    // The welcome screen is the way out for a panel made without an m_onClose.
    confirmDiscard([this] {
        if (m_onClose)
            m_onClose();
        else
            m_app.state.showWelcome();
    });
}

bool NewJsonPanel::hasUnsavedChanges() const
{
    const QString name = trimmedText(m_nameField->text());
    const QString text = m_editor->text();
    // Without a saved record, a name or text with more than white space counts as a change. With
    // one, the text must match to the character, so one added space counts, while the name is
    // trimmed before comparing: "Orders " equals a saved "Orders".
    if (!m_savedText)
        return !name.isEmpty() || !trimmedText(text).isEmpty();
    return name != m_savedText->name || text != m_savedText->text;
}

void NewJsonPanel::confirmDiscard(std::function<void()> proceed)
{
    // With nothing to lose, `proceed` runs at once, inside this call. While a question is open, a
    // second call is dropped together with its `proceed`; the answer runs the one given first.
    if (!hasUnsavedChanges()) {
        proceed();
        return;
    }
    if (m_discardQuestion && m_discardQuestion->isVisible())
        return; // already asked (a closed question is hidden until it is deleted)
    // The answer may come after the panel has gone (its host replaced it meanwhile).
    m_discardQuestion = askToDiscardChanges(this, [self = QPointer<NewJsonPanel>(this), proceed = std::move(proceed)] {
        if (self)
            proceed();
    });
}
