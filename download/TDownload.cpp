#include "download/TDownload.h"

#include <exception>
#include <utility>

#include "anim/Collapse.h"
#include "anim/HandOff.h"
#include "download/Manifest.h"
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

int ProgressPercent(int index) {
  // Rounds index × 100 / 27 to the nearest whole number in integers.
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
  // The client and its connections live for the fetching only: they are released before the
  // completion box, which may stay open for as long as the user likes.
  HttpClient client(Job_.Timeouts, WindowGone);
  // One body at a time: it is released after each file, so the largest file bounds the memory.
  std::string buffer;
  Percent = 0;

  for (int index = 0; index < GameFilesCount; ++index) {
    if (index == NativesFirstIndex) {
      // Only the last level: a missing version folder is no error here, it shows when the
      // first native library cannot be written.
      platform::CreateFolder(NativesFolder(Job_.GameDir, Job_.Version));
    }
    try {
      // The file is checked as it arrives, while each piece is still in the processor's
      // cache, and nothing is written before it has passed: a changed file never replaces
      // the one in place, not even for a moment.
      FileVerifier verifier(index, Job_.Checks[index], Job_.GameDir, Job_.Version);
      client.Get(GameFileUrl(index, Job_.GameFilesBaseUrl, Job_.NativesBaseUrl), buffer,
                 [&verifier](std::string_view piece) { verifier.Received(piece); });
      if (WindowGone()) return false;
      verifier.Verify(buffer);
      // Folders only once the file is in hand, so a failed fetch leaves no empty ones.
      for (const std::string& folder : GameFileFolders(index, Job_.GameDir))
        platform::CreateFolder(folder);
      platform::WriteFileAtomically(GameFileLocalPath(index, Job_.GameDir, Job_.Version), buffer);
    } catch (const std::exception& error) {
      const std::string text =
          FailedTextPrefix + std::string(GameFileLogName(index)) + "\n" + error.what();
      client.Close();
      // The run ends here; what is saved stays, and the window keeps its height and log so the
      // user sees how far it got. The button must work again, or no retry is possible.
      Synchronize([this, &text] {
        Window_.ShowMessage(text, FailedCaption, MessageIcon::Error);
        Window_.EnableDownloadButton();
      });
      return false;
    }
    std::string().swap(buffer);

    FileIndex = static_cast<std::uint8_t>(index);
    Percent = static_cast<std::uint8_t>(ProgressPercent(index));
    LogLine = LogLinePrefix + std::string(GameFileLogName(index));
    Synchronize([this] { UpdateProgress(); });
  }
  return true;
}

void TDownload::UpdateProgress() {
  Window_.AppendLogLine(LogLine);
  Window_.SetProgressPosition(Percent);
  Window_.SetCounterText(CounterText(FileIndex));
}

void TDownload::CollapseStep() { ApplyCollapseHeight(Window_, CollapseHeight); }
