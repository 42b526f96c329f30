// The first screen's pictures, decoded on a thread of their own while SDL starts, so that the
// first frame does not wait for them. Whatever is not taken is freed at the end.
#pragma once

#include <SDL.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

class FirstPictures {
public:
    FirstPictures() = default;
    ~FirstPictures();
    FirstPictures(const FirstPictures&) = delete;
    FirstPictures& operator=(const FirstPictures&) = delete;

    // Starts decoding these files (full paths); files that cannot be read are left out quietly,
    // for the renderer to report when it needs them.
    void start(std::vector<std::string> paths);
    // The decoded picture of `path` (the caller owns it), waiting for the thread; null when it
    // was not asked for or could not be decoded.
    SDL_Surface* take(const std::string& path);

private:
    void finish();
    std::thread thread_;
    std::vector<std::pair<std::string, SDL_Surface*>> pictures_;
};
