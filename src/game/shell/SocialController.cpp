// Builds the share, review and my-apps commands and sends them on the command channel.
#include "shell/SocialController.h"

#include "engine/core/Engine.h"
#include "shell/Texts.h"

#ifndef VELMOTH_STORE_URL
// Sends the host app text commands, each share being a service word, "@" and one common message.
// The review and my-apps calls send a bare word instead. The link is a macro with a default, so a
// build can define its own, and shareMessage() picks that up through storeLink().
#define VELMOTH_STORE_URL "https://play.google.com/store/apps/details?id=com.velmoth.game"
#endif

namespace {
std::string g_site; // the site's address, when the game is played on one

void sendCommand(const std::string& text) {
    moth::engine().commands().send(text, "command");
}
} // namespace

const char* SocialController::storeLink() {
    return VELMOTH_STORE_URL;
}

void SocialController::shareSite(const std::string& address) {
    g_site = address;
}

std::string SocialController::shareMessage() {
    if (!g_site.empty())
        return std::string(Texts::get(Txt::ShareMessageWeb)) + " " + g_site + " #velmoth ";
    return std::string(Texts::get(Txt::ShareMessage)) + " " + storeLink() + " #velmoth ";
}

void SocialController::showFacebook(const std::string&) {
    sendCommand("facebook@" + shareMessage());
}

void SocialController::showTwitter(const std::string&) {
    sendCommand("twitter@" + shareMessage());
}

void SocialController::showLine() {
    sendCommand("line@" + shareMessage());
}

void SocialController::showMyApps() {
    sendCommand("myURL");
}

void SocialController::showReview() {
    sendCommand("review");
}
