/*
 * Brings a folder into line with a list of files, and wraps that in a command line. RunMakeMirror
 * parses the arguments and turns exceptions into an exit status; Mirror walks the list by index,
 * and PutInPlace keeps, fetches or unpacks one file at a time. New bytes go through an
 * AtomicFileWriter that is committed only once they are complete and checked. Unpacked libraries
 * are read from archives already in the folder, so the order of the list matters.
 */
#include "mirror/MakeMirror.h"

#include <optional>

#include "download/FolderRollback.h"
#include "download/HttpClient.h"
#include "download/NativeArchive.h"
#include "mirror/Fetch.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileReader.h"
#include "platform/Folders.h"
#include "platform/Sha1.h"

namespace {

constexpr std::size_t ReadPieceSize = 1 << 16;

std::string SizeText(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

// What a run found of one file: its bytes, counted and summed, for the lines that say what
// differs.
struct Seen {
  std::uint64_t Size = 0;
  platform::Sha1 Sum;

  void Add(std::string_view piece) {
    Size += piece.size();
    Sum.Update(piece);
  }
};

// What differs between check and what was seen, in one clause.
std::string Difference(const FileCheck& check, const Seen& seen) {
  // A count above the expected size is reported only as more, because an exception may have ended
  // the reading early. With 100 expected, 80 seen gives "got 80 bytes" and 120 gives "got more".
  if (check.Size && seen.Size != *check.Size)
    return "expected " + SizeText(*check.Size) + ", " +
           (seen.Size > *check.Size ? "got more" : "got " + SizeText(seen.Size));
  if (check.Sha1Sum)
    return "expected SHA-1 " + platform::Sha1Hex(*check.Sha1Sum) + ", got " +
           platform::Sha1Hex(seen.Sum.Digest());
  return "it differs";
}

// Hands the bytes of the file at path to receive in bounded pieces.
void ReadPieces(const std::string& path, const std::function<void(std::string_view)>& receive) {
  const platform::FileReader file(path);
  std::string buffer(ReadPieceSize, '\0');
  for (std::uint64_t offset = 0; offset < file.Size();) {
    const std::size_t read = file.ReadAt(offset, buffer.data(), buffer.size());
    // A file that shrinks while it is read can give nothing before Size() is reached; without this
    // the offset would stand still and the loop would not end.
    if (read == 0) break;
    receive(std::string_view(buffer.data(), read));
    offset += read;
  }
}

// The native library as its archive in the mirror holds it.
std::string NativeOfArchive(const std::string& archivePath, const MirrorFile& native) {
  // The whole library is gathered in memory, as DifferenceInPlace compares it and Unpack writes it
  // in one go.
  std::string bytes;
  try {
    ReadNativeFromArchive(archivePath, native.Name,
                          [&bytes](std::string_view piece) { bytes += piece; });
  } catch (const NativeArchiveError& error) {
    throw MirrorFailed(native.Name + ": cannot take it out of " + archivePath + ": " +
                       error.Detail);
  }
  return bytes;
}

class Mirror {
 public:
  Mirror(const MirrorOptions& options, const std::vector<MirrorFile>& files, std::ostream& out)
      : Options_(options), Files_(files), Out_(out) {}

  void Make() {
    if (!platform::IsFolder(Options_.Folder) && !platform::CreateFolderPath(Options_.Folder))
      throw MirrorFailed(Options_.Folder + ": cannot make the folder");
    for (std::size_t at = 0; at < Files_.size(); ++at) PutInPlace(at);
    Out_ << Files_.size() << " files in place in " << Options_.Folder << ": " << Fetched_
         << " fetched, " << Unpacked_ << " unpacked, " << Kept_ << " already in place";
    if (Replaced_ > 0) Out_ << ", " << Replaced_ << " replaced";
    Out_ << "\n";
  }

 private:
  std::string PathOf(const MirrorFile& file) const {
    return platform::JoinPath(Options_.Folder, file.Path);
  }

  std::string UrlOf(const MirrorFile& file) const {
    const std::string& base =
        file.From == Upstream::Client ? Options_.ClientUrl : Options_.LibrariesUrl;
    // A base with or without its final slash gives a single separator: "repo" and "repo/" both
    // lead to "repo/x.jar".
    return base.ends_with('/') ? base + file.UpstreamPath : base + "/" + file.UpstreamPath;
  }

  std::string Counter(std::size_t at) const {
    return std::to_string(at + 1) + "/" + std::to_string(Files_.size()) + " " + Files_[at].Name;
  }

  void PutInPlace(std::size_t at) {
    const MirrorFile& file = Files_[at];
    const std::string path = PathOf(file);
    if (platform::IsFile(path)) {
      const std::optional<std::string> differs = DifferenceInPlace(file, path);
      if (!differs) {
        Out_ << Counter(at) << " (" << SizeText(SizeInPlace(path)) << ") already in place\n";
        ++Kept_;
        return;
      }
      Out_ << Counter(at) << ": the file in place is not the right one (" << *differs
           << "); replacing it\n";
      // Counted before the new copy is ready, but a later failure throws past the summary in Make,
      // so the printed number covers finished replacements only.
      ++Replaced_;
    }
    // The writer below lives in an inner block, so on failure its temporary file is removed before
    // this object is destroyed and the new folders are undone.
    FolderRollback folders;
    std::string folder = Options_.Folder;
    // Makes each parent in turn: for "a/b/c.jar" first "a", then "a/b". The last name has no slash
    // after it and is left to the writer.
    for (std::size_t slash = file.Path.find('/'); slash != std::string::npos;
         slash = file.Path.find('/', slash + 1)) {
      folder = platform::JoinPath(Options_.Folder, file.Path.substr(0, slash));
      folders.Make(folder);
      if (!platform::IsFolder(folder)) throw MirrorFailed(folder + ": cannot make the folder");
    }
    std::uint64_t size = 0;
    try {
      platform::AtomicFileWriter writer(path);
      // Both ways throw on bad or missing bytes, which skips Commit; the writer then drops its
      // temporary file and whatever stood at path stays.
      size = file.IsUnpacked() ? Unpack(file, writer) : FetchChecked(file, writer);
      writer.Commit();
    } catch (const MirrorFailed&) {
      // These messages already name their file or folder; the other exceptions get the file's name
      // added below.
      throw;
    } catch (const std::exception& error) {
      throw MirrorFailed(file.Name + ": " + error.what());
    }
    folders.Keep();
    ++(file.IsUnpacked() ? Unpacked_ : Fetched_);
    Out_ << Counter(at) << " (" << SizeText(size) << ") ok\n";
  }

  // Fetches file into writer, checked by the launcher's own verifier as it arrives; its size.
  std::uint64_t FetchChecked(const MirrorFile& file, platform::AtomicFileWriter& writer) {
    const std::string url = UrlOf(file);
    FileVerifier verifier(file.Check);
    Seen seen;
    try {
      // Where the check sets no limit of its own, MaxBodySize bounds the download.
      Fetch(url, verifier.MostBytes().value_or(MaxBodySize), [&](std::string_view piece) {
        seen.Add(piece);
        verifier.Received(piece);
        writer.Write(piece);
      });
    } catch (const FetchFailed& error) {
      // The text of FetchFailed begins with the URL, so it is not added again here.
      throw MirrorFailed(file.Name + " from " + error.what());
    }
    try {
      // A body that ended too early shows only now, after the last piece.
      verifier.Verify();
    } catch (const std::runtime_error&) {
      throw MirrorFailed(file.Name + " from " + url +
                         " is not the published file: " + Difference(file.Check, seen));
    }
    return seen.Size;
  }

  std::uint64_t Unpack(const MirrorFile& file, platform::AtomicFileWriter& writer) {
    const std::string bytes = NativeOfArchive(PathOf(Files_[file.Archive]), file);
    writer.Write(bytes);
    return bytes.size();
  }

  // Why the file at path is not file, or nothing when it is.
  std::optional<std::string> DifferenceInPlace(const MirrorFile& file, const std::string& path) {
    // An unpacked library is judged against the copy in its archive, not by file.Check; the
    // archive was itself kept or replaced earlier in the run.
    if (file.IsUnpacked()) {
      const std::string expected = NativeOfArchive(PathOf(Files_[file.Archive]), file);
      // The file is read only if its size agrees. Otherwise bytes holds no value, which never
      // equals expected, not even an empty one.
      const std::optional<std::string> bytes =
          SizeInPlace(path) == expected.size()
              ? std::optional(platform::ReadFile(path, expected.size()))
              : std::nullopt;
      if (bytes == expected) return std::nullopt;
      return "it is not the copy in " + Files_[file.Archive].Name;
    }
    FileVerifier verifier(file.Check);
    Seen seen;
    try {
      ReadPieces(path, [&](std::string_view piece) {
        // Added before the verifier sees the piece, so that if Received throws, Difference still
        // counts it.
        seen.Add(piece);
        verifier.Received(piece);
      });
      verifier.Verify();
    } catch (const std::runtime_error&) {
      return Difference(file.Check, seen);
    }
    return std::nullopt;
  }

  static std::uint64_t SizeInPlace(const std::string& path) {
    return platform::FileReader(path).Size();
  }

  const MirrorOptions& Options_;
  const std::vector<MirrorFile>& Files_;
  std::ostream& Out_;
  // After a full run the first three add up to the number of files; Replaced_ counts some of the
  // fetched and unpacked ones a second time.
  int Fetched_ = 0, Unpacked_ = 0, Kept_ = 0, Replaced_ = 0;
};

// The default URLs are spelled out again here and must change together with OfficialLibrariesUrl
// and OfficialClientUrl.
constexpr const char* Usage =
    "usage: make-mirror.sh [--libraries-url URL] [--client-url URL] DIR\n"
    "Makes DIR the folder of a file server for the launcher: fetches the game's libraries, its\n"
    "natives archives and its client, checks each against the sum and size the launcher checks,\n"
    "and unpacks the Windows natives, as DIR/Minecraft.Download/ and DIR/Snapshots/natives/.\n"
    "A file already in place that passes is kept; one that does not is replaced.\n"
    "  --libraries-url URL  where the libraries are fetched from, by their Maven paths\n"
    "                       (default https://libraries.minecraft.net/)\n"
    "  --client-url URL     where the client is fetched from, as URL<SHA-1>/client.jar\n"
    "                       (default https://launcher.mojang.com/v1/objects/)\n"
    "The exit status is 0 only when every file is in place and checked.\n";

}  // namespace

void MakeMirror(const MirrorOptions& options, const std::vector<MirrorFile>& files,
                std::ostream& out) {
  Mirror(options, files, out).Make();
}

int RunMakeMirror(const std::vector<std::string>& arguments, const std::vector<MirrorFile>& files,
                  std::ostream& out, std::ostream& err) {
  MirrorOptions options;
  std::optional<std::string> folder;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (argument == "--help" || argument == "-h") {
      out << Usage;
      return 0;
    }
    if (argument == "--libraries-url" || argument == "--client-url") {
      // The next argument is the value, and ++at below steps over it so that the loop does not
      // take it for the folder. A repeated option keeps its last value.
      if (at + 1 == arguments.size()) {
        err << argument << " needs a URL\n" << Usage;
        return 2;
      }
      (argument == "--libraries-url" ? options.LibrariesUrl : options.ClientUrl) = arguments[++at];
    } else if (argument.starts_with("-") || folder) {
      // A second folder ends here too: "a b" is refused at "b".
      err << "unknown argument: " << argument << "\n" << Usage;
      return 2;
    } else {
      folder = argument;
    }
  }
  // An empty argument counts as a folder in the loop, so it has to be refused here.
  if (!folder || folder->empty()) {
    err << Usage;
    return 2;
  }
  options.Folder = *folder;
  try {
    MakeMirror(options, files, out);
    return 0;
  } catch (const std::exception& error) {
    // Files put in place before the failure stay, and the next run keeps those that still pass.
    err << "make-mirror: " << error.what() << "\n";
    return 1;
  }
}
