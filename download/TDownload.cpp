#include "download/TDownload.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

#include <boost/system/system_error.hpp>

#include "download/FolderRollback.h"
#include "download/LeftoverFiles.h"
#include "download/Manifest.h"
#include "download/NativeArchive.h"
#include "download/NetworkError.h"
#include "platform/Folders.h"
#include "platform/LauncherError.h"

namespace {

constexpr int LastIndex = GameFilesCount - 1;
constexpr int PercentScale = 100;

// Why the run broke off, in the player's words: a network or Asio error by its code, anything
// else as platform::FailureText words it.
std::string ReasonOf(const std::exception& error) {
  if (const auto* system = dynamic_cast<const boost::system::system_error*>(&error))
    return NetworkErrorText(system->code());
  return platform::FailureText(error);
}

}  // namespace

std::string DownloadLockPath(const std::string& gameDir) {
  return platform::JoinPath(gameDir, DownloadLockName);
}

int ProgressPercent(int index) {
  // Rounds index × 100 / LastIndex to the nearest whole number, halves up, in integers.
  return (2 * index * PercentScale + LastIndex) / (2 * LastIndex);
}

TDownload::TDownload(DownloadWindow& window, DownloadJob job)
    : Window_(window), Job_(std::move(job)) {}

void TDownload::Execute() {
  // Every way out of the run ends it: whatever escapes its steps (an I/O context, a thread or a
  // file descriptor the system cannot give now, a window that cannot be woken) ends it as
  // failed, with the reason, so that the window never waits for an end that does not come.
  try {
    Download();
  } catch (const std::exception& error) {
    if (!Ended_)
      EndRun(DownloadEnd::Failed, RunBrokeTextPrefix + std::string("\n") + ReasonOf(error));
  } catch (...) {
    if (!Ended_) EndRun(DownloadEnd::Failed, RunBrokeTextPrefix);
  }
}

void TDownload::Download() {
  std::optional<platform::FileLock> hold;
  if (const std::optional<std::string> refusal = HoldGameFolder(hold))
    return EndRun(DownloadEnd::Failed, *refusal);
  const RunFailure failure = FetchAll();
  // The last file is in place: another launcher may go ahead while the box is open.
  hold.reset();
  if (!failure.Failed()) return EndRun(DownloadEnd::Completed);
  // What is saved stays, and the window keeps its height and log so the user sees how far the
  // run got.
  const int failed = failure.Index();
  EndRun(DownloadEnd::Failed, (IsUnpacked(failed) ? UnpackFailedTextPrefix : FailedTextPrefix) +
                                  std::string(GameFileLogName(failed)) + "\n" + failure.Reason());
}

std::optional<std::string> TDownload::HoldGameFolder(std::optional<platform::FileLock>& hold) {
  // One download at a time in a game folder: two launchers writing the same files would each
  // take the other's half-written files for litter. The hold lasts until the last file is in
  // place, and the system ends it with the process. Without a game folder there is nothing to
  // hold, and nothing will be written either: the first file fails as it would.
  if (!platform::IsFolder(Job_.GameDir)) return std::nullopt;
  try {
    hold = platform::FileLock::TryTake(DownloadLockPath(Job_.GameDir));
  } catch (const std::exception& error) {
    return LockFailedTextPrefix + std::string("\n") + platform::FailureText(error);
  }
  if (!hold) return AlreadyDownloadingText;
  // What an interrupted run left goes before anything new is written; no other run can be
  // writing now.
  RemoveLeftoverTemporaryFiles(Job_.GameDir, Job_.Version);
  return std::nullopt;
}

RunFailure TDownload::FetchAll() {
  // The client and its connections live for the fetching only: they are released before the
  // run's last box, which may stay open for as long as the user likes.
  HttpClient client(Job_.Timeouts, [this] { return WindowGone(); });
  Percent = 0;
  // Each file is flushed and put in place on the queue's thread while the next one is fetched;
  // its progress step follows once it lies in place under its name.
  CommitQueue committer([this](int index) { ReportSaved(index); });
  // The natives' one folder, made when their group begins.
  FolderRollback nativesFolder;
  RunFailure failure;
  int index = 0;
  try {
    for (; index < GameFilesCount; ++index) {
      if (index == NativesFirstIndex) {
        // The natives are checked against, or unpacked from, the archives in the game folder,
        // so those must be in place first; the files after them (the client) may still be on
        // their way to the disk meanwhile.
        committer.WaitUntilInPlace(std::max(JinputNativesArchive, LwjglNativesArchive));
        // Only the last level: a missing version folder is no error here, it shows when the
        // first native library cannot be written.
        nativesFolder.Make(NativesFolder(Job_.GameDir, Job_.Version));
      }
      platform::AtomicFileWriter file =
          IsUnpacked(index) ? Unpack(index) : Fetch(client, committer, index);
      if (WindowGone()) break;
      committer.Add(index, std::move(file));
    }
  } catch (const std::exception& error) {
    // Where an earlier file could not be put in place, the queue names it below, and the run
    // reports that one.
    failure.Add(index, platform::FailureText(error));
  }
  if (WindowGone()) {
    // Nothing more is put in place, or taken away, for a program that is ending.
    nativesFolder.Keep();
    return failure;
  }
  // Every file fetched so far is flushed and reported before any box.
  committer.Finish(failure);
  // A file before the natives that could not be saved ends the run there, and the natives
  // folder made meanwhile goes with the natives that were on their way into it.
  if (!failure.Failed() || failure.Index() >= NativesFirstIndex) nativesFolder.Keep();
  return failure;
}

void TDownload::EndRun(DownloadEnd end, const std::string& errorText) {
  if (WindowGone()) return;
  SynchronizeLast([this, end, &errorText] {
    if (end == DownloadEnd::Completed)
      Window_.ShowMessage(DoneText, DoneCaption, MessageIcon::Information);
    else
      Window_.ShowMessage(errorText, platform::ErrorCaption, MessageIcon::Error);
    Ended_ = true;
    Window_.DownloadEnded(end);
  });
}

platform::AtomicFileWriter TDownload::Fetch(HttpClient& client, CommitQueue& committer, int index) {
  // The file is checked as it arrives, while each piece is still in the processor's cache; it
  // goes to a temporary file, which takes the place of the file in the game folder only once
  // it is whole and has passed: a changed file never replaces the one in place, not even for a
  // moment. A refused file leaves nothing behind: neither its temporary file nor the folders
  // made for it (declared first, so they go last).
  FileVerifier verifier(index, Job_.Settings.CheckOf(index), Job_.GameDir, Job_.Version);
  const std::string path = GameFileLocalPath(index, Job_.GameDir, Job_.Version);
  FolderRollback madeFolders;
  std::optional<platform::AtomicFileWriter> file;
  const auto open = [&] {
    // Folders only once the server answers with the file.
    for (const std::string& folder : GameFileFolders(index, Job_.GameDir)) madeFolders.Make(folder);
    file.emplace(path);
  };
  client.Get(
      GameFileUrl(index, Job_.Settings.GameFilesBaseUrl, Job_.Settings.NativesBaseUrl),
      [&](std::string_view piece) {
        // A file before this one that could not be put in place ends the run there.
        committer.ThrowIfFailed();
        verifier.Received(piece);
        if (!file) open();
        file->Write(piece);
      },
      verifier.MostBytes().value_or(Job_.UnsizedBodyLimit));
  verifier.Verify();
  if (!file) open();  // an empty body
  madeFolders.Keep();
  return std::move(*file);
}

platform::AtomicFileWriter TDownload::Unpack(int index) {
  // The archive lies in the game folder, fetched and checked earlier in the run; the library
  // goes from it to its temporary file piece by piece.
  const GameFile& library = GameFiles[index];
  platform::AtomicFileWriter file(GameFileLocalPath(index, Job_.GameDir, Job_.Version));
  try {
    ReadNativeFromArchive(GameFileLocalPath(library.Archive, Job_.GameDir, Job_.Version),
                          library.Stored, [&file](std::string_view piece) { file.Write(piece); });
  } catch (const NativeArchiveError& error) {
    throw platform::LauncherError(NativeArchiveErrorText(
        error, NativeArchiveUse::Unpack, GameFileLogName(library.Archive), library.Stored));
  }
  return file;
}

void TDownload::ReportSaved(int index) {
  FileIndex = static_cast<std::uint8_t>(index);
  Percent = static_cast<std::uint8_t>(ProgressPercent(index));
  LogLine = (IsUnpacked(index) ? UnpackedLinePrefix : LogLinePrefix) +
            std::string(GameFileLogName(index));
  Synchronize([this] { UpdateProgress(); });
}

void TDownload::UpdateProgress() {
  Window_.AppendLogLine(LogLine);
  Window_.SetProgressPosition(Percent);
  Window_.SetCounterText(CounterText(FileIndex));
}
