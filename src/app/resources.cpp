#include "resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initAppResources()
{
    Q_INIT_RESOURCE(quorvel_icons);
    Q_INIT_RESOURCE(quorvel_fonts);
    Q_INIT_RESOURCE(quorvel_images);
}

void ensureAppResources()
{
    // A resource in a static library is not registered by itself.
    static const bool done = (initAppResources(), true);
    Q_UNUSED(done);
}
