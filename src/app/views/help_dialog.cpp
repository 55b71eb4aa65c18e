/*
 * Defines the help function with an empty body that ignores its argument.
 */
#include "views/help_dialog.h"

void openHelpDialog(QWidget *)
{
}
