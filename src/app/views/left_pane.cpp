/*
 * Defines a plain widget whose constructor ignores the context it receives.
 */
#include "views/left_pane.h"

LeftPane::LeftPane(const AppContext &, QWidget *parent) : QWidget(parent)
{
}

void LeftPane::focusSearch()
{
}
