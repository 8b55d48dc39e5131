#pragma once

// The game files that a mirror serves so that the game really starts on Linux: Debian's LWJGL
// in place of release 1.6.2's, a natives-linux archive that holds Debian's LWJGL library under
// the names the game asks for, and a client archive whose net.minecraft.client.main.Main is a
// stand-in that opens the game's window (tests/fixtures/game-start) and writes what came of it
// to RecordName in the game folder.
//
// The files are given per manifest entry, as a mirror serves them; NativeLibraries() says what
// the download must unpack from them.
//
// Needs KV_GAME_START_CLASSES (the folder of the stand-in's compiled classes, "" when the build
// found no JDK) and KV_LWJGL_JAR, both given by tests/CMakeLists.txt.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "download/Manifest.h"
#include "tests/TestSupport.h"
#include "tests/TestZip.h"

namespace gamestart {

namespace fs = std::filesystem;

// Debian's LWJGL 2.9.3 (liblwjgl-java and liblwjgl-java-jni), which the game runs as 2.9.0.
inline const fs::path LwjglJar = KV_LWJGL_JAR;
inline const fs::path LwjglLibrary = "/usr/lib/jni/liblwjgl.so";
// The stand-in game's compiled classes.
inline const fs::path StandInClasses = KV_GAME_START_CLASSES;

// lwjgl-2.9.0.jar.
inline constexpr int LwjglIndex = 15;
static_assert(PublishedSums[LwjglIndex].LogName == "lwjgl-2.9.0.jar");

// What the stand-in game leaves in its working folder: one line for the window ("display
// opened" or "display failed: " and the error), then one line "library <path>" for each LWJGL
// library the system loaded.
inline constexpr const char* RecordName = "game-start.txt";
inline constexpr const char* DisplayOpened = "display opened";

// Why the game files cannot be made on this machine, or "" when they can.
inline std::string MissingPrerequisite() {
  if (StandInClasses.empty() || !fs::is_directory(StandInClasses))
    return "the stand-in game was not compiled: the build found no javac or no " +
           LwjglJar.string() +
           " (install openjdk-17-jdk-headless and liblwjgl-java with "
           "scripts/install-deps.sh test, then configure again)";
  if (!fs::is_regular_file(LwjglJar))
    return LwjglJar.string() + " is missing: install liblwjgl-java (scripts/install-deps.sh test)";
  if (!fs::is_regular_file(LwjglLibrary))
    return LwjglLibrary.string() +
           " is missing: install liblwjgl-java-jni (scripts/install-deps.sh test)";
  return {};
}

inline std::string ReadExisting(const fs::path& path) {
  if (!fs::is_regular_file(path)) throw std::runtime_error(path.string() + " is missing");
  return testsupport::ReadFile(path);
}

inline testzip::Member JarManifest() {
  return {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n\r\n", false};
}

// A native library as it lies in its natives archive and, unpacked, in the natives folder.
struct NativeLibrary {
  std::string Name;
  int ArchiveIndex;
  std::string Bytes;
};

// The six native libraries of Linux, in the order they are unpacked. LWJGL's are Debian's one
// library under both names (the game asks for lwjgl64 on a 64-bit runtime, lwjgl elsewhere);
// the game's window needs neither jinput nor OpenAL, which stay stand-in bytes.
inline std::vector<NativeLibrary> NativeLibraries() {
  const std::string lwjgl = ReadExisting(LwjglLibrary);
  const auto standIn = [](const std::string& name) { return "stand-in for " + name + "\n"; };
  return {
      {"libjinput-linux.so", JinputNativesArchive, standIn("libjinput-linux.so")},
      {"libjinput-linux64.so", JinputNativesArchive, standIn("libjinput-linux64.so")},
      {"libopenal.so", LwjglNativesArchive, standIn("libopenal.so")},
      {"libopenal64.so", LwjglNativesArchive, standIn("libopenal64.so")},
      {"liblwjgl.so", LwjglNativesArchive, lwjgl},
      {"liblwjgl64.so", LwjglNativesArchive, lwjgl},
  };
}

// The natives-linux archive at archiveIndex: a manifest and its native libraries at the root.
inline std::string NativesArchive(int archiveIndex) {
  std::vector<testzip::Member> members = {JarManifest()};
  for (const NativeLibrary& library : NativeLibraries())
    if (library.ArchiveIndex == archiveIndex) members.push_back({library.Name, library.Bytes});
  return testzip::Archive(members);
}

// The client archive: the stand-in's classes under their package folders.
inline std::string ClientArchive() {
  std::vector<testzip::Member> members = {JarManifest()};
  for (const auto& entry : fs::recursive_directory_iterator(StandInClasses))
    if (entry.is_regular_file() && entry.path().extension() == ".class")
      members.push_back({fs::relative(entry.path(), StandInClasses).generic_string(),
                         testsupport::ReadFile(entry.path())});
  if (members.size() == 1)
    throw std::runtime_error("no compiled class in " + StandInClasses.string());
  return testzip::Archive(members);
}

// What the mirror serves for the entries the game's start needs: both natives archives, LWJGL
// and the client. The other entries play no part in opening the window.
inline std::map<int, std::string> MirrorFiles() {
  return {{JinputNativesArchive, NativesArchive(JinputNativesArchive)},
          {LwjglIndex, ReadExisting(LwjglJar)},
          {LwjglNativesArchive, NativesArchive(LwjglNativesArchive)},
          {ClientIndex, ClientArchive()}};
}

}  // namespace gamestart
