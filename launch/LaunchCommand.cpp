/*
 * Turns the launcher's fields into a Java command line and starts it. CheckInstalled decides
 * whether a version can start, CollectClassPath and BuildGameArguments each make one piece of
 * text, and LaunchGame puts these pieces behind the memory and natives options and hands the
 * result to the platform. Paths that the Java program will read pass through a ReadablePath first,
 * and platform errors met on the way become LauncherErrors with a text for the player.
 */
#include "launch/LaunchCommand.h"

#include <stdexcept>

#include "game/GameFolderLayout.h"
#include "launch/CollectFiles.h"
#include "platform/Folders.h"
#include "platform/LauncherError.h"
#include "platform/Process.h"

namespace {

constexpr char ServerPortSeparator = ':';

// path in the form the started program reads; the player is told which folder it cannot.
std::string Readable(const ReadablePath& readable, const std::string& path) {
  try {
    return readable(path);
  } catch (const platform::UnreadablePath& error) {
    throw platform::LauncherError(UnreadablePathText(error.Folder()));
  }
}

// The game folder is named as the player knows it, not in the form the program was given.
std::string StartFailureText(const platform::StartError& error, const std::string& gameDir) {
  // An empty folder tells LaunchFailedText that the working folder was not what failed.
  const bool folderFailed = error.FailedAt() == platform::StartError::Stage::WorkingFolder;
  return LaunchFailedText(error.Program(), folderFailed ? gameDir : std::string(), error.Reason());
}

}  // namespace

ServerAddress SplitServer(std::string_view server) {
  const std::size_t colon = server.find(ServerPortSeparator);
  // Without a colon the port stays empty, as it does for "localhost:"; BuildGameArguments then
  // fills in the default. "localhost:25566" gives "localhost" and "25566".
  if (colon == std::string_view::npos) return {std::string(server), {}};
  return {std::string(server.substr(0, colon)), std::string(server.substr(colon + 1))};
}

std::string BuildGameArguments(const std::string& playerName, const std::string& session,
                               const std::string& server) {
  std::string arguments;
  if (!playerName.empty()) arguments += " --username " + playerName;
  if (!session.empty()) arguments += " --session " + session;
  const ServerAddress address = SplitServer(server);
  // A port without a host is dropped with it: the game cannot use one alone.
  if (!address.Host.empty()) {
    arguments += " --server " + address.Host;
    arguments +=
        " --port " + (address.Port.empty() ? std::string(DefaultServerPort) : address.Port);
  }
  // LaunchGame's text relies on the leading space of each piece, as nothing else separates the
  // main class from the first option.
  arguments += std::string(" --version \"") + GameRelease + "\"";
  return arguments;
}

InstallCheck CheckInstalled(const std::string& gameDir, const std::string& version) {
  // A text that names no single folder names no installed version either.
  if (!version.empty() && !IsVersionName(version)) return InstallCheck::VersionNotInstalled;
  // An empty version gets past the name check; the path tested is then the versions folder with a
  // final separator.
  if (!platform::IsFolder(VersionFolder(gameDir, version)))
    return InstallCheck::VersionNotInstalled;
  if (!platform::IsFile(ClientArchive(gameDir, version))) return InstallCheck::ClientNotFound;
  return InstallCheck::Ready;
}

const char* RefusalText(InstallCheck check) {
  // There is no default case, so a compiler can warn when a new InstallCheck value has no text
  // here. Ready falls out of the switch to the empty text.
  switch (check) {
    case InstallCheck::VersionNotInstalled:
      return VersionNotInstalledText;
    case InstallCheck::ClientNotFound:
      return ClientNotFoundText;
    case InstallCheck::Ready:
      break;
  }
  return "";
}

std::string CollectClassPath(const std::string& gameDir, const std::string& version,
                             const ReadablePath& readable) {
  constexpr char sep = platform::PathSeparator;
  std::vector<std::string> archives;
  // The separator is added because CollectFiles appends names directly to the folder text.
  // Libraries go first, and Java takes a class from the first entry that has it, so swapping these
  // two calls can change which copy of a class is loaded.
  CollectFiles(LibrariesFolder(gameDir) + sep, ArchiveMask, archives);
  CollectFiles(VersionFolder(gameDir, version) + sep, ArchiveMask, archives);
  // Converted after the walk, which needs the paths as this system spells them. The first archive
  // without a readable form ends the call.
  for (std::string& archive : archives) archive = Readable(readable, archive);
  return JoinClassPath(archives);
}

std::string JoinClassPath(const std::vector<std::string>& archives, const CommandStyle& style) {
  std::string classPath;
  for (const std::string& archive : archives) {
    classPath += archive;
    classPath += style.ClassPathSeparator;
  }
  return classPath;
}

// Told apart from the overload below by its number of arguments: with five texts the first is
// taken as the natives folder, with six as the game folder. A version that is no version name
// throws std::invalid_argument from NativesFolder.
std::string BuildParameterText(const std::string& gameDir, const std::string& minMemory,
                               const std::string& maxMemory, const std::string& classPath,
                               const std::string& version, const std::string& gameArguments,
                               const CommandStyle& style) {
  return BuildParameterText(NativesFolder(gameDir, version, style.PathSeparator), minMemory,
                            maxMemory, classPath, gameArguments);
}

std::string BuildParameterText(const std::string& nativesFolder, const std::string& minMemory,
                               const std::string& maxMemory, const std::string& classPath,
                               const std::string& gameArguments) {
  // The memory values are bare numbers, as the unit is added here: "512" and "1024" give "
  // -Xms512m -Xmx1024m ". Quotes keep a natives folder or class path with spaces in one argument.
  std::string text;
  text += " -Xms";
  text += minMemory;
  text += "m ";
  text += "-Xmx";
  text += maxMemory;
  text += "m ";
  text += "-Djava.library.path=\"";
  text += nativesFolder;
  text += "\" ";
  text += "-cp \"";
  text += classPath;
  text += "\" ";
  // Java reads what stands before the main class as its own options and passes what follows to the
  // game, so a new runtime option must go above this line.
  text += "net.minecraft.client.main.Main";
  text += gameArguments;
  return text;
}

std::string_view ProgramName(LaunchMode mode, const CommandStyle& style) {
  return mode == LaunchMode::Normal ? style.NormalProgram : style.DebugProgram;
}

std::string ProgramPath(const std::string& javaFolder, LaunchMode mode, const CommandStyle& style) {
  return javaFolder + style.PathSeparator + std::string(ProgramName(mode, style));
}

bool HoldsJava(const std::string& javaFolder, LaunchMode mode) {
  // Uses the native style, since the path is looked up on this computer.
  return platform::IsFile(ProgramPath(javaFolder, mode));
}

void LaunchGame(const std::string& gameDir, const std::string& javaFolder,
                const std::string& minMemory, const std::string& maxMemory,
                const std::string& classPath, const std::string& version,
                const std::string& gameArguments, LaunchMode mode, const ReadablePath& readable) {
  // Kept apart from gameDir, which the failure text below still needs in the player's spelling.
  const std::string workingFolder = Readable(readable, gameDir);
  // classPath goes in unchanged, so it must already hold readable paths, as CollectClassPath
  // returns them.
  const std::string parameters =
      BuildParameterText(Readable(readable, NativesFolder(gameDir, version)), minMemory, maxMemory,
                         classPath, gameArguments);
  // The program path is not converted: this system opens it, not the Java program.
  const std::string program = ProgramPath(javaFolder, mode);
  const platform::ProgramWindow window = mode == LaunchMode::Normal
                                             ? platform::ProgramWindow::Hidden
                                             : platform::ProgramWindow::Console;
  try {
    platform::StartProgram(program, parameters, workingFolder, window);
  } catch (const platform::StartError& error) {
    throw platform::LauncherError(StartFailureText(error, gameDir));
  }
}
