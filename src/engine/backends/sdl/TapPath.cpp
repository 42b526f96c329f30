// Key and scripted taps through the director's touch queue.
#include "engine/backends/sdl/TapPath.h"

#include "engine/core/Director.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"

namespace moth {

void TapPath::tap(Vec2 point) {
    director_.queueTouch(TouchPhase::Began, point);
    pendingUps_.push_back(point);
}

void TapPath::afterStep() {
    // Downs queued before this step were dispatched in it; their ups go to the next one.
    releasing_.swap(pendingUps_);
    for (Vec2 p : releasing_) director_.queueTouch(TouchPhase::Ended, p);
    releasing_.clear();
}

std::vector<Vec2> TapPath::findFrame(const std::string& name) const {
    std::vector<Vec2> centres;
    Scene* scene = director_.runningScene();
    if (!scene) return centres;
    for (MenuItem* item : findTouchableMenuItems(scene, name)) {
        const Size s = item->contentSize();
        centres.push_back(item->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    return centres;
}

std::size_t TapPath::tapFrame(const std::string& name) {
    const std::vector<Vec2> found = findFrame(name);
    if (found.size() == 1) tap(found.front());
    return found.size();
}

bool TapPath::pressFrame(const std::string& name) {
    const std::vector<Vec2> found = findFrame(name);
    if (found.empty()) return false;
    tap(found.back()); // drawn last, so in front
    return true;
}

} // namespace moth
