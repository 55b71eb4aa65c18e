/*
 * Pairs two chips into an either-or switch: a click only emits treeModeClicked, and the marks move
 * when the owner answers with setTreeMode, which sets both chips so that they stay opposite.
 */
#include "tree/tree_text_switch.h"

#include <QHBoxLayout>

#include "theme.h"
#include "widgets/chip.h"

TreeTextSwitch::TreeTextSwitch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TreeTextSwitch"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_tree = new Chip(QStringLiteral("list_alt"), QStringLiteral("Tree"), theme::color::primary, this);
    m_text = new Chip(QStringLiteral("preview"), QStringLiteral("Text"), theme::color::primary, this);
    for (Chip *chip : {m_tree, m_text}) {
        chip->setObjectName(QStringLiteral("chip.") + chip->text());
        chip->setUnselectedFill(theme::color::surfaceSunken);
        // Captures `chip` by value, as the loop variable changes; comparing with m_tree makes
        // "Text" emit false.
        connect(chip, &Chip::clicked, this, [this, chip] { emit treeModeClicked(chip == m_tree); });
        row->addWidget(chip);
    }
    setTreeMode(false);
}

void TreeTextSwitch::setTreeMode(bool tree)
{
    m_tree->setChecked(tree);
    m_text->setChecked(!tree);
}
