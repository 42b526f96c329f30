// Command texts to web pages.
#include "DesktopCommands.h"

// Logs command texts and turns some of them into web pages: send() writes the log line first,
// whatever the title, then passes the address from urlForCommand() to the opener.
bool DesktopCommands::openLog(const std::string& path, std::string& error) {
    log_.open(path, std::ios::app | std::ios::binary);
    if (!log_) error = "cannot open the commands log " + path;
    return bool(log_);
}

std::string DesktopCommands::urlForCommand(const std::string& text) const {
    for (const char* share : {"facebook", "twitter", "line"}) {
        const std::string prefix = std::string(share) + "@";
        // "twitter@hi" yields urlFor("twitter", "hi").
        if (text.rfind(prefix, 0) == 0) return urls_.urlFor(share, text.substr(prefix.size()));
    }
    if (text == "review" || text == "myURL" || text == "openURL") return urls_.urlFor(text);
    return {}; // advertisements and anything unknown
}

void DesktopCommands::send(const std::string& text, const std::string& title) {
    if (log_) {
        std::string line = text;
        // The replacement holds a backslash and a letter, no line break, so the search ends.
        for (std::size_t p; (p = line.find('\n')) != std::string::npos;) line.replace(p, 1, "\\n");
        log_ << line << '\n';
        log_.flush();
    }
    if (title != "command") return;
    const std::string url = urlForCommand(text);
    if (!url.empty() && open_ && UrlSettings::isWebUrl(url)) open_(url);
}
