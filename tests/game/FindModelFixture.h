// Shared set-up of the word board model tests: a headless engine with a scratch asset and data
// directory, a fixed random seed, and helpers that write puzzle files.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "HeadlessGameTest.h"
#include "findgame/FindGameSettings.h"
#include "shell/Util.h"

class FindModelTest : public HeadlessGameTest {
public:
    static std::vector<int> answer(const FindGameSettings* s) {
        return std::vector<int>(s->questionVector, s->questionVector + s->questionLength);
    }
    static std::vector<int> order(const FindGameSettings* s) {
        return std::vector<int>(s->questionNumber, s->questionNumber + s->questionNumberCount);
    }
    static std::vector<moth::Vec2> hintPath(const FindGameSettings* s) {
        return std::vector<moth::Vec2>(s->hintVector, s->hintVector + s->hintVectorLength);
    }

protected:
    static std::string fixtureDir() { return std::string(VELMOTH_FIXTURE_DIR) + "/game/findgame"; }

    void SetUp() override {
        startEngine({fixtureDir()});
        Util::end();
        Util::setFixedSeed(20261223);
    }

    std::string assets() const { return assetsDir().string(); }
    void useSearchPaths(std::vector<std::string> dirs) {
        app->engine().files().setSearchPaths(std::move(dirs));
    }
    FindGameSettings* settings() { return FindGameSettings::sharedSettings(); }

    // Writes a puzzle file into the scratch asset directory: entry i under "wordthree%04d".
    // An entry that starts with '<' is written as raw plist XML, otherwise as a string.
    void writePuzzles(const std::string& file, const std::vector<std::string>& entries) {
        std::string body;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "wordthree%04zu", i);
            body += std::string("<key>") + key + "</key>";
            body +=
                entries[i].starts_with("<") ? entries[i] : "<string>" + entries[i] + "</string>";
            body += "\n";
        }
        writeAsset(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                         "<dict>\n" +
                             body + "</dict>\n</plist>\n");
    }

    // A word of `n` distinct codes from `first` on, as the file stores it.
    static std::string word(int n, int first = 500) {
        std::string s;
        char code[16];
        for (int i = 0; i < n; ++i) {
            std::snprintf(code, sizeof code, "%03d", (first + i) % 1000);
            s += code;
        }
        return s;
    }

    // Sets Mode and reads the mode's file as the play layer does.
    FindGameSettings* startGame(int mode, int category = 1, int categoryNumber = 0) {
        FindGameSettings* s = settings();
        s->setMode(mode);
        s->setCategoryMode(category);
        s->setCategoryNumber(categoryNumber);
        s->initQuestionBoard(1, 0, s->getPuzzleFileName());
        return s;
    }
};
