#include "jobs/pretty_json_text.h"

#include "core/json/json_pretty_stream.h"

std::optional<std::string> prettyJsonUnlessSame(std::string_view text)
{
    std::string differing; // the printed text, once it has left `text`
    bool differs = false;
    std::size_t written = 0;
    quorvel::writePrettyJson(text, [&](std::string_view piece) {
        if (!differs) {
            const std::string_view same = text.substr(std::min(written, text.size()), piece.size());
            if (same == piece) {
                written += piece.size();
                return;
            }
            differs = true;
            differing.assign(text.substr(0, written));
        }
        differing.append(piece);
        written += piece.size();
    });
    if (!differs && written == text.size())
        return std::nullopt;
    if (!differs)
        return std::string(text.substr(0, written));
    return differing;
}
