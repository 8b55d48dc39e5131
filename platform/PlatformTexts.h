#pragma once

// Every text of the platform layer that the player may read, in the window's language;
// platform/PlatformTexts.cpp holds their words. Paths, names of values and keys go in as they
// are; the system's own reasons come from platform/SystemError.h, in the user's language where
// the system has one.

#include <cstdint>
#include <string>

namespace platform {

// The caption of every box that refuses or reports a failure, whichever layer shows it.
extern const char* const ErrorCaption;

// "1 байт", "2 байта", "5 байт": a count of bytes as the player reads it.
std::string BytesText(std::uint64_t count);

// The system gave no words of its own for an error number.
std::string SystemErrorNumberText(long error);

// ---- Files ----
std::string WriteFailedText(const std::string& path, const std::string& reason);
std::string ReadFailedText(const std::string& path, const std::string& reason);
// Why a file larger than a reader takes is not read.
std::string LargerThanAllowedReason(std::uint64_t maxSize);

// ---- Sums ----
std::string Sha1FailedText(const std::string& reason);

// ---- The protection of the session ----
std::string ProtectFailedText(const std::string& reason);
extern const char* const NoRandomnessReason;
extern const char* const DataFolderUnknownReason;
std::string KeyFileDamagedReason(const std::string& path);
std::string KeyFileUnreadableReason(const std::string& path);
std::string FolderNotMadeReason(const std::string& folder);

// ---- The settings store ----
std::string NotUtf8ValueText(const std::string& name);
std::string FolderNotMadeText(const std::string& folder, const std::string& reason);
std::string KeepAsideFailedText(const std::string& path, const std::string& aside,
                                const std::string& reason);
std::string SettingsFileNotObjectText(const std::string& path);
extern const char* const SettingsFolderUnknownText;
// Where and how a text value of the store is set by hand: a line of the settings file, or a
// string value of the registry key.
std::string SetInFileText(const std::string& path, const std::string& name,
                          const std::string& example);
std::string SetInRegistryText(const std::string& key, const std::string& name,
                              const std::string& example);
std::string ValueNotSetText(const std::string& name, const std::string& key,
                            const std::string& reason);
std::string KeyNotOpenedText(const std::string& key, const std::string& reason);

}  // namespace platform
