/*
 * Builds a small chooser widget and turns the user's pick into one CompareSide: a label, a shared
 * UTF-8 text and, where it is known, its format. The list, the file button and the clipboard
 * button each lead to their own choose method, and all of these end in choose(), which closes the
 * dialog before it runs the callback. Input that cannot be used goes to tell() instead, so the
 * dialog stays open for another try. The list is a snapshot of the saved entries taken in the
 * constructor; later changes to the application state do not reach it.
 */
#include "compare/compare_chooser.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/json/json_lines.h"
#include "file_io.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/overlay_dialog.h"

namespace {

constexpr QSize kChooserSize{520, 520};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(theme::interFont(13, QFont::DemiBold));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, theme::color::textStrong);
    label->setPalette(p);
    return label;
}

// The text goes into a shared string because a CompareSide holds its text by shared pointer, as
// saved entries and imported files do.
std::shared_ptr<const std::string> utf8Of(const QString &text)
{
    return std::make_shared<const std::string>(text.toStdString());
}

} // namespace

CompareChooser::CompareChooser(const AppContext &app, EntryPtr entry, Chosen chosen, QWidget *parent)
    : QWidget(parent), m_app(app), m_entry(std::move(entry)), m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("CompareChooser"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DialogTitleBar(QStringLiteral("swap_horiz"), theme::color::primary,
                                         theme::color::primaryTint, QStringLiteral("Compare with…"), this));

    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 16, 20, 20);
    bodyColumn->setSpacing(10);
    auto *intro = new QLabel(
        QStringLiteral("Compare “%1” with another saved entry, a file or the clipboard.")
            .arg(QString::fromStdString(m_entry->name())),
        body);
    // The entry's name is free text. Without this, QLabel would guess the format and could render
    // a name such as "<b>x</b>" as markup.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    intro->setFont(theme::interFont(13));
    bodyColumn->addWidget(intro);

    bodyColumn->addWidget(caption(QStringLiteral("Saved entries"), body));
    m_entries = new QListWidget(body);
    m_entries->setObjectName(QStringLiteral("compareEntryList"));
    m_entries->setAccessibleName(QStringLiteral("Saved entries"));
    m_entries->setToolTip(QStringLiteral("Choose the entry to compare with (Enter or double-click compares)"));
    m_entries->setFont(theme::interFont(13));
    for (const EntryPtr &other : m_app.state.entries()) {
        // The id is compared as well as the pointer, since an edited entry is replaced in the list
        // by another object with the same id.
        if (other == m_entry || other->id() == m_entry->id())
            continue;
        // Filled in step with the list widget, so row n of the list is m_others[n]. chooseEntry()
        // depends on this; sorting or filtering only one of the two would compare the wrong entry.
        m_others.push_back(other);
        m_entries->addItem(QString::fromStdString(other->name()));
    }
    if (m_others.empty())
        m_entries->addItem(QStringLiteral("No other saved entries"));
    // The placeholder row has no entry behind it. The disabled state also tells openDialog() that
    // there is nothing to select.
    m_entries->setEnabled(!m_others.empty());
    connect(m_entries, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { chooseEntry(m_entries->row(item)); });
    bodyColumn->addWidget(m_entries, 1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_file = makeOutlinedButton(QStringLiteral("upload_file"), QStringLiteral("A file…"), theme::color::primary, body);
    m_file->setObjectName(QStringLiteral("compareFileButton"));
    m_file->setAccessibleName(QStringLiteral("Compare with a file"));
    m_file->setToolTip(QStringLiteral("Compare with a JSON, YAML, XML, TOML or properties file"));
    connect(m_file, &QPushButton::clicked, this, &CompareChooser::chooseFile);
    actions->addWidget(m_file);
    m_clipboard =
        makeOutlinedButton(QStringLiteral("content_paste"), QStringLiteral("The clipboard"), theme::color::primary, body);
    m_clipboard->setObjectName(QStringLiteral("compareClipboardButton"));
    m_clipboard->setAccessibleName(QStringLiteral("Compare with the clipboard"));
    m_clipboard->setToolTip(QStringLiteral("Compare with the text on the clipboard"));
    connect(m_clipboard, &QPushButton::clicked, this, &CompareChooser::chooseClipboard);
    actions->addWidget(m_clipboard);
    actions->addStretch(1);
    m_compare = makeFilledButton(QStringLiteral("swap_horiz"), QStringLiteral("Compare"), theme::color::primary, body);
    m_compare->setObjectName(QStringLiteral("compareEntryButton"));
    m_compare->setAccessibleName(QStringLiteral("Compare with the chosen entry"));
    m_compare->setToolTip(QStringLiteral("Compare with the entry chosen in the list"));
    m_compare->setEnabled(false);
    // The row is -1 when nothing is current. The size check also rules out the placeholder: it
    // sits at row 0 while m_others.size() is 0.
    connect(m_entries, &QListWidget::currentRowChanged, this,
            [this](int row) { m_compare->setEnabled(row >= 0 && std::size_t(row) < m_others.size()); });
    connect(m_compare, &QPushButton::clicked, this, [this] { chooseEntry(m_entries->currentRow()); });
    actions->addWidget(m_compare);
    bodyColumn->addLayout(actions);

    m_message = new QLabel(body);
    m_message->setObjectName(QStringLiteral("compareChooserMessage"));
    m_message->setWordWrap(true);
    m_message->setFont(theme::interFont(12));
    QPalette p = m_message->palette();
    p.setColor(QPalette::WindowText, theme::color::errorText);
    m_message->setPalette(p);
    m_message->hide();
    bodyColumn->addWidget(m_message);
    column->addWidget(body, 1);
}

CompareChooser *CompareChooser::openDialog(QWidget *anchor, const AppContext &app, EntryPtr entry, Chosen chosen)
{
    auto *chooser = new CompareChooser(app, std::move(entry), std::move(chosen));
    OverlayOptions options;
    options.maxSize = kChooserSize;
    options.fill = true;
    OverlayDialog::open(anchor, chooser, options);
    if (chooser->m_entries->isEnabled()) {
        // Making the first row current fires currentRowChanged, which enables the Compare button
        // that the constructor left disabled.
        chooser->m_entries->setCurrentRow(0);
        chooser->m_entries->setFocus(Qt::OtherFocusReason);
    } else {
        chooser->m_file->setFocus(Qt::OtherFocusReason);
    }
    return chooser;
}

QString CompareChooser::message() const
{
    // isHidden() reflects the explicit hide() and show() calls on the label itself, so the answer
    // is right even while the dialog around it is not on screen.
    return m_message->isHidden() ? QString() : m_message->text();
}

void CompareChooser::chooseEntry(int row)
{
    // Guards direct calls as well as signals: currentRow() can be -1, and the placeholder row has
    // no element in m_others.
    if (row < 0 || std::size_t(row) >= m_others.size())
        return;
    const EntryPtr &other = m_others[std::size_t(row)];
    choose({QString::fromStdString(other->name()), other->sharedRawJson(), quorvel::Format::json});
}

void CompareChooser::chooseFile()
{
    // The result has two layers: the outer one carries an error to show, the inner one is empty
    // when the user cancelled. Both must be checked before the double dereference below.
    const auto imported = importFile(m_app.platform, m_app.settings);
    if (!imported) {
        tell(imported.error().message);
        return;
    }
    if (!*imported)
        return; // cancelled
    const ImportResult &file = **imported;
    const QString label = QFileInfo(file.path).fileName();
    if (file.jsonLines == 0) {
        choose({label, file.content.utf8(), file.format});
        return;
    }
    // JSON Lines are compared as the array of their documents.
    try {
        // The array is built as an argument, so an invalid line throws before choose() has closed
        // the dialog, and the message still has a place to appear.
        choose({label, std::make_shared<const std::string>(quorvel::jsonLinesArray(*file.content.utf8())),
                quorvel::Format::json});
    } catch (const quorvel::JsonLinesError &error) {
        // The label and the message are filled in by one arg() call. Chained calls would replace a
        // "%3" inside a file name as if it were a placeholder.
        tell(QStringLiteral("Line %1 of %2 is not valid JSON: %3")
                 .arg(error.line())
                 .arg(label, QString::fromStdString(error.message())));
    }
}

void CompareChooser::chooseClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) {
        tell(QStringLiteral("The clipboard holds no text to compare."));
        return;
    }
    // No format is given, which makes a data comparison guess it from the text.
    choose({QStringLiteral("Clipboard"), utf8Of(text), std::nullopt});
}

void CompareChooser::choose(CompareSide side)
{
    // The chooser goes first, so the comparison's dialog opens over the window, not over it.
    const Chosen chosen = m_chosen;
    // The callback is already a local copy and `side` is a parameter, so nothing from here on
    // reads a member, even if closing the dialog destroys this widget.
    OverlayDialog::closeDialogOf(this);
    chosen(std::move(side));
}

void CompareChooser::tell(const QString &message)
{
    m_message->setText(message);
    m_message->show();
}
