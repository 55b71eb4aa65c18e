#include "jobs/pretty_json_text.h"

#include "core/json/json_pretty_stream.h"
#include "jobs/job_control.h"

std::optional<std::string> prettyJsonUnlessSame(std::string_view text)
{
    std::string differing; // the printed text, once it has left `text`
    bool differs = false;
    std::size_t written = 0;
    // Each piece is a place to stop (Cancel) and to tell how far the printing got: the printed
    // text is about as long as the given one.
    JobControl *const control = JobControl::current();
    quorvel::writePrettyJson(text, [&](std::string_view piece) {
        if (control) {
            if (control->stopRequested())
                throw JobStopped();
            control->setProgress(qint64(written), qint64(text.size()));
        }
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
