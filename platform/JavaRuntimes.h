#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where this computer may hold Java runtimes, for a launch whose Java folder holds none. Read
// only when asked, never at start: it costs the environment, the registry or the file system
// a visit.
struct JavaPlaces {
  std::string Home;        // JAVA_HOME: the runtime the user named
  std::string SearchPath;  // PATH: the folders a command is looked up in
  // Where the system records the runtimes installed on it: on Windows registry keys below
  // HKEY_LOCAL_MACHINE, each read in its 64-bit and its 32-bit view, under which the installers
  // of the common builds (Oracle's JavaSoft keys, Eclipse Adoptium, AdoptOpenJDK, Microsoft,
  // Azul Zulu) write their homes; elsewhere folders whose entries are runtime homes.
  std::vector<std::string> Installations;
};

// This computer's places: JAVA_HOME and PATH from the environment, and "SOFTWARE" on Windows,
// /usr/lib/jvm elsewhere.
JavaPlaces SystemJavaPlaces();

// The homes of the runtimes that the system records at installations (one of
// JavaPlaces::Installations): on Windows in the order the registry lists them, elsewhere by
// name.
std::vector<std::string> InstalledJavaHomes(const std::string& installations);

// The folder of a runtime's programs below its home.
extern const char* const JavaProgramsFolder;

// Whether path names the same place from every current folder.
bool IsAbsolutePath(std::string_view path);

}  // namespace platform
