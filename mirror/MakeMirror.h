#pragma once

// The mirror tool: makes, or brings up to date, the folder of a file server from which both
// systems' launchers download the game (scripts/make-mirror.sh builds and runs it).

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mirror/MirrorFiles.h"

// Where the files come from when the operator names no other upstream.
inline constexpr const char* OfficialLibrariesUrl = "https://libraries.minecraft.net/";
inline constexpr const char* OfficialClientUrl = "https://launcher.mojang.com/v1/objects/";

struct MirrorOptions {
  std::string Folder;  // the server's folder: what its address shows
  std::string LibrariesUrl = OfficialLibrariesUrl;
  std::string ClientUrl = OfficialClientUrl;
};

// Why the mirror could not be made: one line that names the file, its URL or path, and the
// reason.
struct MirrorFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Puts every file of files in place below options.Folder, in order, writing a line for each to
// out: a file already in place that passes its check is kept as it is; any other is fetched (or
// unpacked) and checked, into a temporary file beside its place that takes the place only once it
// has passed, so that nothing partial or unchecked is ever left in the folder. A file in the way
// that does not pass is replaced, and the line says so. Stops at the first file that cannot be
// put in place, throwing MirrorFailed; the folders made for it go with it.
void MakeMirror(const MirrorOptions& options, const std::vector<MirrorFile>& files,
                std::ostream& out);

// The tool's command line: [--libraries-url URL] [--client-url URL] DIR, or --help. Returns the
// exit status: 0 once every file is in place and checked, 1 when one could not be, 2 for a
// command line it does not take.
int RunMakeMirror(const std::vector<std::string>& arguments, const std::vector<MirrorFile>& files,
                  std::ostream& out, std::ostream& err);
