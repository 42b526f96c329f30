// Arcade play through the real binary, headless: the debug start opens the play scene, the
// down key digs (the break cue sounds, the score grows) and a screenshot shows the board.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of the score label: the second "score.fnt" read-out of the HUD's dump.
int scoreIn(const std::string& dump) {
    std::size_t hud = dump.find("\"class\":\"GameHUD\"");
    if (hud == std::string::npos) return -1;
    std::regex label("\"text\":\"([0-9]+)\"");
    std::sregex_iterator it(dump.begin() + long(hud), dump.end(), label), end;
    // Read-outs in their order: depth, score.
    if (it == end || ++it == end) return -1;
    return std::stoi((*it)[1]);
}

} // namespace

TEST(VelmothPlay, StartArcadeDigsWithTheDownKey) {
    if (!fs::exists(fs::path(VELMOTH_ASSET_DIR) / "Ground_Ground.plist")) GTEST_SKIP();
    // Per process: other builds' test runs may use the temporary directory at the same time.
    fs::path dir = fs::temp_directory_path() / ("velmoth_e2e_play_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "script.txt") << "3.4 dump " << (dir / "before.json").string() << "\n"
                                      << "3.5 key down\n"
                                      << "3.8 dump " << (dir / "after.json").string() << "\n"
                                      << "3.9 screenshot " << (dir / "play.png").string() << "\n";
    std::string cmd = "'" + std::string(VELMOTH_BINARY) +
                      "' --headless --seed 5 --start-arcade 1 --assets '" + VELMOTH_ASSET_DIR +
                      "' --data-dir '" + (dir / "data").string() + "' --audio-log '" +
                      (dir / "audio.log").string() + "' --script '" +
                      (dir / "script.txt").string() + "' >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::string before = readAll(dir / "before.json"), after = readAll(dir / "after.json");
    EXPECT_NE(before.find("\"class\":\"GameLayer\""), std::string::npos);
    EXPECT_NE(before.find("\"class\":\"PlayerSprite\""), std::string::npos);
    EXPECT_NE(before.find("\"class\":\"GRSprite\""), std::string::npos);
    EXPECT_EQ(scoreIn(before), 0);
    EXPECT_GE(scoreIn(after), 30);
    std::string audio = readAll(dir / "audio.log");
    EXPECT_NE(audio.find("bgm.mp3"), std::string::npos);
    EXPECT_NE(audio.find("se_break.mp3"), std::string::npos);
    EXPECT_GT(fs::file_size(dir / "play.png"), 1000u);
    fs::remove_all(dir);
}
