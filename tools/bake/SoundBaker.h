// Sounds: synthesises every effect at the loudness of its role and the four music tracks (a
// minute or more of eight-bar sections each, looping) as PCM, checks that each loop joins
// without a click, and encodes them to MP3 with lame, several at a time. For the browser the
// music is also cut into parts that stream one after the other.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bake {

class SoundBaker {
public:
    static bool write(const std::string& dir, int jobs, std::string* error);
    static std::vector<std::string> names();

    // The music for the browser: each track as parts of a few seconds (bgm.part00.mp3, ...)
    // that the page plays back to back, and music.json naming them, in place of the whole
    // tracks in `dir`: {"rate": R, "tracks": {"bgm.mp3": [{"file", "lead", "length"}, ...]}},
    // where a part's own samples (after the encoder's delay) start with `lead` samples that
    // belong to the part before, then its `length` samples, then as many of the next part's.
    static bool writeWebMusic(const std::string& dir, int jobs, std::string* error);

    // Where the parts of a track of `samples` lie: a short first part so that playing can
    // begin early, then parts of kPartSeconds, the last taking a short remainder.
    struct Part {
        std::size_t start, length;
    };
    static constexpr double kFirstPartSeconds = 4;
    static constexpr double kPartSeconds = 10;
    static constexpr std::size_t kPartEdge = 2304; // two MP3 frames
    static std::vector<Part> planParts(std::size_t samples, int rate);
    static std::string partName(const std::string& track, std::size_t index);

    // The largest sample-to-sample step across a loop's seam compared with the largest step
    // inside it; a clean loop gives a value near or below 1.
    static double seamRatio(const std::vector<float>& loop);
};

} // namespace bake
