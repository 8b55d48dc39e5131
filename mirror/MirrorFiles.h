#pragma once

// What the folder of a file server holds: every file that either system's launcher asks its
// servers for, where it asks for it, and what each must be. Both systems' lists and sums are
// the launcher's own (download/Manifest.h): a mirror made by them passes the launcher's checks.

#include <array>
#include <string>
#include <vector>

#include "download/FileCheck.h"
#include "download/Manifest.h"

// Where a file of the mirror is fetched from.
enum class Upstream {
  Libraries,  // the Maven repository of the game's libraries, by each library's Maven path
  Client,     // the release's object store, by the client archive's SHA-1
};

// One file of the mirror: fetched from upstream and checked against its published sum and size,
// or, for a native library that the Windows launcher fetches, unpacked from a natives archive of
// the mirror itself.
struct MirrorFile {
  std::string Path;  // below the mirror's folder, with "/" between names, as the launcher asks
  std::string Name;  // the file's own name, for the progress lines
  Upstream From = Upstream::Libraries;
  std::string UpstreamPath;  // below the upstream's base URL
  FileCheck Check;
  // For an unpacked native library, the place of its archive in the list, which comes first.
  int Archive = -1;

  bool IsUnpacked() const { return Archive >= 0; }
};

// The sums of one system's first group, in its order (download/Manifest.h).
using FirstGroupSums = std::array<PublishedSum, NativesFirstIndex>;

// The mirror's files for both systems' sums: the Windows list's first group, then the Linux
// natives archives, then the native libraries of the Windows list. The client's upstream path
// is "<its SHA-1>/client.jar". Throws std::logic_error where a sum does not belong to the file
// in its place.
std::vector<MirrorFile> MirrorFiles(const FirstGroupSums& windowsSums,
                                    const FirstGroupSums& linuxSums);

// The mirror's files by the sums the release publishes.
std::vector<MirrorFile> PublishedMirrorFiles();
