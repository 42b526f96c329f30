// The message box the game uses as a one-way command channel to its host app.
#pragma once

#include <string>

namespace moth {

class CommandChannel {
public:
    virtual ~CommandChannel() = default;
    virtual void send(const std::string& text, const std::string& title) = 0;
};

} // namespace moth
