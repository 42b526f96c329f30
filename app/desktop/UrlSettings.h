// The web pages the desktop opens for share, review, my-apps and banner commands. Defaults are
// compiled in; a "links.conf" in the data directory may replace them, but only with http or
// https addresses (anything else is refused, said once, and the default kept).
#pragma once

#include <map>
#include <string>
#include <vector>

class UrlSettings {
public:
    static constexpr const char* kFileName = "links.conf";
    // The keys: facebook, twitter, line (share; "{text}" stands for the URL-encoded message),
    // review, myURL, openURL.
    static const std::vector<std::string>& keys();

    UrlSettings(); // the defaults
    // Reads `text` (key = value lines, '#' comments); problems go to `warnings`, one each.
    void load(const std::string& text, std::vector<std::string>& warnings);
    // Loads dir/links.conf when present; writes a commented file of the defaults when it is
    // missing, so a player can find what to edit. Warnings go to stderr.
    void loadFromDirectory(const std::string& dir);
    static std::string defaultFileText();

    // The page for a key, with "{text}" replaced by the encoded `shareText`; empty for an
    // unknown key.
    std::string urlFor(const std::string& key, const std::string& shareText = {}) const;

    static bool isWebUrl(const std::string& url);
    static std::string urlEncode(const std::string& text);

private:
    std::map<std::string, std::string> urls_;
};
