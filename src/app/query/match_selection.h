#pragma once
// Showing a query's match where the user looks: in the JSON text (the value selected) or in the
// tree (its row selected). Used by the viewer and the editor's output.

#include <span>

#include "core/query/normalized_path.h"
#include "tree/json_tree_model.h"

class JsonTreeView;
class ReadOnlyTextView;

// Selects the value at `path` of `index` (the index of the text `view` shows): a scalar whole, a
// container by its opening bracket. False when the document has no value there.
bool selectMatchInText(ReadOnlyTextView *view, const JsonTreeDocument &index,
                       std::span<const quorvel::query::PathElement> path);
// Selects the row of the value at `path` in `view`, which shows `document`.
bool selectMatchInTree(JsonTreeView *view, const JsonTreeDocument &document,
                       std::span<const quorvel::query::PathElement> path);
