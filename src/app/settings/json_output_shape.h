#pragma once
// The shape of the JSON the program shows, copies and exports ("Indentation", "Sort keys"), as
// the core writer takes it. The entries file keeps its own fixed layout.

#include <string>
#include <string_view>

#include "core/json/json_write_options.h"

class Settings;

[[nodiscard]] quorvel::JsonWriteOptions jsonOutputShape(const Settings &settings);

// A JSON text written in `shape` (the default shape is the program's pretty layout, as before).
// Throws JsonSyntaxError for text that is not JSON.
[[nodiscard]] std::string shapedJson(std::string_view json, const quorvel::JsonWriteOptions &shape);
