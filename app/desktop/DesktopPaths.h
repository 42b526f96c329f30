// Where the desktop finds its assets and keeps its saves.
#pragma once

#include <string>
#include <vector>

// The places searched for assets when --assets is not given, in order: next to the binary
// (../share/velmoth/assets), the build tree's baked assets, the install prefix.
std::vector<std::string> defaultAssetDirs();
// The asset directory to use: `requested` when given, else the first default that exists.
// Empty with `error` naming every path tried when there is none.
std::string findAssetDir(const std::string& requested, std::string& error);
// The writable directory, created if missing: `requested`, else SDL's preference directory
// ($XDG_DATA_HOME/velmoth, else ~/.local/share/velmoth). Empty with `error` on failure.
std::string prepareDataDir(const std::string& requested, std::string& error);
