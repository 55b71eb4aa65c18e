/*
 * Reads a file or standard input and gives its decoded text as a view, together with the storage
 * that keeps the view alive. A memory mapping is tried first; pipes and other inputs that cannot
 * be mapped are read into a string. Before mapped bytes are handed out, watchMapping records their
 * range in a process-wide variable and installs the SIGBUS handler that reads it. Decoding comes
 * last and may replace the mapped bytes with a new string, so view and storage have to change
 * together.
 */
#include "cli/input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "core/format_error.h"
#include "cli/output.h"
#include "core/text/text_decoding.h"

namespace quorvel::cli {

namespace {

// Reads everything from `fd` into `out`, growing it geometrically.
bool readAll(int fd, std::string &out)
{
    std::size_t used = 0;
    // Starts at 65536 bytes and doubles when full. An input of 100000 bytes fills the first round,
    // and the second, with room for 131072, takes the other 34464 and then meets the end.
    std::size_t capacity = std::size_t{1} << 16;
    for (;;) {
        bool failed = false;
        bool ended = false;
        // Avoids zeroing memory that read is about to fill. The bytes of earlier rounds are kept,
        // and the returned count becomes the string's length, so failure and end have to be passed
        // out through captured flags.
        out.resize_and_overwrite(capacity, [&](char *data, std::size_t size) {
            while (used < size) {
                const ssize_t count = ::read(fd, data + used, size - used);
                // A signal interrupted the call before it read anything; trying again loses no
                // data.
                if (count < 0 && errno == EINTR)
                    continue;
                if (count <= 0) {
                    failed = count < 0;
                    ended = true;
                    break;
                }
                used += static_cast<std::size_t>(count);
            }
            return used;
        });
        if (failed)
            return false;
        if (ended)
            return true;
        capacity *= 2;
    }
}

// A mapped file that another program truncates raises SIGBUS when a page past its new end is
// read. The handler turns that into a message and status 2 instead of a crash; the mapping's
// place and the message are kept where it can read them without allocating.
struct MappedRange {
    const char *begin = nullptr;
    const char *end = nullptr;
    // Composed beforehand, since building a string inside a signal handler could allocate.
    char message[512] = {};
    std::size_t messageSize = 0;
};
// Global because a signal handler is given no pointer to the program's own data. It holds a single
// range, which the next recorded mapping replaces.
MappedRange mappedInput;

extern "C" void reportFileChanged(int signal, siginfo_t *info, void *)
{
    const auto *at = static_cast<const char *>(info->si_addr);
    if (at >= mappedInput.begin && at < mappedInput.end) {
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, mappedInput.message, mappedInput.messageSize);
        removeOutputTemporaryFromSignal();
        ::_exit(2);
    }
    // Returning runs the faulting instruction again, which raises SIGBUS a second time, now with
    // the default action.
    std::signal(signal, SIG_DFL); // another fault: the usual end
}


// Owns one mapping and unmaps it when the last InputView sharing it goes. Copying is disabled
// because two owners would unmap the same range twice.
class Mapping {
public:
    Mapping(void *address, std::size_t size) : m_address(address), m_size(size) {}
    Mapping(const Mapping &) = delete;
    Mapping &operator=(const Mapping &) = delete;
    ~Mapping()
    {
        ::munmap(m_address, m_size);
    }

private:
    void *m_address;
    std::size_t m_size;
};

// Maps a regular file read from its start; none when `fd` is anything else or cannot be mapped.
std::optional<InputView> mapped(int fd, const std::string &name)
{
    struct stat info {};
    // The mapping below starts at byte 0, so a redirected input that has been partly consumed is
    // left to read, which goes on from the current offset.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::lseek(fd, 0, SEEK_CUR) != 0)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(info.st_size);
    // mmap refuses a length of 0. An empty file is a success with empty text, not a reason to fall
    // back.
    if (size == 0)
        return InputView{{}, {}, nullptr};
    void *address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED)
        return std::nullopt;
    // Has to come before the bytes are first read, so that a truncation is caught from the start.
    watchMapping(static_cast<const char *>(address), size, name);
    auto mapping = std::make_shared<const Mapping>(address, size);
    return InputView{{}, {static_cast<const char *>(address), size}, std::move(mapping)};
}

std::optional<InputView> read(int fd, const std::string &name)
{
    if (auto view = mapped(fd, name))
        return view;
    auto text = std::make_shared<std::string>();
    if (!readAll(fd, *text))
        return std::nullopt;
    // Braced initializers run left to right: the view is taken from *text before the pointer is
    // moved away. The string itself stays where it is.
    return InputView{{}, *text, std::move(text)};
}

} // namespace

void watchMapping(const char *address, std::size_t size, const std::string &name)
{
    const std::string message = "quorvel-cli: " + name + ": the file changed while being read\n";
    if (message.size() > sizeof mappedInput.message)
        return;
    message.copy(mappedInput.message, message.size());
    mappedInput.messageSize = message.size();
    mappedInput.begin = address;
    mappedInput.end = address + size;
    struct sigaction action {};
    action.sa_sigaction = reportFileChanged;
    // SA_SIGINFO selects the three-argument handler, whose siginfo_t carries the faulting address.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

std::optional<InputView> readInputView(std::string_view path, const InputDecoding &decoding)
{
    const bool fromStdin = path.empty() || path == "-";
    const std::string name = fromStdin ? "-" : std::string(path);
    std::optional<InputView> input;
    if (fromStdin) {
        input = read(STDIN_FILENO, "standard input");
        if (!input) {
            std::cerr << "quorvel-cli: cannot read standard input: " << std::strerror(errno) << '\n';
            return std::nullopt;
        }
    } else {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::cerr << "quorvel-cli: cannot open " << name << ": " << std::strerror(errno) << '\n';
            return std::nullopt;
        }
        struct stat info {};
        // Opening a directory read-only succeeds, so it is recognised here and given the errno
        // that the message below prints.
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
            errno = EISDIR;
        else
            input = read(fd, name);
        // Saved because close may overwrite errno. The mapping stays valid after the descriptor is
        // closed.
        const int readErrno = errno;
        ::close(fd);
        if (!input) {
            std::cerr << "quorvel-cli: cannot read " << name << ": " << std::strerror(readErrno) << '\n';
            return std::nullopt;
        }
    }
    input->name = name;
    try {
        // No result means that the text can be used as it is, and the view goes on pointing at the
        // original bytes.
        if (auto decoded = decodeDocument(input->text, decoding.xml, decoding.encoding)) {
            auto text = std::make_shared<std::string>(std::move(*decoded));
            input->text = *text;
            // Releases the previous mapping or string, so it must follow the line that points the
            // view at the decoded text.
            input->storage = std::move(text);
        }
    } catch (const FormatError &error) {
        // The case is recognised by the start of the message, so rewording it in the decoder would
        // drop the hint.
        const bool notUtf8 = !decoding.encoding && error.message().starts_with("The text is not valid UTF-8");
        std::cerr << "quorvel-cli: " << name << ": " << error.message() << (notUtf8 ? decoding.notUtf8Hint : "")
                  << '\n';
        return std::nullopt;
    }
    return input;
}

// Copies the text into a string of its own, so the result does not depend on the mapping, which is
// released on return.
std::optional<Input> readInput(std::string_view path)
{
    auto view = readInputView(path);
    if (!view)
        return std::nullopt;
    return Input{std::move(view->name), std::string(view->text)};
}

} // namespace quorvel::cli
