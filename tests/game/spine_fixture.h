// A headless engine on the shell and state fixtures, with a fresh scratch directory per test.
#pragma once

#include <string>

#include "HeadlessGameTest.h"
#include "shell/Util.h"
#include "state/BlockBoard.h"
#include "state/GameSettings.h"

inline std::string spineFixtureDir() {
    return std::string(VELMOTH_FIXTURE_DIR) + "/game/spine";
}

class SpineTest : public HeadlessGameTest {
protected:
    SpineTest() { startEngine({spineFixtureDir()}); }

    std::string writable(const std::string& name) const { return (writableDir() / name).string(); }
    std::string stageFile() const { return writable("FindWord.plist"); }
};
