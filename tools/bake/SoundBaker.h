// Sounds: synthesises every effect at the loudness of its role and the four music tracks (a
// minute or more of eight-bar sections each, looping) as PCM, checks that each loop joins
// without a click, and encodes them to MP3 with lame, several at a time.
#pragma once

#include <string>
#include <vector>

namespace bake {

class SoundBaker {
public:
    static bool write(const std::string& dir, int jobs, std::string* error);
    static std::vector<std::string> names();

    // The largest sample-to-sample step across a loop's seam compared with the largest step
    // inside it; a clean loop gives a value near or below 1.
    static double seamRatio(const std::vector<float>& loop);
};

} // namespace bake
