#pragma once
// Finding the next byte of a JSON string that needs attention: shared by the reader, which must
// also check every non-ASCII byte, and the writer, which escapes. The scanning itself is in
// simd_scan.h.

#include "core/json/simd_scan.h"
