// What the end-to-end tests need to run a real program in a real window: a private Xvfb,
// child processes that are always reaped, the program's window found by its title,
// screenshots read back with XGetImage, real key presses (xdotool, through XTest) and PNGs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace e2e {

extern const char* const kWindowTitle;

// Exit status of a child, as waitpid reports it.
struct ExitStatus {
    bool exited = false;     // ended through exit(); `code` holds the code
    int code = -1;
    bool signalled = false;  // ended by a signal; `signal` holds it
    int signal = 0;
    bool coreDumped = false;
};
std::string Describe(const ExitStatus& status);

// A process started by the tests. It dies with the test process (PR_SET_PDEATHSIG) and is
// killed and reaped when this object goes, so no failure path leaves it behind.
class Child {
public:
    struct Options {
        std::vector<std::string> argv;
        std::map<std::string, std::string> setEnv;
        std::vector<std::string> unsetEnv;
        std::string stdoutPath = "/dev/null";
        std::string stderrPath = "/dev/null";
        int keepFd = -1;  // a descriptor the child inherits (Xvfb's -displayfd)
    };

    explicit Child(const Options& options);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // Waits up to `seconds` for the child to end; nothing if it is still running then.
    std::optional<ExitStatus> WaitExit(double seconds);
    void Kill();  // SIGTERM, then SIGKILL if it lingers; reaps it

private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
};

// Xvfb on a display number of its own choosing (-displayfd), so parallel tests never meet.
class VirtualDisplay {
public:
    VirtualDisplay();  // throws std::runtime_error if the server does not come up
    const std::string& Name() const { return name_; }  // ":N"

private:
    std::string name_;
    std::unique_ptr<Child> server_;
};

struct Rgb {
    uint8_t r, g, b;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row, from the top
    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Pixels by the colours the scene draws with. Lit bodies always keep some green (ambient
// light), so green 0 is only ever an unlit spring line.
enum class Hue {
    Background,  // black: nothing drawn
    Reddish,     // red above green and blue: a kinematic body (floor, slab)
    Bluish,      // blue above red and green: a rigid body
    Spring,      // green 0 and red or blue: a spring line
    Axis,        // red = green, blue 0: an alignment axis line (0.8, 0.8, 0)
    Other,       // lit so brightly that the channels saturate, or edges
};
Hue Classify(Rgb pixel);

struct Census {
    int reddish = 0, bluish = 0, spring = 0, axis = 0, other = 0, background = 0;
    int springOffRamp = 0;  // spring pixels whose red + blue is not 255
    int reddishAbove = 0;   // reddish pixels above the row given to TakeCensus
};
// `aboveRow` splits off the kinematic bodies drawn above the floor (the pendulums' slab).
Census TakeCensus(const Image& image, int aboveRow);
std::string Describe(const Census& census);

// First row from the top in which more than half the pixels are reddish: the far edge of the
// floor, which lies below the horizon and moves down as the eye comes closer.
int FloorEdgeRow(const Image& image);

int DifferingPixels(const Image& a, const Image& b);

// A client connection to the display, for finding, reading and focusing windows.
class XClient {
public:
    explicit XClient(const std::string& displayName);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // A mapped top-level window whose WM_NAME is exactly `title`; 0 if none appears within
    // `seconds` or `owner` ends first.
    unsigned long WaitForWindow(const std::string& title, double seconds, Child* owner);
    std::string Title(unsigned long window);
    bool Size(unsigned long window, int* width, int* height);
    // The part of the window that lies on the screen (without a window manager freeglut's
    // window sits at (-1, -1)).
    Image Grab(unsigned long window);
    void Focus(unsigned long window);
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void RequestClose(unsigned long window);

private:
    _XDisplay* display_ = nullptr;
};

// Real key presses through XTest (xdotool), to whichever window has the focus. Key names
// are X keysym names: "p", "w", "Escape".
void PressKeys(const std::string& displayName, const std::vector<std::string>& keys);

std::string ReadFile(const std::string& path);

// A file of our own under $TMPDIR (or /tmp), removed when this object goes.
class TempFile {
public:
    explicit TempFile(const std::string& stem);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A real program on its own Xvfb, its window found by the exact title.
class ProgramSession {
public:
    struct Options {
        std::string program;
        std::vector<std::string> args;
        std::vector<std::string> wrapper;  // run the program under this, e.g. valgrind
        std::map<std::string, std::string> env;
        double windowSeconds = 60.0;  // how long the window may take to appear
    };

    // Throws std::runtime_error, with the program's stderr, if no window appears.
    explicit ProgramSession(const Options& options);
    ~ProgramSession();

    Image Grab() { return client_.Grab(window_); }
    void Press(const std::vector<std::string>& keys);  // focuses the window first
    std::string Stderr() const { return ReadFile(stderr_.Path()); }
    const std::string& DisplayName() const { return display_.Name(); }
    XClient& Client() { return client_; }
    Child& Program() { return *program_; }
    unsigned long Window() const { return window_; }

private:
    VirtualDisplay display_;
    XClient client_;
    TempFile stderr_;
    std::unique_ptr<Child> program_;
    unsigned long window_ = 0;
};

// What frame_probe.cpp wrote.
struct MemorySample {
    long residentKib = -1;  // VmRSS
    long anonKib = -1;      // RssAnon: heap, stacks, anonymous maps
    long fileKib = -1;      // RssFile: mapped files, code
    long shmemKib = -1;     // RssShmem
    long heapKib = -1;      // what malloc has handed out and not had back (main arena, maps)
};
struct ProbeReport {
    std::map<long, MemorySample> frames;     // milestone frame -> sample
    std::vector<std::pair<int, long>> keys;  // key code, frames drawn before it arrived
    bool Reached(long frame) const { return frames.count(frame) != 0; }
};
ProbeReport ReadProbeReport(const std::string& path);

void WritePng(const Image& image, const std::string& path);  // throws on failure

// Lines of a sanitizer report in a program's stderr, empty when there is none.
std::string SanitizerReport(const std::string& stderrText);

void SleepSeconds(double seconds);
double MonotonicSeconds();

// Sleeps in small slices until `condition` holds or `seconds` have passed; returns whether
// it held. Used to wait for something the program must do, never to measure it.
template <class Condition>
bool WaitUntil(double seconds, Condition condition) {
    const double end = MonotonicSeconds() + seconds;
    for (;;) {
        if (condition()) return true;
        if (MonotonicSeconds() > end) return false;
        SleepSeconds(0.05);
    }
}

}  // namespace e2e
