// Content faults said once: a damaged level list or puzzle file is reported, not repeated.
#pragma once

#include <string>

// Says what was wrong with some content on stderr, once per distinct message in the process.
void warnOnce(const std::string& message);
// Forgets what was said, so a test can watch a message appear once.
void warnOnceReset();
