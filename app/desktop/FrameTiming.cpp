// Frame times of the real binary, one line per event.
#include "FrameTiming.h"

#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Writes a log of start-up steps, scenes, frames and memory, one text line per event. open() comes
// first, because it fixes the origin that sinceExec() subtracts from the clock to stamp the lines.
// The frame loop's calls, shown() and counters(), keep the last scene and the last counter time,
// so that scene and memory lines appear only when due.
double clockSeconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace

bool FrameTiming::open(const std::string& path, std::string& error) {
    const char* exec = std::getenv("VELMOTH_EXEC_NS");
    // Nanoseconds become seconds: "2500000000" gives 2.5. The wall clock is used because a
    // launcher in another process can read the same one.
    origin_ = exec ? std::atof(exec) * 1e-9 : clockSeconds(CLOCK_REALTIME);
    out_.open(path, std::ios::trunc);
    if (!out_) {
        error = "cannot write the timing log " + path;
        return false;
    }
    char line[96];
    std::snprintf(line, sizeof line, "main %.3f origin %s\n", sinceExec(), exec ? "exec" : "main");
    out_ << line;
    return true;
}

// Counts only the calling thread, so both readings of a difference must be taken on the same
// thread.
double FrameTiming::threadCpu() {
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

double FrameTiming::sinceExec() const {
    // An origin of 2.5 s and a clock at 2.75 s give 250 ms.
    return (clockSeconds(CLOCK_REALTIME) - origin_) * 1000.0;
}

void FrameTiming::shown(const std::string& scene, double drawCpu, std::size_t bytes,
                        std::size_t released) {
    if (!out_) return;
    char line[160];
    // The scene line goes out ahead of the first frame line of that scene.
    if (scene != scene_) {
        scene_ = scene;
        std::snprintf(line, sizeof line, "scene %.3f %s held_mb %.1f released %zu\n", sinceExec(),
                      scene.c_str(), double(bytes) / (1 << 20), released);
        out_ << line;
    }
    // CPU seconds are logged as milliseconds: 0.0021 becomes 2.1000.
    std::snprintf(line, sizeof line, "frame %.3f %.4f %s\n", sinceExec(), drawCpu * 1000.0,
                  scene.c_str());
    out_ << line;
    // Flushed now and then: a run that is killed still leaves most of its log.
    if (++frames_ % 600 == 0) out_.flush();
}

void FrameTiming::counters(std::size_t textureBytes, std::size_t copyBytes, std::size_t copies) {
    if (!out_) return;
    const double now = sinceExec();
    // At least 10000 ms lie between two counter lines; lastCounters_ starts far in the past, so
    // the first call logs at once.
    if (now - lastCounters_ < 10000.0) return;
    lastCounters_ = now;
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
#else
    const struct mallinfo m = mallinfo(); // the browser's libc has only the older call
#endif
    long rssPages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        long size = 0;
        // The second number is the resident page count; it stays 0 when it cannot be read.
        if (std::fscanf(f, "%ld %ld", &size, &rssPages) != 2) rssPages = 0;
        std::fclose(f);
    }
    const double mb = 1 << 20;
    char line[256];
    // Pages count as 4096 bytes each: 25600 pages print as 100.0.
    std::snprintf(line, sizeof line,
                  "counters %.3f rss_mb %.1f textures_mb %.1f copies_mb %.1f copies %zu "
                  "heap_used_mb %.1f heap_free_mb %.1f heap_mmap_mb %.1f\n",
                  now, double(rssPages) * 4096 / mb, double(textureBytes) / mb,
                  double(copyBytes) / mb, copies, double(m.uordblks) / mb, double(m.fordblks) / mb,
                  double(m.hblkhd) / mb);
    out_ << line;
}

void FrameTiming::phase(const char* name) {
    if (!out_) return;
    char line[96];
    std::snprintf(line, sizeof line, "phase %.3f %s\n", sinceExec(), name);
    out_ << line;
}

void FrameTiming::drawable(int w, int h) {
    if (!out_) return;
    char line[64];
    std::snprintf(line, sizeof line, "drawable %d %d\n", w, h);
    out_ << line;
}

void FrameTiming::ready(std::size_t textures, std::size_t bytes) {
    // Later calls return here, so one log holds at most one ready line.
    if (ready_ || !out_) return;
    ready_ = true;
    char line[96];
    std::snprintf(line, sizeof line, "ready %.3f textures %zu held_mb %.1f\n", sinceExec(),
                  textures, double(bytes) / (1 << 20));
    out_ << line;
    // Written out at once instead of waiting for the next periodic flush in shown().
    out_.flush();
}
