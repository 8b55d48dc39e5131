#pragma once

// Folders and the names in them: the separators of this system's paths, a path cut into its
// folder and its name, and what lies at a path.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The separator between folder names in a path on this system, every character that separates
// them there (Windows takes "/" too), and every character that ends a folder part of a path
// (on Windows also "C:" before a name); and the separator between the folders of a search path
// (PATH).
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr std::string_view PathSeparators = "\\/";
inline constexpr std::string_view FolderPartEnds = "\\/:";
inline constexpr char SearchPathSeparator = ';';
#else
inline constexpr char PathSeparator = '/';
inline constexpr std::string_view PathSeparators = "/";
inline constexpr std::string_view FolderPartEnds = "/";
inline constexpr char SearchPathSeparator = ':';
#endif

inline constexpr bool IsPathSeparator(char c) {
  return PathSeparators.find(c) != std::string_view::npos;
}

// A path cut just after the last character that ends a folder part (FolderPartEnds): the
// folder, with that separator ("" for a bare name, which lies in the current folder), and the
// name after it.
struct PathParts {
  std::string Folder;
  std::string Name;
};
PathParts SplitPath(std::string_view path);

// The folders of a search path (PATH), in their order, as they are written there: split at
// SearchPathSeparator, an empty entry kept as "".
std::vector<std::string> SearchPathFolders(std::string_view searchPath);

// name below folder: one separator between them, whether or not folder ends in one. An empty
// folder gives name below the root, never a path relative to the current folder.
std::string JoinPath(std::string_view folder, std::string_view name);

// folder without the separators it ends in, so that one folder is spelled one way. A root
// keeps its own ("/", and on Windows "C:\").
std::string WithoutFinalSeparators(std::string folder);

// The launcher's current working folder, in full; empty when the system cannot tell it (it
// was removed while the launcher ran).
std::string CurrentFolder();

// True when the path exists and is a folder (a link to a folder counts as a folder).
bool IsFolder(const std::string& path);

// True when the path exists and is not a folder.
bool IsFile(const std::string& path);

// Creates one folder, the last level of the path only. False when it could not be made
// (it exists already, or its parent is missing); callers that do not care ignore the answer.
bool CreateFolder(const std::string& path);

// Removes the folder at path when it is empty; false when it is not, or cannot be removed.
bool RemoveEmptyFolder(const std::string& path);

// Creates the folder at path together with every missing folder above it; mode is the
// permission of the folders made here (POSIX bits, narrowed by the umask; ignored where none
// exist), folders that exist already keep theirs. True when path is a folder afterwards.
bool CreateFolderPath(const std::string& path, unsigned mode = 0777);

// Removes the file at path; false when it could not be removed (or is a folder).
bool RemoveFile(const std::string& path);

}  // namespace platform
