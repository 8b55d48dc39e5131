#include "launch/LaunchCommand.h"

#include <stdexcept>

#include "launch/CollectFiles.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace {

constexpr char ServerPortSeparator = ':';

std::string StartFailureText(const platform::StartError& error) {
  const bool folderFailed = error.FailedAt() == platform::StartError::Stage::WorkingFolder;
  return LaunchFailedText(error.Program(), folderFailed ? error.WorkingFolder() : std::string(),
                          error.Reason());
}

}  // namespace

ServerAddress SplitServer(std::string_view server) {
  const std::size_t colon = server.find(ServerPortSeparator);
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
  arguments += std::string(" --version \"") + GameRelease + "\"";
  return arguments;
}

std::string VersionFolder(const std::string& gameDir, const std::string& version,
                          const CommandStyle& style) {
  const char sep = style.PathSeparator;
  return gameDir + sep + "versions" + sep + version;
}

std::string ClientArchive(const std::string& gameDir, const std::string& version,
                          const CommandStyle& style) {
  return VersionFolder(gameDir, version, style) + style.PathSeparator + version + ".jar";
}

InstallCheck CheckInstalled(const std::string& gameDir, const std::string& version) {
  if (!platform::IsFolder(VersionFolder(gameDir, version)))
    return InstallCheck::VersionNotInstalled;
  if (!platform::IsFile(ClientArchive(gameDir, version))) return InstallCheck::ClientNotFound;
  return InstallCheck::Ready;
}

const char* RefusalText(InstallCheck check) {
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

std::string CollectClassPath(const std::string& gameDir, const std::string& version) {
  constexpr char sep = platform::PathSeparator;
  std::vector<std::string> archives;
  CollectFiles(gameDir + sep + "libraries" + sep, ArchiveMask, archives);
  CollectFiles(VersionFolder(gameDir, version) + sep, ArchiveMask, archives);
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

std::string BuildParameterText(const std::string& gameDir, const std::string& minMemory,
                               const std::string& maxMemory, const std::string& classPath,
                               const std::string& version, const std::string& gameArguments,
                               const CommandStyle& style) {
  const std::string sep(1, style.PathSeparator);
  std::string text;
  text += " -Xms";
  text += minMemory;
  text += "m ";
  text += "-Xmx";
  text += maxMemory;
  text += "m ";
  text += "-Djava.library.path=\"";
  text += gameDir;
  text += sep + "versions" + sep;
  text += version;
  text += sep;
  text += version;
  text += "-natives\" ";
  text += "-cp \"";
  text += classPath;
  text += "\" ";
  text += "net.minecraft.client.main.Main";
  text += gameArguments;
  return text;
}

std::string ProgramPath(const std::string& javaFolder, LaunchMode mode, const CommandStyle& style) {
  const std::string_view program =
      mode == LaunchMode::Normal ? style.NormalProgram : style.DebugProgram;
  return javaFolder + style.PathSeparator + std::string(program);
}

void LaunchGame(const std::string& gameDir, const std::string& javaFolder,
                const std::string& minMemory, const std::string& maxMemory,
                const std::string& classPath, const std::string& version,
                const std::string& gameArguments, LaunchMode mode) {
  const std::string parameters =
      BuildParameterText(gameDir, minMemory, maxMemory, classPath, version, gameArguments);
  const std::string program = ProgramPath(javaFolder, mode);
  const platform::ProgramWindow window = mode == LaunchMode::Normal
                                             ? platform::ProgramWindow::Hidden
                                             : platform::ProgramWindow::Console;
  try {
    platform::StartProgram(program, parameters, gameDir, window);
  } catch (const platform::StartError& error) {
    throw std::runtime_error(StartFailureText(error));
  }
}
