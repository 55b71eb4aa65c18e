/*
 * Supplies the look shared by the entry editor's pieces: one table of formats with label and icon,
 * and small makers of captions, bands and badge colours. The table is built on first use and
 * handed out by reference; widgets belong to the parent passed in.
 */
#include "editor/entry_editor_style.h"

#include <QLabel>
#include <QWidget>

#include "theme.h"

namespace entry_editor {

using quorvel::Format;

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

const FormatRow &formatRowOf(Format format)
{
    // The enumerator's number is the index, so the rows must stand in the order in which the enum
    // numbers its formats; moving a row alone would give a format another's label and icon.
    return formatRows()[std::size_t(format)];
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(theme::uiFont(13, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::textMuted)));
    return label;
}

QWidget *band(QWidget *parent, const QString &name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the border does not cascade to the children laid out
    // inside the band.
    widget->setStyleSheet(QStringLiteral("#%1 { background: %2; border-bottom: 1px solid %3; }")
                              .arg(name, theme::css(theme::color::surfaceMuted), theme::css(theme::color::border)));
    return widget;
}

Badge::Style okStyle()
{
    return {theme::color::successText, theme::color::successTint, theme::color::success};
}

Badge::Style errorStyle()
{
    return {theme::color::errorText, theme::color::errorTint, theme::color::error};
}

Badge::Style violetStyle()
{
    return {theme::color::accentViolet, theme::color::violetTint, theme::color::accentViolet};
}

Badge::Style blueStyle()
{
    return {theme::color::primaryStrong, theme::color::primaryTint, theme::color::primary};
}

} // namespace entry_editor
