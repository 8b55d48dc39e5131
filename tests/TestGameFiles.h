#pragma once

// A stand-in for the 28 game files that passes the download's checks the way the real set
// does: the two natives archives are real zip archives that hold the nine native libraries at
// their root, and every file of the first group has the check of its own bytes. Test servers
// serve such a set, and the tests hand its checks to the download in place of the published
// ones.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "download/FileCheck.h"
#include "download/Manifest.h"
#include "download/Sha1.h"
#include "tests/TestZip.h"

namespace testfiles {

// True for the entries that are natives archives.
inline bool IsNativesArchive(int index) {
  for (int native = NativesFirstIndex; native < GameFilesCount; ++native)
    if (NativesArchiveIndex(native) == index) return true;
  return false;
}

// The natives archive at archiveIndex: each native library it holds, deflated as a Java
// archive tool would, with the bytes nativeBytes gives, then a stored filler member of
// fillerSize bytes that brings the archive to the size a test wants.
inline std::string NativesArchive(int archiveIndex,
                                  const std::function<std::string(int)>& nativeBytes,
                                  const std::string& filler = "") {
  std::vector<testzip::Member> members = {
      {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n\r\n", false}};
  for (int native = NativesFirstIndex; native < GameFilesCount; ++native)
    if (NativesArchiveIndex(native) == archiveIndex)
      members.push_back({std::string(GameFileLogName(native)), nativeBytes(native)});
  if (!filler.empty()) members.push_back({"filler.bin", filler, false});
  return testzip::Archive(members);
}

// What entry index must be when bytes are what the test serves for it: their own sum and size
// for the first group; for a native library, the same bytes as its archive holds.
inline FileCheck CheckOf(int index, std::string_view bytes) {
  FileCheck check;
  if (index < NativesFirstIndex) {
    check.Sha1Sum = Sha1Of(bytes);
    check.Size = bytes.size();
  } else {
    check.ArchiveIndex = NativesArchiveIndex(index);
  }
  return check;
}

}  // namespace testfiles
