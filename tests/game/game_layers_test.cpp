// The game's include rules: the HUD and the pause/result layers never include the play layers
// (they reach the board through PlayControls), the word-find HUD never includes its play layer
// (FindBoard), the word-find modes table does not know the settings, and the run models include
// no scene class nor what includes the settings back (their draws come through RunDice).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// "path: include" for every quoted include of the files under `dir` whose name starts with
// `stem` (all of them for an empty stem) that names one of `forbidden`.
std::vector<std::string> includes(const std::string& dir, const std::string& stem,
                                  const std::vector<std::string>& forbidden) {
    std::vector<std::string> found;
    const std::regex include("#include \"([^\"]+)\"");
    for (const auto& entry : fs::directory_iterator(fs::path(VELMOTH_SOURCE_DIR) / dir)) {
        const std::string name = entry.path().filename().string();
        if (!stem.empty() && name.rfind(stem, 0) != 0) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        for (auto it = std::sregex_iterator(body.begin(), body.end(), include);
             it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            for (const std::string& f : forbidden)
                if (target.rfind(f, 0) == 0) found.push_back(dir + "/" + name + ": " + target);
        }
    }
    return found;
}

} // namespace

TEST(GameLayers, NoCirclesBetweenTheBoardsAndTheirHUDs) {
    struct Rule {
        std::string dir, stem;
        std::vector<std::string> forbidden;
    };
    const Rule rules[] = {
        {"src/game/hud", "", {"play/"}},
        {"src/game/findgame", "FindGameHUD", {"findgame/FindGameLayer"}},
        {"src/game/findgame", "FindGameModes", {"findgame/FindGameSettings"}},
        {"src/game/model",
         "",
         {"play/", "hud/", "menus/", "findgame/", "engine/scene", "engine/widgets", "shell/Util",
          "shell/SoundController", "state/GameSettings"}},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.dir + "/" + r.stem);
        EXPECT_EQ(includes(r.dir, r.stem, r.forbidden), std::vector<std::string>{});
    }
}
