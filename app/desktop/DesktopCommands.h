// The desktop's side of the command channel: each command text goes to the log (when asked
// for), share, review, my-apps and banner-link commands open a web page, advertisement
// commands do nothing (the desktop shows no ads).
#pragma once

#include <fstream>
#include <functional>
#include <string>

#include "UrlSettings.h"
#include "engine/platform/CommandChannel.h"

class DesktopCommands : public moth::CommandChannel {
public:
    using Opener = std::function<void(const std::string& url)>;

    // `open` may be empty (headless: nothing is opened).
    DesktopCommands(UrlSettings urls, Opener open)
        : urls_(std::move(urls)), open_(std::move(open)) {}

    // Appends every command text to `path`; false with a reason when it cannot be opened.
    bool openLog(const std::string& path, std::string& error);

    void send(const std::string& text, const std::string& title) override;

    // The page a command opens, or "" for commands that open nothing.
    std::string urlForCommand(const std::string& text) const;

private:
    UrlSettings urls_;
    Opener open_;
    std::ofstream log_;
};
