#include "platform/SettingsKey.h"
#include "platform/LauncherError.h"

#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "platform/AtomicFileWriter.h"
#include "platform/FileReader.h"
#include "platform/Folders.h"
#include "platform/PlatformTexts.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemError.h"
#include "platform/posix/LauncherFolder.h"
#include "platform/posix/SystemError.h"

// The store is one JSON object: value names are its keys, text is a JSON string, protected
// bytes are {"protected": "<base64>"}. Keys keep the order they were first written in, so the
// file reads in the order the launcher writes its values.

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* StoreFileName = "settings.json";
constexpr const char* KeptAsideSuffix = ".bak";
constexpr const char* TemporarySuffix = ".new";
constexpr const char* ProtectedMember = "protected";
// Far above what the launcher writes (seven short values and the file servers' settings), far
// below what would strain the memory: a larger file is not the launcher's.
constexpr std::size_t MaxStoreFileSize = 1 << 20;
constexpr int Base64Variant = sodium_base64_VARIANT_ORIGINAL;

using posix::LauncherFolderName;
using posix::PrivateFileMode;
using posix::PrivateFolderMode;

std::string StoreFolder() { return posix::LauncherFolder(SpecialFolder::Config); }

std::string StorePath(const std::string& folder) { return JoinPath(folder, StoreFileName); }

enum class FileState { Missing, Unreadable, NotUnderstood, Loaded };

struct StoreFile {
  FileState State = FileState::Missing;
  Json Values = Json::object();
};

StoreFile ReadStore(const std::string& path) {
  StoreFile store;
  std::optional<std::string> bytes;
  try {
    bytes = ReadFileIfPresent(path, MaxStoreFileSize);
  } catch (const std::runtime_error&) {
    store.State = FileState::Unreadable;
    return store;
  }
  if (!bytes) return store;  // missing
  Json parsed = Json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    store.State = FileState::NotUnderstood;
    return store;
  }
  store.State = FileState::Loaded;
  store.Values = std::move(parsed);
  return store;
}

std::string ToBase64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), Base64Variant), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), Base64Variant);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

bool FromBase64(const std::string& text, std::string& bytes) {
  bytes.assign(text.size(), '\0');  // base64 never decodes to more bytes than it has characters
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end, Base64Variant) != 0 ||
      end != text.data() + text.size())
    return false;
  bytes.resize(length);
  return true;
}

class JsonSettingsKey final : public SettingsKey {
 public:
  JsonSettingsKey(std::string folder, Json values, bool keepOldAside)
      : Folder_(std::move(folder)),
        Path_(StorePath(Folder_)),
        Values_(std::move(values)),
        KeepOldAside_(keepOldAside) {}

  std::string Location() const override { return Path_; }

  SettingsValue Query(const std::string& name) const override {
    const auto found = Values_.find(name);
    if (found == Values_.end()) return {};
    const Json& value = *found;
    // null is the value of size 0: it reads as empty text.
    if (value.is_null()) return {SettingsValueKind::Text, {}};
    if (value.is_string()) return {SettingsValueKind::Text, value.get<std::string>()};
    if (value.is_object() && value.size() == 1 && value.contains(ProtectedMember) &&
        value[ProtectedMember].is_string()) {
      const std::string& text = value[ProtectedMember].get_ref<const std::string&>();
      std::string bytes;
      // Text that is not base64 is still protected data, just data nobody can open; keeping it
      // as it is makes sure it never counts as a value of size 0.
      if (!FromBase64(text, bytes)) bytes = text;
      return {SettingsValueKind::Protected, std::move(bytes)};
    }
    return {SettingsValueKind::Other, value.dump()};
  }

  void SetText(const std::string& name, std::string_view text) override {
    Json value = std::string(text);
    // A JSON file holds UTF-8 only; refusing here names the value, where a failed dump in
    // Commit would not.
    try {
      (void)value.dump();
    } catch (const Json::exception&) {
      throw platform::LauncherError(NotUtf8ValueText(name));
    }
    Values_[name] = std::move(value);
  }

  void SetProtected(const std::string& name, std::string_view protectedBytes) override {
    Values_[name] = Json{{ProtectedMember, ToBase64(protectedBytes)}};
  }

  void Commit() override {
    if (!CreateFolderPath(Folder_, PrivateFolderMode))
      throw platform::LauncherError(FolderNotMadeText(Folder_, SystemErrorText(errno)));
    if (KeepOldAside_) {
      KeepAside(Path_ + KeptAsideSuffix);
      KeepOldAside_ = false;
    }
    WriteFileAtomically(Path_, Values_.dump(), PrivateFileMode);
  }

 private:
  // Gives the file in the store's place a second name, aside, before the new store replaces it:
  // the old file stays in place meanwhile, so a write that then fails loses neither. A file
  // aside from an earlier save is replaced only once the new name is there.
  void KeepAside(const std::string& aside) const {
    const std::string linked = aside + TemporarySuffix;
    unlink(linked.c_str());
    if (link(Path_.c_str(), linked.c_str()) != 0) {
      if (errno == ENOENT) return;  // gone meanwhile: nothing to keep
      throw platform::LauncherError(KeepAsideFailedText(Path_, aside, SystemErrorText(errno)));
    }
    if (std::rename(linked.c_str(), aside.c_str()) != 0) {
      const int error = errno;
      unlink(linked.c_str());
      throw platform::LauncherError(KeepAsideFailedText(Path_, aside, SystemErrorText(error)));
    }
  }

  std::string Folder_;
  std::string Path_;
  Json Values_;
  bool KeepOldAside_;
};

}  // namespace

std::unique_ptr<SettingsKey> SettingsKey::Open() {
  std::string folder = StoreFolder();
  if (folder.empty()) return nullptr;
  StoreFile store = ReadStore(StorePath(folder));
  switch (store.State) {
    case FileState::Missing:
    case FileState::Unreadable:
      return nullptr;
    case FileState::NotUnderstood:
      throw platform::LauncherError(SettingsFileNotObjectText(StorePath(folder)));
    case FileState::Loaded:
      break;
  }
  return std::make_unique<JsonSettingsKey>(std::move(folder), std::move(store.Values), false);
}

std::unique_ptr<SettingsKey> SettingsKey::Create() {
  std::string folder = StoreFolder();
  if (folder.empty()) throw platform::LauncherError(SettingsFolderUnknownText);
  StoreFile store = ReadStore(StorePath(folder));
  // Whatever is there but cannot be read as a store is the user's all the same: it is moved
  // aside at Commit, not overwritten.
  const bool keepOldAside =
      store.State == FileState::Unreadable || store.State == FileState::NotUnderstood;
  return std::make_unique<JsonSettingsKey>(std::move(folder), std::move(store.Values),
                                           keepOldAside);
}

std::string SetByHandText(const std::string& name, const std::string& example) {
  // Without a configuration folder nothing could be saved either; the usual place still tells
  // the player where to look.
  const std::string folder = StoreFolder();
  const std::string path = folder.empty()
                               ? JoinPath(JoinPath("~/.config", LauncherFolderName), StoreFileName)
                               : StorePath(folder);
  return SetInFileText(path, name, example);
}

}  // namespace platform
