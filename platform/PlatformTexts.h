#pragma once

// Every text of the platform layer that the player may read, in the window's language. Paths,
// names of values and keys go in as they are; the system's own reasons come from
// platform/SystemError.h, in the user's language where the system has one.

#include <cstdint>
#include <string>

namespace platform {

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
inline constexpr const char* NoRandomnessReason = "нет источника случайных чисел";
inline constexpr const char* DataFolderUnknownReason = "папка данных пользователя неизвестна";
std::string KeyFileDamagedReason(const std::string& path);
std::string KeyFileUnreadableReason(const std::string& path);
std::string FolderNotMadeReason(const std::string& folder);

// ---- The settings store ----
std::string NotUtf8ValueText(const std::string& name);
std::string FolderNotMadeText(const std::string& folder, const std::string& reason);
std::string KeepAsideFailedText(const std::string& path, const std::string& aside,
                                const std::string& reason);
std::string SettingsFileNotObjectText(const std::string& path);
inline constexpr const char* SettingsFolderUnknownText = "Папка настроек пользователя неизвестна";
std::string ValueNotSetText(const std::string& name, const std::string& key,
                            const std::string& reason);
std::string KeyNotOpenedText(const std::string& key, const std::string& reason);

}  // namespace platform
