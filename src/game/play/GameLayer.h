// The arcade play layer: the digging board of the four arcade modes (time attack, 500 m,
// 1000 m, infinite). Everything but its differences from story play lives in PlayLayer.
#pragma once

#include <memory>
#include <string>

#include "play/PlayLayer.h"

namespace moth {
class Scene;
}
class GameHUD;
class BackgroundLayer;
class StopLayer;

class GameLayer : public PlayLayer {
public:
    // mode: 0 time attack, 1 500 m, 2 1000 m, 3 infinite.
    explicit GameLayer(int mode);
    std::string className() const override { return "GameLayer"; }

    // The play layer (z 1), the background (-5), the HUD (2) and the pause/result layer (3).
    static std::unique_ptr<moth::Scene> scene(int mode);
    static GameLayer* sharedScene();
    static GameHUD* sharedHUD();
    static BackgroundLayer* sharedBackground();
    static StopLayer* sharedStopLayer();

    void initGame();
    int getGameMode() const { return gameMode_; }
    const std::string& getLevelListFile() const { return levelListFile_; }
    // The level list each arcade mode digs through.
    static std::string levelListFor(int mode);

    int goalDistance() const override;
    bool timesTheRun() const override { return gameMode_ == 0; }

protected:
    const char* blockFrameFormat() const override;
    double startDropTime() const override;
    double restoredDropTime() const override;

private:
    int gameMode_;
    std::string levelListFile_;
};
