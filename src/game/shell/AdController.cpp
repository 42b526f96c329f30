// Each advertisement request is one fire-and-forget command titled "command".
#include "shell/AdController.h"

#include "engine/core/Engine.h"

namespace {
// Turns each static call into one text command on the engine's command channel. Nothing is
// returned or remembered here, so callers get no sign of whether an advertisement appeared.
void sendCommand(const char* text) {
    moth::engine().commands().send(text, "command");
}
} // namespace

void AdController::showBannerBtm() {
    sendCommand("showBannerBtm");
}
void AdController::showBannerTop() {
    sendCommand("showBannerTop");
}
void AdController::stopAds() {
    sendCommand("stopAds");
}
void AdController::showIcon() {
    sendCommand("showIcon");
}
void AdController::stopIcon() {
    sendCommand("stopIcon");
}
void AdController::showInter() {
    sendCommand("showInter");
}
