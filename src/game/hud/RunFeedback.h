// What the player sees and hears of what happened in a run: a chain's sound, its count and a
// shake of the board; the danger of low life (the gauge pulses, a soft warning quickens); a
// block landing in the miner's column; a crush's own moment; and why the run ended.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Node.h"
#include "model/DigEvent.h"

class PlayHUD;

class RunFeedback : public moth::Node {
public:
    static constexpr int kChainLabelTag = 1200;
    static constexpr int kReasonTag = 1201;
    static constexpr int kFlashTag = 1202;
    static constexpr int kPulseTag = 1203; // the life gauge's pulse action
    static constexpr int kFirstChainShown = 3;
    static constexpr int kDangerLife = 30; // under it the gauge pulses and the warning sounds
    static constexpr float kMostShake = 6.f;

    explicit RunFeedback(PlayHUD* hud);
    std::string className() const override { return "RunFeedback"; }

    void answer(const DigEvent& e);

    // The warning's interval at that life: quicker as it falls.
    static float warningInterval(int life);
    // The board's shake for a chain of that length, capped.
    static float shakeFor(int chain);
    // The chain sound's pitch for that length.
    static float pitchFor(int chain);
    // Why a lost run ended, as the banner's second line says it.
    static std::string reasonText(DigEvent::Cause cause);

private:
    void chain(const DigEvent& e);
    void danger(int life);
    void stopDanger();
    void crushed();
    void showReason(const std::string& text);

    PlayHUD* hud_;
    std::uint64_t chainFrame_ = 0; // the frame of the last chain answered: one answer a group
    int chainLength_ = 0;
    int life_ = 100;
    bool warning_ = false;
    float gaugeScale_ = 1;
};
