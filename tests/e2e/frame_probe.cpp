// Preloaded (LD_PRELOAD) into a real program to watch it from outside without changing it.
// It wraps glutSwapBuffers, which the viewer calls once per drawn frame, to count frames,
// and glutKeyboardFunc, to note the frame at which each key arrives. Lines go to the file
// named by PLOVENT_PROBE_REPORT:
//   frame <n> vmrss_kib <resident set size> anon_kib <its anonymous part> file_kib <mapped
//     files> shmem_kib <shared memory> heap_kib <what malloc has handed out>
//                                            at each frame listed in PLOVENT_PROBE_FRAMES
//   key <code> frame <frames drawn so far>    for every key the program receives
// With PLOVENT_PROBE_STOP_AT=<n> the program stops for good once frame n is on the screen,
// so that a picture of exactly that frame can be taken before the program is ended.
// Nothing here allocates, so the probe adds nothing to the memory it measures.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kMaxMilestones = 64;
long g_milestones[kMaxMilestones];
int g_milestoneCount = -1;  // -1: not read yet
long g_stopFrame = -1;
long g_frames = 0;

using SwapFunction = void (*)();
using KeyboardCallback = void (*)(unsigned char, int, int);
using KeyboardFunction = void (*)(KeyboardCallback);
KeyboardCallback g_programKeyboard = nullptr;

void Report(const char* line) {
    const char* path = std::getenv("PLOVENT_PROBE_REPORT");
    if (path == nullptr) return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const ssize_t ignored = write(fd, line, std::strlen(line));
    (void)ignored;
    close(fd);
}

void ReadMilestones() {
    g_milestoneCount = 0;
    if (const char* stop = std::getenv("PLOVENT_PROBE_STOP_AT")) g_stopFrame = std::strtol(stop, nullptr, 10);
    const char* list = std::getenv("PLOVENT_PROBE_FRAMES");
    while (list != nullptr && *list != '\0' && g_milestoneCount < kMaxMilestones) {
        char* end = nullptr;
        const long frame = std::strtol(list, &end, 10);
        if (end == list) break;
        g_milestones[g_milestoneCount++] = frame;
        list = *end == ',' ? end + 1 : end;
    }
}

// A field of /proc/self/status in KiB, -1 if missing.
long StatusKib(const char* status, const char* field) {
    const char* line = std::strstr(status, field);
    return line == nullptr ? -1 : std::strtol(line + std::strlen(field), nullptr, 10);
}

void ReportMilestone() {
    char status[4096];
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    ssize_t got = fd < 0 ? -1 : read(fd, status, sizeof status - 1);
    if (fd >= 0) close(fd);
    if (got < 0) got = 0;
    status[got] = '\0';
    const struct mallinfo2 heap = mallinfo2();
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame %ld vmrss_kib %ld anon_kib %ld file_kib %ld shmem_kib %ld heap_kib %zu\n",
                  g_frames, StatusKib(status, "VmRSS:"), StatusKib(status, "RssAnon:"),
                  StatusKib(status, "RssFile:"), StatusKib(status, "RssShmem:"),
                  (heap.uordblks + heap.hblkhd) / 1024);
    Report(line);
}

void NotedKeyboard(unsigned char key, int x, int y) {
    char line[64];
    std::snprintf(line, sizeof line, "key %d frame %ld\n", key, g_frames);
    Report(line);
    g_programKeyboard(key, x, y);
}
}  // namespace

extern "C" void glutSwapBuffers() {
    static const SwapFunction real = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    real();
    ++g_frames;
    if (g_milestoneCount < 0) ReadMilestones();
    for (int i = 0; i < g_milestoneCount; ++i) {
        if (g_milestones[i] == g_frames) ReportMilestone();
    }
    if (g_frames == g_stopFrame) {
        for (;;) pause();
    }
}

extern "C" void glutKeyboardFunc(KeyboardCallback callback) {
    static const KeyboardFunction real =
        reinterpret_cast<KeyboardFunction>(dlsym(RTLD_NEXT, "glutKeyboardFunc"));
    g_programKeyboard = callback;
    real(callback != nullptr ? NotedKeyboard : nullptr);
}
