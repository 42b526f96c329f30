// What the browser page gives the run: the canvas's size as the page laid it out, the links
// it read, new tabs, saves written on to IndexedDB, and the page's clock.
#pragma once

#include <string>

namespace web {

// The canvas's drawn size in pixels, as the page laid it out (its box times the pixel ratio
// the page holds to).
void canvasSize(int& width, int& height);
// Where the page put links.conf, made from the site's links.json.
std::string linksDirectory();
// Opens a checked http/https address in a new tab, with no way back to this page.
void openInNewTab(const std::string& url);
// Tells the page that a save file was replaced, so it writes the saves on to IndexedDB.
void saveWritten(const std::string& path);
// Shows why the game could not start on the page itself (over the canvas, and once on the
// console).
void showStartFailure(const std::string& message);
// Seconds the page's own copy of the splash picture has been on screen.
double splashShownSeconds();
// Seconds on the page's monotonic clock.
double nowSeconds();

} // namespace web
