#pragma once

#include <string>
#include <vector>

// Appends to list every file below folder whose name matches mask (see platform::MatchesMask),
// as folder text + the names of the levels below it + the file's name. folder ends with the
// path separator; names are appended to it directly, so entries have the form of folder.
//
// Order: for each folder, first everything found in its subfolders, each walked completely in
// the order the system lists them, then the folder's own matching files in listing order.
// Nothing is sorted and duplicates stay. Hidden folders (and system ones, where the system
// has them) are not walked; hidden files are collected. A folder whose name matches the mask
// is walked, never collected. Links to folders are walked like folders, except a link back to
// a folder the walk is already inside, so a cycle of links ends.
// A folder that is missing or cannot be listed yields nothing, and the walk goes on.
void CollectFiles(const std::string& folder, const std::string& mask,
                  std::vector<std::string>& list);
