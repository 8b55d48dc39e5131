#include "download/TDownload.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "anim/Collapse.h"
#include "anim/HandOff.h"
#include "download/FileSaver.h"
#include "download/LeftoverFiles.h"
#include "download/Manifest.h"
#include "download/NativeArchive.h"
#include "platform/FileSystem.h"
#include "platform/ThreadPriority.h"

namespace {

constexpr int LastIndex = GameFilesCount - 1;
constexpr int PercentScale = 100;

// True once the window is gone: the run then stops at the next chance instead of fetching or
// writing on for a program that is ending.
bool WindowGone() {
  const std::shared_ptr<HandOff> handOff = InstalledHandOff();
  return !handOff || handOff->IsClosed();
}

}  // namespace

std::string DownloadLockPath(const std::string& gameDir) {
  return gameDir + platform::PathSeparator + DownloadLockName;
}

int ProgressPercent(int index) {
  // Rounds index × 100 / LastIndex to the nearest whole number, halves up, in integers.
  return (2 * index * PercentScale + LastIndex) / (2 * LastIndex);
}

std::string CounterText(int index) {
  std::string text = "(";
  text += std::to_string(index + 1);
  text += "/";
  text += std::to_string(GameFilesCount);
  text += ")";
  return text;
}

TDownload::TDownload(DownloadWindow& window, DownloadJob job)
    : Window_(window), Job_(std::move(job)) {}

void TDownload::Execute() {
  if (!FetchAll()) return;
  Synchronize([this] { Window_.ShowMessage(DoneText, DoneCaption, MessageIcon::Information); });
  const platform::FinePauses fine;
  RunCollapse(CollapseHeight, [this] {
    Synchronize([this] { CollapseStep(); });
    Pause();
  });
}

bool TDownload::FetchAll() {
  // One download at a time in a game folder: two launchers writing the same files would each
  // take the other's half-written files for litter. The hold lasts until the last file is in
  // place, and the system ends it with the process. Without a game folder there is nothing to
  // hold, and nothing will be written either: the first file fails as it would.
  std::optional<platform::FileLock> gameFolderHold;
  if (platform::IsFolder(Job_.GameDir)) {
    std::string refusal;
    try {
      gameFolderHold = platform::FileLock::TryTake(DownloadLockPath(Job_.GameDir));
      if (!gameFolderHold) refusal = AlreadyDownloadingText;
    } catch (const std::exception& error) {
      refusal = LockFailedTextPrefix + std::string("\n") + error.what();
    }
    if (!refusal.empty()) return EndWithError(refusal);
    // What an interrupted run left goes before anything new is written; no other run can be
    // writing now.
    RemoveLeftoverTemporaryFiles(Job_.GameDir, Job_.Version);
  }

  // The client and its connections live for the fetching only: they are released before the
  // completion box, which may stay open for as long as the user likes.
  HttpClient client(Job_.Timeouts, WindowGone);
  Percent = 0;
  // Each file is flushed and put in place on the saver's thread while the next one is fetched;
  // its progress step follows once it lies in place under its name.
  FileSaver saver([this](int index) { ReportSaved(index); });

  std::optional<std::pair<int, std::string>> failure;
  bool madeNativesFolder = false;
  int index = 0;
  try {
    for (; index < GameFilesCount; ++index) {
      if (index == NativesFirstIndex) {
        // The natives are checked against, or unpacked from, the archives in the game folder,
        // so those must be in place first; the files after them (the client) may still be on
        // their way to the disk meanwhile.
        saver.WaitUntilInPlace(std::max(JinputNativesArchive, LwjglNativesArchive));
        // Only the last level: a missing version folder is no error here, it shows when the
        // first native library cannot be written.
        madeNativesFolder = platform::CreateFolder(NativesFolder(Job_.GameDir, Job_.Version));
      }
      platform::AtomicFileWriter file =
          IsUnpacked(index) ? Unpack(index) : Fetch(client, saver, index);
      if (WindowGone()) return false;
      saver.Save(index, std::move(file));
    }
  } catch (const FileSaver::SaveFailed& failed) {
    failure.emplace(failed.Index, failed.what());
  } catch (const std::exception& error) {
    failure.emplace(index, error.what());
  }
  if (WindowGone()) return false;
  try {
    // Every file fetched so far is flushed and reported before any box.
    saver.Finish();
  } catch (const FileSaver::SaveFailed& failed) {
    // An earlier file could not be put in place: that is where the run ended.
    failure.emplace(failed.Index, failed.what());
  }
  // A file before the natives that could not be saved ends the run there, and the natives
  // folder made meanwhile goes with the natives that were on their way into it.
  if (failure && failure->first < NativesFirstIndex && madeNativesFolder)
    platform::RemoveEmptyFolder(NativesFolder(Job_.GameDir, Job_.Version));
  // The last file is in place: another launcher may go ahead while the box is open.
  gameFolderHold.reset();
  if (!failure) return true;

  client.Close();
  // The run ends here; what is saved stays, and the window keeps its height and log so the
  // user sees how far it got.
  return EndWithError((IsUnpacked(failure->first) ? UnpackFailedTextPrefix : FailedTextPrefix) +
                      std::string(GameFileLogName(failure->first)) + "\n" + failure->second);
}

bool TDownload::EndWithError(const std::string& text) {
  if (WindowGone()) return false;
  // The button must work again, or no retry is possible.
  Synchronize([this, &text] {
    Window_.ShowMessage(text, platform::ErrorCaption, MessageIcon::Error);
    Window_.EnableDownloadButton();
  });
  return false;
}

platform::AtomicFileWriter TDownload::Fetch(HttpClient& client, FileSaver& saver, int index) {
  // The file is checked as it arrives, while each piece is still in the processor's cache; it
  // goes to a temporary file, which takes the place of the file in the game folder only once
  // it is whole and has passed: a changed file never replaces the one in place, not even for a
  // moment.
  FileVerifier verifier(index, Job_.Settings.CheckOf(index), Job_.GameDir, Job_.Version);
  const std::string path = GameFileLocalPath(index, Job_.GameDir, Job_.Version);
  std::optional<platform::AtomicFileWriter> file;
  std::vector<std::string> madeFolders;
  const auto open = [&] {
    // Folders only once the server answers with the file.
    for (const std::string& folder : GameFileFolders(index, Job_.GameDir))
      if (platform::CreateFolder(folder)) madeFolders.push_back(folder);
    file.emplace(path);
  };
  try {
    client.Get(
        GameFileUrl(index, Job_.Settings.GameFilesBaseUrl, Job_.Settings.NativesBaseUrl),
        [&](std::string_view piece) {
          // A file before this one that could not be put in place ends the run there.
          saver.ThrowIfFailed();
          verifier.Received(piece);
          if (!file) open();
          file->Write(piece);
        },
        verifier.MostBytes().value_or(Job_.UnsizedBodyLimit));
    verifier.Verify();
    if (!file) open();  // an empty body
  } catch (...) {
    // A refused file leaves nothing behind: neither its temporary file nor the folders made
    // for it.
    file.reset();
    for (auto folder = madeFolders.rbegin(); folder != madeFolders.rend(); ++folder)
      platform::RemoveEmptyFolder(*folder);
    throw;
  }
  return std::move(*file);
}

platform::AtomicFileWriter TDownload::Unpack(int index) {
  // The archive lies in the game folder, fetched and checked earlier in the run; the library
  // goes from it to its temporary file piece by piece.
  const GameFile& library = GameFiles[index];
  const std::string archiveName(GameFileLogName(library.Archive));
  platform::AtomicFileWriter file(GameFileLocalPath(index, Job_.GameDir, Job_.Version));
  try {
    ReadNativeFromArchive(GameFileLocalPath(library.Archive, Job_.GameDir, Job_.Version),
                          library.Stored, [&file](std::string_view piece) { file.Write(piece); });
  } catch (const NativeArchiveError& error) {
    switch (error.What) {
      case NativeArchiveError::Kind::Unreadable:
        throw std::runtime_error(error.Detail);
      case NativeArchiveError::Kind::Damaged:
        throw std::runtime_error(UnpackArchiveDamagedText(archiveName, error.Detail));
      case NativeArchiveError::Kind::Lacks:
        throw std::runtime_error(UnpackArchiveLacksText(archiveName, library.Stored));
    }
    throw;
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

void TDownload::CollapseStep() { ApplyCollapseHeight(Window_, CollapseHeight); }
