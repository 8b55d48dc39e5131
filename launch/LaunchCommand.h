#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/LaunchTexts.h"
#include "platform/Process.h"

// How the Java command line is spelled on one system. The parameter text keeps the Windows
// command-line form everywhere (double quotes group a value); only the separators and the
// program names differ.
struct CommandStyle {
  char PathSeparator;       // between folder names
  char ClassPathSeparator;  // after each class path entry: what the Java runtime splits on
  std::string_view NormalProgram;
  std::string_view DebugProgram;
};
// Windows has a windowless runtime (javaw.exe) and one with a console (java.exe).
inline constexpr CommandStyle WindowsCommandStyle{'\\', ';', "javaw.exe", "java.exe"};
// Elsewhere there is only java; a debug start shows its output in a terminal instead.
inline constexpr CommandStyle PosixCommandStyle{'/', ':', "java", "java"};
#ifdef _WIN32
inline constexpr CommandStyle NativeCommandStyle = WindowsCommandStyle;
#else
inline constexpr CommandStyle NativeCommandStyle = PosixCommandStyle;
#endif

// "Обычный запуск" or "Режим отладки".
enum class LaunchMode { Normal, Debug };

// The archives that make up the class path.
inline constexpr const char* ArchiveMask = "*.jar";
// The game is always told this release, whatever the version folder is called.
inline constexpr const char* GameRelease = "1.6.2";
inline constexpr const char* DefaultServerPort = "25565";

// The server field split at its first ":": the host before it (the whole text without one),
// the port after it, further colons included.
struct ServerAddress {
  std::string Host;
  std::string Port;
  friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};
ServerAddress SplitServer(std::string_view server);

// The game's own options, each piece beginning with a space, always ending with
// ` --version "1.6.2"`. Texts are taken verbatim: nothing is trimmed, quoted or checked.
std::string BuildGameArguments(const std::string& playerName, const std::string& session,
                               const std::string& server);

// Why a version cannot be started, or Ready. Checked in this order: the version folder must be
// a folder, the client archive a file (game/GameFolderLayout.h).
enum class InstallCheck { Ready, VersionNotInstalled, ClientNotFound };
InstallCheck CheckInstalled(const std::string& gameDir, const std::string& version);
// The text of the refusal box for a check that is not Ready.
const char* RefusalText(InstallCheck check);

// How a path goes onto the Java command line: in the form the started program can read
// (platform::PathForStartedProgram), which throws platform::UnreadablePath where there is none.
using ReadablePath = std::function<std::string(const std::string& path)>;

// Every archive below the libraries folder, then every archive below the version folder, in the
// order CollectFiles gives, each in its readable form, joined into the class path text.
// Throws platform::LauncherError with UnreadablePathText for an archive the program cannot read.
std::string CollectClassPath(const std::string& gameDir, const std::string& version,
                             const ReadablePath& readable = platform::PathForStartedProgram);
// Each entry followed by the class path separator, the last one too.
std::string JoinClassPath(const std::vector<std::string>& archives,
                          const CommandStyle& style = NativeCommandStyle);

// The whole parameter text of the Java program; its first character is a space.
std::string BuildParameterText(const std::string& gameDir, const std::string& minMemory,
                               const std::string& maxMemory, const std::string& classPath,
                               const std::string& version, const std::string& gameArguments,
                               const CommandStyle& style = NativeCommandStyle);
// The same, with the natives folder given as it goes into the text.
std::string BuildParameterText(const std::string& nativesFolder, const std::string& minMemory,
                               const std::string& maxMemory, const std::string& classPath,
                               const std::string& gameArguments);

// Java folder + separator + the program of the mode; a Java folder that already ends with a
// separator gets a second one, verbatim.
std::string ProgramPath(const std::string& javaFolder, LaunchMode mode,
                        const CommandStyle& style = NativeCommandStyle);

// The program the mode starts: "javaw.exe" or "java.exe" on Windows, "java" elsewhere.
std::string_view ProgramName(LaunchMode mode, const CommandStyle& style = NativeCommandStyle);

// Whether javaFolder holds the program the mode starts.
bool HoldsJava(const std::string& javaFolder, LaunchMode mode);

// Starts the Java program of the mode with the parameter text, in gameDir, and returns without
// waiting for it (platform::StartProgram): a normal start shows no console, a debug start one
// of its own (on Linux a terminal window). The natives folder in the text and the working
// folder go in their readable form. Throws platform::LauncherError with UnreadablePathText where a
// folder has none, and "Не удалось запустить <program>:\n<reason>" when the program cannot be
// started.
void LaunchGame(const std::string& gameDir, const std::string& javaFolder,
                const std::string& minMemory, const std::string& maxMemory,
                const std::string& classPath, const std::string& version,
                const std::string& gameArguments, LaunchMode mode,
                const ReadablePath& readable = platform::PathForStartedProgram);
