#pragma once

// Every text of the platform layer that the player may read, in the window's language;
// platform/PlatformTexts.cpp holds their words. Paths, names of values and keys go in as they
// are; the reasons of the system's errors come from platform/SystemError.h, which words each kind
// here and gives the system's own text only for an error of no known kind. A reason ends without
// a full stop: it ends a line of its box.

#include <cstdint>
#include <string>

#include "platform/SystemError.h"

namespace platform {

// The caption of every box that refuses or reports a failure, whichever layer shows it.
extern const char* const ErrorCaption;

// "1 байт", "2 байта", "189 285 байт": a count of bytes as the player reads it, its digits
// grouped by thousands.
std::string BytesText(std::uint64_t count);
// A size limit as the player reads it: whole gigabytes or megabytes where it is one ("64 МБ",
// "1 ГБ"), else its bytes.
std::string SizeLimitText(std::uint64_t size);

// ---- Errors of the system ----
// The reason of each kind of the system's errors (platform/SystemError.h); empty for Unknown.
std::string SystemFaultReason(SystemFault fault);
// An error number of no known kind: the system's own text, from a lower-case letter and without
// its full stop, and the number, for the player to look up; the number alone where the system
// has no text. Windows' NTSTATUS goes in hexadecimal, as the system's documents give it.
std::string UnknownSystemErrorText(long error, const std::string& systemText);
std::string SystemErrorNumberText(long error);
std::string SystemStatusText(unsigned long status);
// An error the launcher has no words for: a fault in the launcher itself, kind its type.
std::string InternalErrorText(const std::string& kind);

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
