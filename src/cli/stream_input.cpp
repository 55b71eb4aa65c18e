/*
 * Opens the input of a streaming command and runs a job over it, turning failures into messages
 * and exit statuses. A named file that is small or not regular goes straight to readCommandInput.
 * Other input becomes a StreamedText, over a mapping or over read(), filled until it ends or holds
 * kWholeInputLimit bytes. If it ended, or is UTF-16 or UTF-32, the result carries `whole`;
 * otherwise it carries `text`, which runOnStreamedJson needs.
 */
#include "cli/stream_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

#include "cli/json_command.h"
#include "cli/json_error_report.h"
#include "cli/output.h"
#include "core/format_error.h"
#include "core/json/json_stream.h"
#include "core/text/text_decoding.h"

namespace quorvel::cli {

namespace {

// An input that cannot be read any further (status 2, unlike bad input).
class ReadFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Closes the descriptor only when it was opened here, so standard input stays open. The read
// callback shares the handle, which keeps the descriptor open for as long as the text may still
// ask for bytes; a mapping outlives its descriptor and needs no such hold.
struct FileHandle {
    int fd;
    bool owned;
    ~FileHandle()
    {
        if (owned)
            ::close(fd);
    }
};

bool startsWith(const StreamedText &text, std::string_view prefix)
{
    return std::string_view(text.begin(), static_cast<std::size_t>(text.end() - text.begin())).starts_with(prefix);
}

} // namespace

std::optional<StreamInput> openStreamInput(const ParsedArguments &args)
{
    const std::string_view path = args.path();
    const bool fromStdin = path.empty() || path == "-";
    // Starts unowned: the temporary copied into the shared handle runs its destructor too, and
    // must close nothing.
    auto file = std::make_shared<FileHandle>(FileHandle{STDIN_FILENO, false});
    if (!fromStdin) {
        struct stat info {};
        // A small or unusual file is read whole, with the messages of every command.
        if (::stat(std::string(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            static_cast<std::size_t>(info.st_size) <= kWholeInputLimit) {
            auto input = readCommandInput(args);
            if (!input)
                return std::nullopt;
            return StreamInput{input->name, std::move(input), nullptr, nullptr};
        }
        file->fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
        file->owned = file->fd >= 0;
        if (file->fd < 0) {
            std::cerr << "quorvel-cli: cannot open " << path << ": " << std::strerror(errno) << '\n';
            return std::nullopt;
        }
    }
    const std::string name = fromStdin ? "-" : std::string(path);
    std::shared_ptr<StreamedText> text;
    std::shared_ptr<const void> mapping;
    // A large regular file is mapped rather than copied: it reaches the reader a piece at a
    // time all the same, and the pages behind it go back.
    struct stat info {};
    // A mapping starts at byte 0, so standard input that an earlier reader has already advanced
    // must be read from its offset instead. An empty file cannot be mapped, and some special files
    // report size 0 though they have content; both go through read().
    if (::fstat(file->fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        ::lseek(file->fd, 0, SEEK_CUR) == 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        void *address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file->fd, 0);
        if (address != MAP_FAILED) {
            watchMapping(static_cast<const char *>(address), size, name);
            mapping = std::shared_ptr<const void>(address, [size](const void *at) {
                ::munmap(const_cast<void *>(at), size);
            });
            text = std::make_shared<StreamedText>(std::string_view(static_cast<const char *>(address), size));
        }
    }
    try {
        // Also the fallback when mmap fails.
        if (!text)
            text = std::make_shared<StreamedText>([file, name](char *buffer, std::size_t capacity) -> std::size_t {
            for (;;) {
                const ssize_t count = ::read(file->fd, buffer, capacity);
                if (count >= 0)
                    return static_cast<std::size_t>(count);
                // A signal that interrupts the read before any byte arrives is no failure, so the
                // read is tried again.
                if (errno != EINTR)
                    throw ReadFailure("quorvel-cli: cannot read " + (name == "-" ? std::string("standard input") : name) +
                                      ": " + std::strerror(errno));
            }
        });
        // What arrives first decides: an input that ends soon is read whole.
        while (!text->ended() && static_cast<std::size_t>(text->end() - text->begin()) < kWholeInputLimit)
            text->more(text->begin());
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return std::nullopt;
    }
    // Redirected only after the first bytes have arrived, so an input that fails before this
    // leaves the output file alone.
    const auto outputPath = args.value("--output");
    if (outputPath && !redirectOutputTo(*outputPath))
        return std::nullopt;
    // Text in UTF-16 or UTF-32 (by its byte order mark) is decoded whole.
    const bool wide = startsWith(*text, "\xFF\xFE") || startsWith(*text, "\xFE\xFF") ||
                      startsWith(*text, std::string_view("\0\0\xFE\xFF", 4));
    // The mark of little-endian UTF-32 begins with FF FE as well, so the first test above covers
    // it.
    if (text->ended() || wide) {
        try {
            while (!text->ended())
                text->more(text->begin());
        } catch (const std::exception &error) {
            std::cerr << error.what() << '\n';
            return std::nullopt;
        }
        // The view points into the text's buffer or the mapping, so its storage holds both alive.
        InputView view{name, {text->begin(), static_cast<std::size_t>(text->end() - text->begin())},
                       std::make_shared<std::pair<std::shared_ptr<StreamedText>, std::shared_ptr<const void>>>(text, mapping)};
        try {
            if (auto decoded = decodeDocument(view.text, false)) {
                auto storage = std::make_shared<std::string>(std::move(*decoded));
                // The view must move to the decoded string first: the next line empties `storage`
                // and lets go of the bytes the view pointed into.
                view.text = *storage;
                view.storage = std::move(storage);
            }
        } catch (const FormatError &error) {
            std::cerr << "quorvel-cli: " << name << ": " << error.message() << '\n';
            return std::nullopt;
        }
        return StreamInput{name, std::move(view), nullptr, nullptr};
    }
    if (startsWith(*text, "\xEF\xBB\xBF"))
        text->skip(3);
    return StreamInput{name, std::nullopt, std::move(text), std::move(mapping)};
}

// Call only when `text` is set; it is dereferenced unchecked, and is null for an input that was
// read whole.
int runOnStreamedJson(const StreamInput &input, const std::function<int(StreamedText &text)> &job)
{
    StreamedText &text = *input.text;
    const auto report = [&](std::size_t byte, std::string_view message) {
        // Offsets count from the start of the input, but bytes before released() are gone, so the
        // window starts there. With 1000 bytes released, an error at byte 1250 lies at 250 in the
        // window, while its line and column still come from 1250.
        const std::size_t from = text.released();
        const std::string_view window(text.data() + from, text.size() - from);
        reportJsonErrorAt(input.name, window, byte - from, text.positionOf(byte), message);
    };
    try {
        return job(text);
    } catch (const JsonSyntaxError &error) {
        // An error without an offset is placed at the end of what has arrived.
        report(error.offset().value_or(text.size()), error.message());
    } catch (const RepeatedKeyInStream &error) {
        report(error.byteOffset(), error.message());
    } catch (const ReadFailure &error) {
        std::cerr << error.what() << '\n';
        return 2;
    } catch (const FormatError &error) {
        std::cerr << input.name << ": " << error.message() << '\n';
    }
    // Bad input of each kind ends here after its message; only a failed read returns 2 above.
    return 1;
}

} // namespace quorvel::cli
