// The story play layer: one numbered stage, dug through the boards of the main level list
// with the stage's tile set, fall time and depth goal. Everything but its differences from
// arcade play lives in PlayLayer.
#pragma once

#include <memory>
#include <string>

#include "play/PlayLayer.h"

namespace moth {
class Scene;
}
class GameStoryHUD;
class StoryBackground;
class StoryStopLayer;

class GameStoryLayer : public PlayLayer {
public:
    // stage: 1 .. 99.
    explicit GameStoryLayer(int stage);
    std::string className() const override { return "GameStoryLayer"; }

    // The play layer (z 1), the stage's background (-5), the HUD (2) and the pause/result
    // layer (3).
    static std::unique_ptr<moth::Scene> scene(int stage);
    static GameStoryLayer* sharedScene();
    static GameStoryHUD* sharedHUD();
    static StoryBackground* sharedBackground();
    static StoryStopLayer* sharedStopLayer();

    void initGame(int stage);
    int getStageNumber() const { return stage_; }
    // Depth that wins the stage ("distance%02d" of the story level list).
    int goalDistance() const override { return goalDistance_; }
    bool timesTheRun() const override { return true; }

    // Every board of a stage comes from this list.
    static constexpr const char* kLevelListFile = "LevelList.plist";
    // The tile set of a stage: 1-20 "zoo", 21-40 "eground", 41-60 "uground", else "aground".
    static const char* blockFrameFormatFor(int stage);

protected:
    const char* blockFrameFormat() const override;
    double startDropTime() const override;
    double restoredDropTime() const override;
    float collisionInterval() const override { return 0.05f; }
    // The next board of the stage keeps the stage.
    void initNextBoard(int level) override;

private:
    int stage_;
    int goalDistance_ = 0;
};
