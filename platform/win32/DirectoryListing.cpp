#include "platform/DirectoryListing.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace platform {

namespace {

bool IsDot(const wchar_t* name) {
  return (name[0] == L'.' && name[1] == L'\0') ||
         (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

// The volume and file index of an open file or folder: what tells two folders apart, whatever
// links lead to them.
std::optional<FolderIdentity> IdentityOfPath(const std::wstring& folder) {
  // Backup semantics are what lets CreateFile open a folder; links are followed.
  const HANDLE handle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
  return FolderIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace

struct DirectoryListing::Impl {
  std::wstring Folder;
  HANDLE Find = INVALID_HANDLE_VALUE;
  // The first entry comes with the opening of the listing and waits here for Next.
  WIN32_FIND_DATAW Entry{};
  bool EntryWaiting = false;
};

DirectoryListing::DirectoryListing(const std::string& folder) : Impl_(std::make_unique<Impl>()) {
  if (folder.empty()) return;
  Impl_->Folder = win32::Widen(folder);
  std::wstring pattern = Impl_->Folder;
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern.push_back(L'\\');
  pattern.push_back(L'*');
  // The short names and the case-insensitive search of the basic listing are all that is
  // asked for; large fetches make long listings cheaper.
  Impl_->Find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &Impl_->Entry,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  Impl_->EntryWaiting = Impl_->Find != INVALID_HANDLE_VALUE;
}

DirectoryListing::~DirectoryListing() {
  if (Impl_->Find != INVALID_HANDLE_VALUE) FindClose(Impl_->Find);
}

bool DirectoryListing::IsOpen() const { return Impl_->Find != INVALID_HANDLE_VALUE; }

bool DirectoryListing::Next(DirEntry& entry) {
  if (Impl_->Find == INVALID_HANDLE_VALUE) return false;
  for (;;) {
    if (!Impl_->EntryWaiting && !FindNextFileW(Impl_->Find, &Impl_->Entry)) return false;
    Impl_->EntryWaiting = false;
    const WIN32_FIND_DATAW& found = Impl_->Entry;
    if (IsDot(found.cFileName)) continue;
    entry.Name = win32::Narrow(found.cFileName);
    entry.IsFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.IsHidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.IsSystem = (found.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    return true;
  }
}

std::optional<FolderIdentity> DirectoryListing::Identity() const {
  if (Impl_->Find == INVALID_HANDLE_VALUE) return std::nullopt;
  return IdentityOfPath(Impl_->Folder);
}

// For the tests, which compare a listing's identity with a path's (tests/win32/Win32TestSupport.h).
std::optional<FolderIdentity> IdentifyFolder(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  return IdentityOfPath(win32::Widen(folder));
}

}  // namespace platform
