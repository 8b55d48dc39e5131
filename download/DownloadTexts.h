#pragma once

// Every text of the download that the player may read, in the window's language: the boxes of a
// run, and the reasons a file was not fetched, not accepted or not checked, with their figures.
// File names, URLs, sums and sizes go in as they are; a server's own words never do. A reason ends
// without a full stop: the box of a failed run shows it on its own line under the file's name.
// Where the player can do something about a failure, its text ends with one sentence that says
// what.
// download/DownloadTexts.cpp holds their words, in the order of this list. The caption of a
// failed run is the one every layer shows, platform::ErrorCaption.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PlatformTexts.h"

// ---- The boxes of a run ----
extern const char* const DoneText;
extern const char* const DoneCaption;
extern const char* const FailedTextPrefix;
extern const char* const UnpackFailedTextPrefix;
extern const char* const LogLinePrefix;
extern const char* const UnpackedLinePrefix;
// Another launcher holds the game folder for its own download.
extern const char* const AlreadyDownloadingText;
// The game folder could not be held for the download; the system's reason follows on the next
// line.
extern const char* const LockFailedTextPrefix;
// The run broke off before it could name a file: the system could not give what it needed (a
// thread, a file descriptor) or the window could not be reached. The reason follows on the next
// line.
extern const char* const RunBrokeTextPrefix;
// No file server is known: the build names none, and neither do the settings. howToSet says
// where the player sets GameFilesBaseUrl (platform::SetByHandText), for a value like the example.
std::string NoFileServerText(const std::string& howToSet);
extern const char* const GameFilesBaseUrlExample;

// ---- The HTTP client ----
std::string NotHttpUrlText(const std::string& url);
std::string BlankInUrlText(const std::string& url);
std::string BadPortText(const std::string& url);
std::string NoHostText(const std::string& url);
extern const char* const DownloadStoppedText;
// host and server ("host:port") as the URL names them; reason is one of the reasons below or
// platform::SystemErrorText.
std::string ServerNotFoundText(const std::string& host, const std::string& reason);
std::string ConnectFailedText(const std::string& server, const std::string& reason);
std::string AnswerFailedText(const std::string& server, const std::string& reason);
// A body longer than the file may be: announced so, or found so as it arrives.
std::string BodyAnnouncedTooLongText(std::uint64_t announced, std::uint64_t limit);
std::string BodyPassedLimitText(std::uint64_t limit);
// Any status outside 2xx, worded by its number.
std::string StatusRefusedText(unsigned status);
// The kinds of a network failure (download/NetworkError.h).
extern const char* const RefusedReason;
extern const char* const ResetReason;
extern const char* const TimedOutReason;
extern const char* const UnreachableReason;
extern const char* const NameNotFoundReason;
extern const char* const NoIpv4AddressReason;
extern const char* const NameServerSilentReason;
extern const char* const ClosedEarlyReason;
extern const char* const ClosedWithoutAnswerReason;
extern const char* const AnswerTooLargeReason;
extern const char* const NotHttpReason;
extern const char* const BadAnswerReason;
extern const char* const BadChunkReason;
// A network error of no known kind: its category and number, for the developers.
std::string UnknownNetworkErrorText(const std::string& category, int error);

// ---- The checks of a fetched file ----
std::string SizeDiffersText(std::uint64_t expected, std::uint64_t received);
std::string SizeExceededText(std::uint64_t expected);
std::string Sha1DiffersText(const std::string& expected, const std::string& received);
// A native library and the archive that holds its copy: "lwjgl.dll в архиве
// lwjgl-platform-....jar".
std::string NativePlaceText(std::string_view native, std::string_view archive);
std::string NativeSizeDiffersText(const std::string& place, std::uint64_t expected,
                                  std::uint64_t received);
std::string NativeSizeExceededText(const std::string& place, std::uint64_t expected);
std::string NativeBytesDifferText(const std::string& place, std::uint64_t firstByte);
// Why a native library cannot be checked against its archive in the game folder.
std::string ArchiveMissingText(std::string_view archive);
std::string ArchiveUnreadableText(std::string_view archive, const std::string& reason);
std::string ArchiveDamagedText(std::string_view archive, const std::string& detail);
std::string ArchiveLacksText(std::string_view archive, std::string_view native);

// Why a native library cannot be unpacked from its archive in the game folder.
std::string UnpackArchiveDamagedText(std::string_view archive, const std::string& detail);
std::string UnpackArchiveLacksText(std::string_view archive, std::string_view native);

// ---- A zip archive that cannot give a member ----
// What the player reads: the archive is damaged (fetching it again is the cure), with the
// detail below in brackets.
std::string ZipDamagedText(const std::string& detail);
// The details; member names come quoted.
extern const char* const NoZipDirectoryReason;
extern const char* const Zip64ArchiveReason;
extern const char* const SeveralDisksReason;
extern const char* const DirectoryOutsideReason;
extern const char* const ArchiveShrankReason;
std::string DirectoryTooLargeText(std::uint64_t size, std::uint64_t limit);
std::string DirectoryEntryDamagedText(int entry);
std::string DirectoryEntryOverrunText(int entry);
std::string Zip64MemberText(const std::string& member);
std::string MemberTooLargeText(const std::string& member, std::uint64_t declared,
                               std::uint64_t limit);
std::string MemberEncryptedText(const std::string& member);
std::string MemberMethodText(const std::string& member, unsigned method);
std::string NoMemberHeaderText(const std::string& member);
std::string MemberHeaderMismatchText(const std::string& member);
std::string MemberDataOverrunText(const std::string& member);
std::string StoredSizeMismatchText(const std::string& member, std::uint64_t stored,
                                   std::uint64_t declared);
std::string InflatesToMoreText(const std::string& member, std::uint64_t declared);
std::string DeflateDamagedText(const std::string& member);
std::string DeflateCutShortText(const std::string& member);
std::string InflatesToLessText(const std::string& member, std::uint64_t produced,
                               std::uint64_t declared);
std::string CrcFailedText(const std::string& member);

// ---- Settings of the file servers and of the checks that do not fit ----
std::string BaseUrlRefusedText(const std::string& setting, const std::string& value,
                               const std::string& builtIn);
std::string ClientSha1RefusedText(const std::string& setting, const std::string& value);
std::string VerifyRefusedText(const std::string& setting, const std::string& value, bool verifying);
