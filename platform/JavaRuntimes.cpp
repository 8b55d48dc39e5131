/*
 * Builds the ordered list of folders where a Java runtime's programs may lie. One collector takes
 * the named home first, then the search path, then the recorded installations, and drops repeats,
 * so a folder keeps the place of its earliest source. Homes get the programs folder appended;
 * search path entries go in without it.
 */
#include "platform/JavaRuntimes.h"

#include <algorithm>

#include "platform/Folders.h"
#include "platform/JavaCalls.h"

namespace platform {

namespace {

// A folder without the separators it may end in, so that one folder is listed once. A root
// keeps its own ("/", "C:\").
std::string WithoutFinalSeparators(std::string folder) {
  // At "C:\" the colon before the last character stops the loop, at "/" the size does; "/usr//"
  // becomes "/usr".
  while (folder.size() > 1 && IsPathSeparator(folder.back()) && folder[folder.size() - 2] != ':')
    folder.pop_back();
  return folder;
}

class CandidateList {
 public:
  void Add(const std::string& folder) {
    if (folder.empty()) return;
    std::string tidy = WithoutFinalSeparators(folder);
    if (std::find(Folders.begin(), Folders.end(), tidy) == Folders.end())
      Folders.push_back(std::move(tidy));
  }
  void AddProgramsOf(const std::string& home) {
    if (home.empty()) return;
    std::string folder = WithoutFinalSeparators(home);
    if (!IsPathSeparator(folder.back())) folder += PathSeparator;
    Add(folder + calls::JavaProgramsFolder);
  }

  std::vector<std::string> Folders;
};

}  // namespace

std::vector<std::string> JavaFolderCandidates(const JavaPlaces& places) {
  CandidateList candidates;
  candidates.AddProgramsOf(places.Home);
  std::size_t start = 0;
  // With <= the entry after the last separator gets its turn even when empty: "/a:/b" (5
  // characters) starts at 0 and 3, then 6 ends the loop.
  while (start <= places.SearchPath.size()) {
    std::size_t end = places.SearchPath.find(SearchPathSeparator, start);
    if (end == std::string::npos) end = places.SearchPath.size();
    std::string folder = places.SearchPath.substr(start, end - start);
    // Windows lets a folder of PATH stand in double quotes.
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
      folder = folder.substr(1, folder.size() - 2);
    // A relative entry would change its meaning with the current folder, so it is dropped.
    if (calls::IsAbsolutePath(folder)) candidates.Add(folder);
    start = end + 1;
  }
  for (const std::string& installations : places.Installations)
    for (const std::string& home : calls::InstalledJavaHomes(installations))
      candidates.AddProgramsOf(home);
  return candidates.Folders;
}

}  // namespace platform
