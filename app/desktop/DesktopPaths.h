// Where the desktop finds its assets and keeps its saves.
#pragma once

#include <string>
#include <vector>

// The places searched for assets when --assets is not given, in order: next to the binary
// (../share/velmoth/assets), the build tree's baked assets, the install prefix.
std::vector<std::string> defaultAssetDirs();
// The files a folder must hold to be the game's assets whatever the picture set (the score
// font, the first level list); the set in use is checked at start-up.
const std::vector<std::string>& requiredAssets();
// The asset directory to use: `requested` when given, else the first default that holds the
// assets. Empty with `error` naming the folder and what it lacks, or every path tried.
std::string findAssetDir(const std::string& requested, std::string& error);
// The writable directory, created if missing: `requested`, else SDL's preference directory
// ($XDG_DATA_HOME/velmoth, else ~/.local/share/velmoth). A named directory that cannot be
// made still comes back, with `error` saying why: the game plays on and says nothing is saved.
// Empty (with `error`) only when there is no directory to name at all.
std::string prepareDataDir(const std::string& requested, std::string& error);
