// The still background behind story play.
#include "play/StoryBackground.h"

// Hands a frame name to BackgroundLayer; frameForStage() can supply that name from a stage number,
// 0 and 61 both giving "stage_back03".
StoryBackground::StoryBackground(const std::string& frameName) : BackgroundLayer(frameName) {}

std::string StoryBackground::frameForStage(int stage) {
    if (stage >= 1 && stage <= 20) return "background";
    if (stage >= 21 && stage <= 40) return "stage_back02";
    if (stage >= 41 && stage <= 60) return "stage_back01";
    return "stage_back03";
}
