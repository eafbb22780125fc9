/*
 * Starts programs on a private X server and observes them from outside. A ProgramSession brings up
 * a VirtualDisplay, connects an XClient to it, starts the program as a Child and polls until the
 * expected window is found; screenshots and key presses then go to that window. Processes all pass
 * through Child, which forks, execs and reaps, and remembers the exit status once it is known.
 * Grab turns a window into an Image, which the colour functions classify, count and compare.
 * Failures to set up surface as exceptions, while waits that run out return an empty or zero
 * result.
 */
#include "harness.h"

#include "e2e_paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace e2e {

// WaitForWindow compares titles for equality, so spacing and punctuation here matter.
const char* const kWindowTitle = "Plovent testing environment - Simple Sample- W,A,S,D to move";

// The monotonic clock does not jump when the wall clock is set, which the deadlines here rely on.
// Its origin is arbitrary, so only differences between two readings mean anything.
double MonotonicSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Splits the time into whole seconds and nanoseconds: 2.5 becomes 2 s and 500,000,000 ns. When a
// signal interrupts nanosleep, it writes the remaining time back into `interval`, so the loop
// sleeps only for the rest.
void SleepSeconds(double seconds) {
    timespec interval;
    interval.tv_sec = static_cast<time_t>(seconds);
    interval.tv_nsec = static_cast<long>((seconds - static_cast<double>(interval.tv_sec)) * 1e9);
    while (nanosleep(&interval, &interval) != 0 && errno == EINTR) {
    }
}

// A default-constructed status, which WaitExit stores when waitpid fails, gives an empty string.
std::string Describe(const ExitStatus& status) {
    std::ostringstream out;
    if (status.exited) out << "exit code " << status.code;
    if (status.signalled) out << "signal " << status.signal << " (" << strsignal(status.signal) << ")";
    if (status.coreDumped) out << ", core dumped";
    return out.str();
}

namespace {
ExitStatus FromWaitStatus(int raw) {
    ExitStatus status;
    if (WIFEXITED(raw)) {
        status.exited = true;
        status.code = WEXITSTATUS(raw);
    }
    // The signal number and the core flag are meaningful only when WIFSIGNALED holds, so they are
    // read inside this branch.
    if (WIFSIGNALED(raw)) {
        status.signalled = true;
        status.signal = WTERMSIG(raw);
        status.coreDumped = WCOREDUMP(raw);
    }
    return status;
}

// Runs in the forked child until exec. The tests are single-threaded, so allocating here
// cannot meet a lock held by another thread.
[[noreturn]] void BecomeChild(const Child::Options& options, pid_t parent) {
    // This setting survives the exec of an ordinary program, so it covers the started program too.
    // It only reacts to a later death of the parent, hence the check that follows.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the parent died before the line above

    const int in = open("/dev/null", O_RDONLY);
    const int out = open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Drops what the fork copied from the test process, such as X connections and pipe ends, as
    // well as the three descriptors just duplicated onto 0 to 2.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != options.keepFd) close(fd);
    }
    // VirtualDisplay creates its pipe with O_CLOEXEC; without clearing that flag the kept
    // descriptor would close at execvp.
    if (options.keepFd >= 0) fcntl(options.keepFd, F_SETFD, 0);

    // Removal comes first, so a name listed in both ends up set.
    for (const std::string& name : options.unsetEnv) unsetenv(name.c_str());
    for (const auto& [name, value] : options.setEnv) setenv(name.c_str(), value.c_str(), 1);

    // The pointers refer to strings owned by `options`, which outlive the exec. execvp needs the
    // closing null, and it searches PATH, so bare names such as "Xvfb" work.
    std::vector<char*> argv;
    for (const std::string& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. The parent sees this as exit code 127 from WaitExit, not as
    // an exception from the constructor. _exit skips the exit handlers and stdio buffers inherited
    // from the test process.
    _exit(127);
}
}  // namespace

Child::Child(const Options& options) {
    if (options.argv.empty()) throw std::invalid_argument("Child: empty argv");
    // Taken before the fork so that the child can compare it with getppid() and notice a parent
    // that has already gone.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + strerror(errno));
    if (pid_ == 0) BecomeChild(options, parent);
}

Child::~Child() { Kill(); }

// A zero wait still polls once, so this call can reap the child and store its status.
bool Child::Running() { return !WaitExit(0.0).has_value(); }

// Polls with WNOHANG every 10 ms. The deadline is checked after waitpid, so even 0 seconds makes
// one real attempt. A child can be reaped only once, so the result is kept in `status_` and later
// calls return it without touching the pid, which the system may have reused.
std::optional<ExitStatus> Child::WaitExit(double seconds) {
    if (status_) return status_;
    const double end = MonotonicSeconds() + seconds;
    for (;;) {
        int raw = 0;
        const pid_t got = waitpid(pid_, &raw, WNOHANG);
        if (got == pid_) {
            status_ = FromWaitStatus(raw);
            return status_;
        }
        if (got < 0 && errno != EINTR) {
            status_ = ExitStatus{};  // not ours any more; nothing left to reap
            return status_;
        }
        if (MonotonicSeconds() >= end) return std::nullopt;
        SleepSeconds(0.01);
    }
}

// The `status_` guard keeps signals away from a pid that has been reaped. The child gets 5 seconds
// to end after SIGTERM; after SIGKILL the wait is only for reaping.
void Child::Kill() {
    if (pid_ <= 0 || status_) return;
    kill(pid_, SIGTERM);
    if (WaitExit(5.0)) return;
    kill(pid_, SIGKILL);
    WaitExit(60.0);
}

VirtualDisplay::VirtualDisplay() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    Child::Options options;
    options.argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp", "-noreset"};
    options.keepFd = fds[1];
    server_ = std::make_unique<Child>(options);
    // With the parent's copy of the write end closed, the read below returns 0 as soon as Xvfb
    // exits, instead of waiting out the 30 seconds.
    close(fds[1]);

    // Xvfb writes the number it chose, then a newline, once it accepts clients.
    std::string number;
    const double end = MonotonicSeconds() + 30.0;
    // The number may arrive in pieces, so reading goes on until the newline. Each poll gets only
    // the time left to the common deadline.
    while (number.find('\n') == std::string::npos) {
        pollfd wait{fds[0], POLLIN, 0};
        const int left = static_cast<int>((end - MonotonicSeconds()) * 1000.0);
        if (left <= 0 || poll(&wait, 1, left) <= 0) break;
        char buffer[32];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    // Timeout, read error and early end of the server all arrive here. Throwing destroys
    // `server_`, which stops Xvfb if it still runs.
    if (number.find('\n') == std::string::npos) {
        throw std::runtime_error("Xvfb did not report a display number");
    }
    name_ = ":" + number.substr(0, number.find('\n'));
}

// The order of the tests matters. Black also has green 0, so it must go first; pure red (255, 0,
// 0) would pass as Reddish, so Spring is tested before it. (204, 204, 0) is Axis, (120, 60, 60)
// Reddish, and a tie for the largest channel such as (200, 200, 200) ends as Other.
Hue Classify(Rgb p) {
    if (p.r == 0 && p.g == 0 && p.b == 0) return Hue::Background;
    if (p.g == 0) return Hue::Spring;
    if (p.b == 0 && p.r == p.g) return Hue::Axis;
    if (p.r > p.g && p.r > p.b) return Hue::Reddish;
    if (p.b > p.r && p.b > p.g) return Hue::Bluish;
    return Hue::Other;
}

Census TakeCensus(const Image& image, int aboveRow) {
    Census census;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb p = image.At(x, y);
            switch (Classify(p)) {
                case Hue::Background: ++census.background; break;
                case Hue::Reddish:
                    ++census.reddish;
                    // These pixels are counted in `reddish` as well. With `aboveRow` at 0 or at
                    // FloorEdgeRow's -1, none qualify.
                    if (y < aboveRow) ++census.reddishAbove;
                    break;
                case Hue::Bluish: ++census.bluish; break;
                case Hue::Spring: {
                    ++census.spring;
                    // The stretch ramp keeps red + blue at 1 for every ratio; allow rounding.
                    const int sum = p.r + p.b;
                    // On the 0 to 255 scale the sum should be 255, give or take 2: (128, 0, 127)
                    // passes, while (100, 0, 100) sums to 200 and counts as off the ramp.
                    if (sum < 253 || sum > 257) ++census.springOffRamp;
                    break;
                }
                case Hue::Axis: ++census.axis; break;
                case Hue::Other: ++census.other; break;
            }
        }
    }
    return census;
}

std::string Describe(const Census& c) {
    std::ostringstream out;
    out << "reddish " << c.reddish << " (above the floor " << c.reddishAbove << "), bluish "
        << c.bluish << ", spring " << c.spring << " (off the ramp " << c.springOffRamp
        << "), axis " << c.axis << ", other " << c.other << ", background " << c.background;
    return out.str();
}

// Returns -1 when no row qualifies, which includes an empty image. Doubling the count avoids
// integer halving: a row 1024 wide needs at least 513 reddish pixels.
int FloorEdgeRow(const Image& image) {
    for (int y = 0; y < image.height; ++y) {
        int reddish = 0;
        for (int x = 0; x < image.width; ++x) {
            if (Classify(image.At(x, y)) == Hue::Reddish) ++reddish;
        }
        if (2 * reddish > image.width) return y;
    }
    return -1;
}

int DifferingPixels(const Image& a, const Image& b) {
    // Images of different size are not compared; the result is then the pixel count of `a`. This
    // also keeps the shared index below within both vectors.
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const Rgb p = a.pixels[i], q = b.pixels[i];
        if (p.r != q.r || p.g != q.g || p.b != q.b) ++differing;
    }
    return differing;
}

namespace {
// A window can vanish between listing and reading it; such errors are expected here.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Counts the zero bits below the mask: 0xff0000 gives 16. A zero mask gives 0, where the loop
// would otherwise never end.
int MaskShift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales a channel of any width to 0..255. For mask 0xf800 the shift is 11 and the maximum 31, so
// a raw 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255. A zero mask yields 0, with the divisor
// replaced by 1.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    const unsigned long value = (pixel & mask) >> MaskShift(mask);
    const unsigned long max = mask >> MaskShift(mask);
    return static_cast<uint8_t>(max == 255 ? value : value * 255 / (max == 0 ? 1 : max));
}
}  // namespace

XClient::XClient(const std::string& displayName) {
    display_ = XOpenDisplay(displayName.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot open display " + displayName);
    // The handler applies to the whole process, not just this connection. Xlib's default handler
    // would end the test on the first such error.
    XSetErrorHandler(IgnoreXError);
}

XClient::~XClient() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

// Xlib allocates the name, so it is copied and released with XFree. A window without a name gives
// an empty string.
std::string XClient::Title(unsigned long window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window, &name) != 0 && name != nullptr) title = name;
    if (name != nullptr) XFree(name);
    return title;
}

// On failure the outputs are left as they were.
bool XClient::Size(unsigned long window, int* width, int* height) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

unsigned long XClient::WaitForWindow(const std::string& title, double seconds, Child* owner) {
    unsigned long found = 0;
    WaitUntil(seconds, [&] {
        // Returning true here only ends the wait early; `found` stays 0, which is why the result
        // of WaitUntil is ignored.
        if (owner != nullptr && !owner->Running()) return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && found == 0; ++i) {
                XWindowAttributes attributes;
                // A window that has vanished since XQueryTree fails this call and is skipped. Only
                // direct children of the root are examined, which is enough while no window
                // manager wraps them in frames.
                if (XGetWindowAttributes(display_, children[i], &attributes) &&
                    attributes.map_state == IsViewable && Title(children[i]) == title) {
                    found = children[i];
                }
            }
            if (children != nullptr) XFree(children);
        }
        return found != 0;
    });
    return found;
}

Image XClient::Grab(unsigned long window) {
    Image image;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return image;
    const int screenWidth = WidthOfScreen(attributes.screen);
    const int screenHeight = HeightOfScreen(attributes.screen);
    // XGetImage fails for areas outside the screen, so the rectangle is clipped in window
    // coordinates. An 800x600 window at (-1, -1) on a 1024x768 screen gives x from 1 to 800 and y
    // from 1 to 600, hence a 799x599 image whose first pixel is window pixel (1, 1).
    const int x0 = attributes.x < 0 ? -attributes.x : 0;
    const int y0 = attributes.y < 0 ? -attributes.y : 0;
    const int x1 = std::min(attributes.width, screenWidth - attributes.x);
    const int y1 = std::min(attributes.height, screenHeight - attributes.y);
    // A window wholly off the screen gives an empty image, as does a failed query or capture.
    if (x1 <= x0 || y1 <= y0) return image;

    XImage* shot = XGetImage(display_, window, x0, y0, static_cast<unsigned>(x1 - x0),
                             static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (shot == nullptr) return image;
    image.width = x1 - x0;
    image.height = y1 - y0;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                Rgb{Channel(pixel, shot->red_mask), Channel(pixel, shot->green_mask),
                    Channel(pixel, shot->blue_mask)};
        }
    }
    XDestroyImage(shot);
    return image;
}

void XClient::Focus(unsigned long window) {
    // No window manager runs under Xvfb, so the focus is ours to give.
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    // Waits until the server has handled both requests. xdotool uses a connection of its own, so
    // without this its keys could arrive before the focus has moved.
    XSync(display_, False);
}

// This only delivers the request; the program decides when to end, so a caller has to wait for it
// with WaitExit.
void XClient::RequestClose(unsigned long window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

// Blocks until xdotool has finished and throws if it fails or takes over 30 seconds; in the latter
// case the Child destructor stops it.
void PressKeys(const std::string& displayName, const std::vector<std::string>& keys) {
    Child::Options options;
    options.argv = {"xdotool", "key", "--delay", "40"};
    options.argv.insert(options.argv.end(), keys.begin(), keys.end());
    options.setEnv["DISPLAY"] = displayName;
    Child xdotool(options);
    const std::optional<ExitStatus> status = xdotool.WaitExit(30.0);
    if (!status || !status->exited || status->code != 0) {
        throw std::runtime_error("xdotool key failed: " +
                                 (status ? Describe(*status) : std::string("still running")));
    }
}

ProgramSession::ProgramSession(const Options& options)
    : client_(display_.Name()), stderr_("stderr") {
    Child::Options run;
    // The wrapper comes first, so it is what gets executed: {"valgrind", "--tool=memcheck"} is
    // followed by the program's path and then its arguments.
    run.argv = options.wrapper;
    run.argv.push_back(options.program);
    run.argv.insert(run.argv.end(), options.args.begin(), options.args.end());
    run.setEnv = options.env;
    // Assigned after the caller's environment, so the session's own display wins over any DISPLAY
    // given there.
    run.setEnv["DISPLAY"] = display_.Name();
    if (kSanitizedBuild && *kSanitizerPreload != '\0') run.setEnv["LD_PRELOAD"] = kSanitizerPreload;
    run.stderrPath = stderr_.Path();
    program_ = std::make_unique<Child>(run);
    window_ = client_.WaitForWindow(kWindowTitle, options.windowSeconds, program_.get());
    if (window_ == 0) {
        // A zero wait tells a program that ended from one that runs without the window. Throwing
        // from here skips ~ProgramSession, but the members already built are destroyed, `program_`
        // first, so the process is still stopped.
        const std::optional<ExitStatus> status = program_->WaitExit(0.0);
        throw std::runtime_error("no window titled \"" + std::string(kWindowTitle) + "\" from " +
                                 options.program + " (" +
                                 (status ? Describe(*status) : std::string("still running")) +
                                 "); its stderr:\n" + Stderr());
    }
}

// Does nothing if the test has already waited for the program's end.
ProgramSession::~ProgramSession() { program_->Kill(); }

void ProgramSession::Press(const std::vector<std::string>& keys) {
    client_.Focus(window_);
    PressKeys(display_.Name(), keys);
}

// Parses the whole file afresh on each call, so tests can poll it while the program runs; a file
// that is absent or empty gives an empty report. A repeated frame number replaces the earlier
// sample, while keys are kept in file order: "key 112 frame 7" adds {112, 7}. Lines matching
// neither form are ignored.
ProbeReport ReadProbeReport(const std::string& path) {
    ProbeReport report;
    std::istringstream lines(ReadFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        long frame = 0, key = 0;
        MemorySample m;
        if (std::sscanf(line.c_str(), "frame %ld vmrss_kib %ld anon_kib %ld file_kib %ld shmem_kib %ld heap_kib %ld",
                        &frame, &m.residentKib, &m.anonKib, &m.fileKib, &m.shmemKib, &m.heapKib) == 6) {
            report.frames[frame] = m;
        } else if (std::sscanf(line.c_str(), "key %ld frame %ld", &key, &frame) == 2) {
            report.keys.emplace_back(static_cast<int>(key), frame);
        }
    }
    return report;
}

void WritePng(const Image& image, const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    static_assert(sizeof(Rgb) == 3, "Rgb must be three packed bytes");
    // The row stride of 0 tells libpng that rows follow each other without padding, which is how
    // Image stores them; together with the size check above, this lets the vector be passed as it
    // is.
    if (png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
        throw std::runtime_error("cannot write " + path + ": " + png.message);
    }
}

// Gives an empty string when the file cannot be opened, so callers cannot tell that from an empty
// file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SanitizerReport(const std::string& stderrText) {
    static const char* const kMarkers[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                           "runtime error:", "UndefinedBehaviorSanitizer"};
    size_t first = std::string::npos;
    // npos is the largest size_t, so a marker that is absent never wins the minimum: hits at 120
    // and 40 give 40, and npos remains only if none is found.
    for (const char* marker : kMarkers) first = std::min(first, stderrText.find(marker));
    if (first == std::string::npos) return "";
    // Caps the excerpt at 6000 characters, counted from the earliest marker.
    return stderrText.substr(first, 6000);
}

TempFile::TempFile(const std::string& stem) {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
                          "/plovent-e2e-" + stem + "-XXXXXX";
    // mkstemp replaces the six X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed for " + pattern);
    // The file now exists under a unique name, and that is all that is needed: users open it again
    // by its path.
    close(fd);
    path_ = buffer.data();
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

}  // namespace e2e
