/*
 * Gathers the folders that may hold a Java runtime into one ordered list, then tests them against
 * the disk for the program of the launch mode. The order in which JavaFolderCandidates adds its
 * sources is the preference, since FindJavaFolder stops at the first match.
 */
#include "launch/JavaSearch.h"

#include <algorithm>

#include "launch/LaunchCommand.h"
#include "platform/Folders.h"

namespace {

class CandidateList {
 public:
  void Add(const std::string& folder) {
    if (folder.empty()) return;
    // Without its final separators, so that one folder is listed once.
    std::string tidy = platform::WithoutFinalSeparators(folder);
    // A repeated folder keeps its first, most wanted place.
    if (std::find(Folders.begin(), Folders.end(), tidy) == Folders.end())
      Folders.push_back(std::move(tidy));
  }
  void AddProgramsOf(const std::string& home) {
    if (home.empty()) return;
    Add(platform::JoinPath(platform::WithoutFinalSeparators(home), platform::JavaProgramsFolder));
  }

  std::vector<std::string> Folders;
};

}  // namespace

std::vector<std::string> JavaFolderCandidates(const platform::JavaPlaces& places) {
  CandidateList candidates;
  candidates.AddProgramsOf(places.Home);
  for (std::string folder : platform::SearchPathFolders(places.SearchPath)) {
    // Windows lets a folder of PATH stand in double quotes.
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
      folder = folder.substr(1, folder.size() - 2);
    // Tested after the quotes are off, since a quoted path begins with a quote and not with its
    // root. Empty PATH entries drop out here or in Add.
    if (platform::IsAbsolutePath(folder)) candidates.Add(folder);
  }
  for (const std::string& installations : places.Installations)
    for (const std::string& home : platform::InstalledJavaHomes(installations))
      candidates.AddProgramsOf(home);
  return candidates.Folders;
}

std::optional<std::string> FindJavaFolder(LaunchMode mode, const platform::JavaPlaces& places) {
  for (const std::string& folder : JavaFolderCandidates(places))
    if (HoldsJava(folder, mode)) return folder;
  return std::nullopt;
}
