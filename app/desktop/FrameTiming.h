// The --timing log: when the real binary shows each frame, what drawing it cost, and when
// every sheet was up; for the benchmarks, which read it (never for tests' pass or fail).
// Times are milliseconds since the launcher's VELMOTH_EXEC_NS (CLOCK_REALTIME nanoseconds
// taken just before it started the process), or since main() without it.
#pragma once

#include <fstream>
#include <string>

class FrameTiming {
public:
    // Marks the start; false with a reason when the file cannot be written.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    // CPU seconds of this thread so far.
    static double threadCpu();
    // A frame has just been shown: its drawing took `drawCpu` seconds of this thread.
    // Logs the pictures held (`bytes`) and let go so far whenever the scene changes.
    void shown(const std::string& scene, double drawCpu, std::size_t bytes, std::size_t released);
    // What the process holds, logged every few seconds of frames so a long run shows what
    // grows: the renderer's pictures and copies, and the C heap as malloc counts it.
    void counters(std::size_t textureBytes, std::size_t copyBytes, std::size_t copies);
    // A step of start-up has ended.
    void phase(const char* name);
    // The size in pixels of what is drawn, once the window is made.
    void drawable(int w, int h);
    // Every picture on its way is decoded and uploaded (logged once): `textures` held.
    void ready(std::size_t textures, std::size_t bytes);

private:
    double sinceExec() const;
    std::ofstream out_;
    double origin_ = 0; // CLOCK_REALTIME seconds
    bool ready_ = false;
    unsigned long frames_ = 0;
    double lastCounters_ = -1e9;
    std::string scene_;
};
