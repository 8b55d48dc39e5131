#include <stdexcept>

#include "platform/FileCalls.h"
#include "platform/FileSystem.h"
#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"

namespace platform {

FileReader::FileReader(const std::string& path) : Path_(path), File_(calls::NoHandle) {
  if (const int error = calls::OpenToRead(path, File_))
    throw std::runtime_error(ReadFailedText(path, SystemErrorText(error)));
  if (const int error = calls::SizeOf(File_, Size_)) {
    (void)calls::Close(File_);
    throw std::runtime_error(ReadFailedText(path, SystemErrorText(error)));
  }
}

FileReader::~FileReader() { (void)calls::Close(File_); }

std::size_t FileReader::ReadAt(std::uint64_t offset, char* buffer, std::size_t length) const {
  std::size_t read = 0;
  if (const int error = calls::ReadAt(File_, offset, buffer, length, read))
    throw std::runtime_error(ReadFailedText(Path_, SystemErrorText(error)));
  return read;
}

}  // namespace platform
