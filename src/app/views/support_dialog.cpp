/*
 * Defines the support dialog function with an empty body, ignoring both arguments.
 */
#include "views/support_dialog.h"

void openSupportDialog(const AppContext &, QWidget *)
{
}
