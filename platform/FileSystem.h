#pragma once

#include <string>
#include <string_view>

namespace platform {

// The separator between folder names in a path on this system, and every character that
// ends a folder part of a path there (Windows takes "/" too, and "C:" before a name).
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr std::string_view FolderPartEnds = "\\/:";
#else
inline constexpr char PathSeparator = '/';
inline constexpr std::string_view FolderPartEnds = "/";
#endif

// True when the path exists and is a folder (a link to a folder counts as a folder).
bool IsFolder(const std::string& path);

// True when the path exists and is not a folder.
bool IsFile(const std::string& path);

// Creates one folder, the last level of the path only. False when it could not be made
// (it exists already, or its parent is missing); callers that do not care ignore the answer.
bool CreateFolder(const std::string& path);

// Creates the folder at path together with every missing folder above it; mode is the
// permission of the folders made here (POSIX bits, narrowed by the umask; ignored where none
// exist), folders that exist already keep theirs. True when path is a folder afterwards.
bool CreateFolderPath(const std::string& path, unsigned mode = 0777);

// The whole content of the file at path. Throws std::runtime_error with the system's reason
// (platform::ReadFailedText) when it cannot be read, and when it holds more than maxSize
// bytes, so that a file that is not what it should be cannot take all the memory.
std::string ReadFile(const std::string& path, std::size_t maxSize);

// Replaces the file at path with bytes, or creates it: the bytes go to a temporary file in
// the same folder, are flushed to disk and the temporary file is renamed over path, so the
// old file stays whole until the new one is complete. On failure the temporary file is
// removed and a std::runtime_error carries the system's reason (platform::WriteFailedText).
// The temporary file is named ".<name>.<random>.tmp", so a copy left behind by a crash never
// passes for the file itself (and lists as hidden on POSIX; on Windows a hidden attribute would
// pass on to the file). Windows replaces with MoveFileEx, written through to the disk; a file
// another program holds open without sharing it stays as it was, and the write fails.
// mode is the permission of the new file (POSIX bits, narrowed by the umask; ignored where
// none exist); it applies to a replaced file too, since the old one is not reused.
void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);

}  // namespace platform
