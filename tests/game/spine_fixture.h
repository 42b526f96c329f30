// A headless engine on the shell and state fixtures, with a fresh writable directory per
// test; the game's singletons are dropped after every test so none outlives its engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "shell/Util.h"
#include "state/BlockBoard.h"
#include "state/GameSettings.h"

inline std::string spineFixtureDir() {
    return std::string(VELMOTH_FIXTURE_DIR) + "/game/spine";
}

inline std::string makeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmoth-spine-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return pattern;
}

class SpineTest : public ::testing::Test {
protected:
    static constexpr double kEpoch = 1'700'000'000.0;

    SpineTest()
        : dir_(makeTempDir()),
          app_(std::make_unique<moth::HeadlessApp>(spineFixtureDir(), dir_, kEpoch)) {}

    ~SpineTest() override {
        GameSettings::end();
        Util::end();
        Util::clearFixedSeed();
        BlockBoard::setArcade(nullptr);
        BlockBoard::setStory(nullptr);
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    moth::HeadlessApp& app() { return *app_; }
    std::string writable(const std::string& name) const { return dir_ + "/" + name; }
    std::string stageFile() const { return writable("FindWord.plist"); }

    std::string dir_;
    std::unique_ptr<moth::HeadlessApp> app_;
};
