/*
 * Holds the wording of the help pages as constant tables and hands them out as spans. Each
 * accessor at the end returns a view of one table, in the order the rows are written, so moving a
 * row here moves it for the reader of the span. The tips have two levels: rows sit in an array of
 * their own, and kTipSections gathers those arrays under a heading. The tables have internal
 * linkage, so other code reaches them through the accessors only. Nothing here is computed from
 * the features described, so a change in behaviour needs its text changed by hand.
 */
#include "help/help_content.h"

namespace help {

namespace {

// Texts are shown exactly as written here.
const Step kSteps[] = {
    {"add_circle_outline", theme::accent::blue, "Create a New Entry",
     "Click the \"New\" button in the top-right header to open the editor. You can also import an existing file "
     "directly using the \"Import file\" button inside the editor.",
     "Supported import formats: JSON, YAML, XML, TOML, .properties"},
    {"content_paste", theme::accent::violet, "Paste & Select Format",
     "Choose the source format using the chips at the top (JSON, YAML, XML, TOML, Props). Paste your content into the "
     "editor on the left. For non-JSON formats, the content is automatically converted to JSON for storage.",
     "JSON source: choose an output format on the right to preview YAML, XML, TOML, or Properties."},
    {"check_circle_outline", theme::accent::green, "Validate & Format",
     "Click \"Format & Validate\" to pretty-print your JSON with syntax highlighting. Errors are pinpointed with line "
     "and column information. Use \"Auto-fix\" to automatically repair common JSON mistakes.",
     "Auto-fix handles: trailing commas, unquoted keys, single quotes, missing quotes on values."},
    {"save", theme::accent::amber, "Name & Save",
     "Give your entry a descriptive name in the \"Name\" field, then click \"Save as JSON\". The entry appears "
     "instantly in the left sidebar and can be accessed any time.",
     "All entries are stored locally on your machine — no cloud, no accounts."},
    {"visibility", theme::accent::pink, "View & Export",
     "Click any saved entry in the left sidebar to view it. Switch between JSON, YAML, XML, TOML and Properties using "
     "the format chips. Use \"Copy\" to copy to clipboard or \"Export\" to save as a file.",
     "The export filename and extension match the selected view format automatically."},
};

// Rows are filled by position: icon name, accent, title, text. Unlike a step, a feature has no
// closing hint. Long texts are split into adjacent literals that the compiler joins without adding
// anything, so each piece has to keep the space at its end.
const Feature kFeatures[] = {
    {"format_paint", theme::accent::blue, "Syntax Highlighting",
     "JSON keys, strings, numbers, booleans and null values are rendered in distinct colors using a built-in tokenizer "
     "for instant readability."},
    {"check_circle_outline", theme::accent::green, "Validation & Auto-fix",
     "Catches invalid JSON with pinpointed line/column errors. Auto-fix repairs trailing commas, unquoted keys, "
     "single-quoted strings, and other common mistakes automatically."},
    {"transform", theme::accent::violet, "Multi-format Conversion",
     "Convert JSON ↔ YAML, XML, TOML, and .properties in both directions. View any saved entry in any format and "
     "export it instantly."},
    {"upload_file", theme::accent::cyan, "Import & Export",
     "Import JSON, YAML, XML, TOML, or .properties files from disk. Export any entry in any supported format with one "
     "click."},
    {"search", theme::accent::amber, "Deep Search",
     "Search saved entries by name, JSON key, or JSON value — all the way into nested structures. Match badges show "
     "exactly where the query was found."},
    {"token", theme::accent::darkAmber, "JWT Decoder",
     "Decode any JWT token instantly: header, payload and signature. Claim descriptions, human-readable timestamps, "
     "relative expiry, and copy-to-clipboard — no network calls."},
    {"folder_open", theme::accent::pink, "Local Storage",
     "All entries are stored locally in a JSON file on your machine. No account, no cloud, no telemetry. Your data "
     "stays yours."},
    {"desktop_windows", theme::accent::slate, "Cross-platform Desktop",
     "Runs natively on Windows, macOS and Linux as a desktop app with a minimum window size of 860×560 for comfortable "
     "editing."},
};

// Rows are a label and its explanation. This array and the two after it must stand before
// kTipSections, which names them. Quotes inside a text are part of what is displayed and need
// their backslash.
constexpr TipRow kSearchTips[] = {
    {"Search by name", "Type any part of the entry name — e.g. \"user\" matches \"User Profile Response\"."},
    {"Search by JSON key",
     "Type a key name — e.g. \"email\" finds entries that have an \"email\" field anywhere in the JSON."},
    {"Search by value",
     "Type a value — e.g. \"john\" finds entries where any string or number value contains \"john\"."},
    {"Clear search", "Press Escape or click the × button to clear the search and show all entries."},
    {"Match badges", "Blue badges show key matches; amber badges show value matches. Name matches have no badge."},
};

// The same kind of rows for the token decoder. Where a text quotes a button or section label, as
// with "Paste & Decode" or PAYLOAD, it has to be changed together with that label.
constexpr TipRow kJwtTips[] = {
    {"Paste & Decode", "Click \"Paste & Decode\" to read from clipboard, or type/paste directly — decoding is live."},
    {"Expiry status", "The expiry badge turns red when the token is expired, green when still valid."},
    {"No verification", "The decoder does not verify the signature — it only decodes the structure. Never trust "
                        "unverified tokens in production."},
    {"Verify with a key", "Paste a secret, a PEM key or certificate, or a JWK (or load it from a file) to check the "
                          "signature and the expiry; the Sign tab makes new tokens. Keys are never saved."},
    {"Copy payload",
     "Use the \"Copy payload\" button in the PAYLOAD section to copy the decoded claims as formatted JSON."},
};

// What auto-fix repairs is also told in the "Validate & Format" step and the "Validation &
// Auto-fix" feature, so a change to it touches three tables. The import formats are likewise
// repeated in several places.
constexpr TipRow kEditorTips[] = {
    {"Auto-fix",
     "Handles trailing commas, single-quoted strings, unquoted keys, and bare word values like true/false/null."},
    {"Non-JSON import", "Paste YAML, XML, TOML or .properties directly by selecting the matching format chip first."},
    {"Output preview", "Pick an output format chip on the right to instantly preview the conversion before saving."},
    {"Edit in place", "Click the \"Edit\" button on any saved entry to open it back in the editor and update it."},
};

// Joins each heading with its rows. A new group of tips needs its own array above and a line here;
// an array that is not listed here does not reach tipSections(). A section takes just the strong
// shade of an accent, where steps and features take the whole accent.
const TipSection kTipSections[] = {
    {"search", theme::accent::amber.strong, "Search Tips", kSearchTips},
    {"token", theme::accent::darkAmber.strong, "JWT Decoder Tips", kJwtTips},
    {"auto_fix_high", theme::accent::violet.strong, "Editor Tips", kEditorTips},
};

// Descriptions only: changing a row binds no key. The keys for finding and moving in a text are
// tested in navigationKey() of the text navigator, and the "Line" or "Line:Column" wording matches
// what parseLineColumn() accepts and what the go-to field shows as its placeholder. Change those
// together with the rows.
constexpr Shortcut kShortcuts[] = {
    {"Escape", "Clear the search bar when it has focus"},
    {"Ctrl + A", "Select all text in the editor"},
    {"Ctrl + Z", "Undo in the editor"},
    {"Ctrl + C", "Copy selected text"},
    {"Ctrl + V", "Paste from clipboard"},
    // The program's own keys, after the platform's.
    {"Ctrl + F", "Find in the editor or the shown document (elsewhere: search entries)"},
    {"Enter / Shift + Enter", "Next or previous match in the find bar (also F3 / Shift + F3)"},
    {"Ctrl + G", "Go to a line: \"Line\" or \"Line:Column\""},
    {"Ctrl + J", "Query the shown JSON document with JSONPath"},
    {"Ctrl + Shift + F", "Search the saved entries"},
    {"Ctrl + N", "New entry"},
    {"Ctrl + Enter", "Format & validate, or convert, in the editor"},
    {"Ctrl + S", "Save the entry in the editor"},
    {"Delete", "Delete the focused entry in the list (asks first)"},
    {"Ctrl + plus / Ctrl + minus", "Larger or smaller text in the editor and the views"},
    {"Ctrl + 0", "Text at its usual size"},
    {"Alt + Z", "Word wrap on or off"},
};

} // namespace

// The span takes its length from the array, so adding a step needs no count changed. It owns
// nothing, but the table lasts as long as the program, so callers may keep the span.
std::span<const Step> steps()
{
    return kSteps;
}

std::span<const Feature> features()
{
    return kFeatures;
}

// Returns the sections, not the rows; the rows of each tip group are reached through its section.
std::span<const TipSection> tipSections()
{
    return kTipSections;
}

// One flat list: the comment inside the table that parts the platform's keys from the program's
// own does not show up in the data.
std::span<const Shortcut> shortcuts()
{
    return kShortcuts;
}

} // namespace help
