// The browser build's audio player: the page's Web Audio graph (app/web/audio.js) decodes each
// file once and plays it on buffer sources through gain nodes, so the browser's own audio
// thread mixes and a slow frame cannot starve it. This side keeps what the game asked for
// (what plays, what is paused, the volume) and waits for sounds still streaming in; music that
// the site serves in parts is played by the page as its parts come.
// Without a device (--mute, or no Web Audio) every call keeps that state and makes no sound.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Audio.h"

namespace moth {

class BrowserAudio : public Audio {
public:
    // Turns a file name ("bgm.mp3") into a full path; empty when there is no such file.
    using Resolver = std::function<std::string(const std::string&)>;

    BrowserAudio(Resolver resolve, bool openDevice);
    ~BrowserAudio() override;
    BrowserAudio(const BrowserAudio&) = delete;
    BrowserAudio& operator=(const BrowserAudio&) = delete;

    bool hasDevice() const { return device_; }

    void preloadMusic(const std::string& file) override;
    void preloadEffect(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return volume_; }
    void playEffect(const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // Sounds asked for while still streaming in are handed to the page once they are in;
    // music asked to play meanwhile starts then.
    void takeArrivals();
    std::size_t soundsWaiting() const { return waiting_.size(); }

private:
    // The page's path for `file`, or empty (still arriving: queued; missing: said once).
    std::string ready(const std::string& file, bool music);
    // Whether the page streams this track in parts instead of reading its whole file.
    bool streamed(const std::string& file);

    Resolver resolve_;
    bool device_ = false;
    bool playing_ = false, paused_ = false;
    float volume_ = 1.f;
    std::set<std::string> reported_;
    std::vector<std::pair<std::string, bool>> waiting_;        // file, music
    std::optional<std::pair<std::string, bool>> musicToStart_; // file, loop
    std::optional<std::string> streamListPath_;                // music.json, or empty
};

} // namespace moth
