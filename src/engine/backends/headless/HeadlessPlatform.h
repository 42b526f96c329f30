// The headless backend: a virtual clock, audio and commands that record every call, a
// renderer that counts quads. First-class: every test and the soak bot run on it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneQuery.h"

namespace moth {

// Starts at a given epoch; both readings advance only with advance(). Elapsed time is summed
// apart from the epoch, so thousands of 1/60 s steps do not drift at epoch magnitudes.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double epochSeconds = 1'700'000'000.0) : epoch_(epochSeconds) {}
    double wallSeconds() const override { return epoch_ + mono_; }
    double monotonicSeconds() const override { return mono_; }
    void advance(double s) { mono_ += s; }
    // Sets the wall clock alone (a player changing the device time); monotonic is untouched.
    void setWall(double s) { epoch_ = s - mono_; }

private:
    double epoch_;
    double mono_ = 0.0;
};

// Records every call as a line: "music-play bgm.mp3 loop", "effect se_select.mp3",
// "music-pause", "music-resume", "music-stop", "music-volume 0.3", "preload-music bgm.mp3",
// "preload-effect se_select.mp3", "effects-pause", "effects-resume".
class RecordingAudio : public Audio {
public:
    void preloadMusic(const std::string& f) override;
    void preloadEffect(const std::string& f) override;
    void playMusic(const std::string& f, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return playing_; }
    void setMusicVolume(float v) override;
    float musicVolume() const override { return volume_; }
    void playEffect(const std::string& f, bool loop, float pitch, float pan, float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    std::vector<std::string> log;
    // Effects played, file names only, in order.
    std::vector<std::string> effects() const;
    void clear() { log.clear(); }

private:
    bool playing_ = false, paused_ = false, loaded_ = false;
    float volume_ = 1.f;
};

class RecordingCommands : public CommandChannel {
public:
    void send(const std::string& text, const std::string& title) override {
        sent.emplace_back(text, title);
    }
    std::vector<std::pair<std::string, std::string>> sent;
    std::vector<std::string> texts() const;
    void clear() { sent.clear(); }
};

class CountingRenderer : public Renderer {
public:
    void beginFrame(Color4B) override { ++frames; }
    void drawQuads(const QuadBatch& b) override {
        ++batches;
        quads += b.vertices.size() / 4;
    }
    void endFrame() override {}
    std::size_t frames = 0, batches = 0, quads = 0;
};

class MenuItem;

// An engine on the headless platform, for tests, the soak bot and benchmarks.
// Search path: the given asset directory; writable directory: the given one. `languages`
// are those the system asks for, as a host would name them.
class HeadlessApp {
public:
    HeadlessApp(const std::string& assetDir, const std::string& writableDir,
                double epochSeconds = 1'700'000'000.0, std::vector<std::string> languages = {});
    ~HeadlessApp();

    Engine& engine() { return *engine_; }
    Director& director() { return engine_->director(); }
    VirtualClock clock;
    RecordingAudio audio;
    RecordingCommands commands;
    CountingRenderer renderer;
    // Whether each step also draws (into the counting renderer). Off only for figures of the
    // world's own speed; nothing the game decides depends on drawing.
    bool drawEveryFrame = true;

    // Advances the clock and the world in fixed 1/60 s steps; draws each frame. The clock
    // runs on while the director is paused or its loop is stopped.
    void advance(double seconds);
    // Touch at a design point: down, then up in the next step; both steps are run.
    void tap(Vec2 point);
    // These queue the event only; the next step dispatches it.
    void touchDown(Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    // The visible, touchable menu items whose normal frame or image is `name`.
    std::vector<MenuItem*> findMenuItems(const std::string& name) const;
    // Taps the centre of the one such item; false when there is none or more than one.
    bool tapFrame(const std::string& name);

    // One fixed step: clock, world, drawing.
    void stepOnce();

private:
    std::unique_ptr<Engine> engine_;
    double carry_ = 0.0;
};

} // namespace moth
