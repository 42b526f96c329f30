// Debug start: straight into arcade play (--start-arcade N), skipping the splash and title.
#pragma once

// Runs the arcade play scene of `mode` (0..3) in place of the first scene. False (and the
// normal start kept) when the play scene is not available in this build.
bool startArcadeForDebug(int mode);
