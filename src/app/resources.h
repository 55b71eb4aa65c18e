#pragma once
// The resources compiled into the program's library: icons, fonts and the program's images.

// Registers the resources once; safe to call from anywhere, any number of times.
void ensureAppResources();
