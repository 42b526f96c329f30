// Sharing, the review page and the developer's page: commands to the host app.
#pragma once

#include <string>

class SocialController {
public:
    // The message shared on every service: caption, store link, hashtag, each followed by a
    // space.
    static std::string shareMessage();
    static const char* storeLink();
    // The browser build shares the site it is played on, and says so: a store page would
    // send the player away from the game they are sharing.
    static void shareSite(const std::string& address);

    // The text argument is not used; callers pass "".
    static void showFacebook(const std::string& text);
    static void showTwitter(const std::string& text);
    static void showLine();
    static void showMyApps();
    static void showReview();
};
