// Where the game's data files are: the folder given on the command line, else the "content" folder next to the
// installed executable (or in ../share/quorvane), else the source tree's content folder for runs from the build.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::content {

// Uses `folder` for every later look-up (the command line's --content-dir). An empty path goes back to the search.
void setFolder(const std::filesystem::path& folder);

// The content folder: the one set, else the first of the search that exists; empty when none does.
const std::filesystem::path& folder();

// The folders searched, in order, when none is set.
std::vector<std::filesystem::path> searchFolders();

// `relative` inside the content folder ("guns.json", "levels/mission00.json").
std::filesystem::path file(std::string_view relative);

}  // namespace engine::content
