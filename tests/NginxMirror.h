#pragma once

// A real static file server for end-to-end runs: Debian's nginx, started without root on two
// free loopback ports with a configuration of its own in a scratch folder, serving a
// generated mirror of the game files under the two servers' paths, with real natives
// archives, and the checks that mirror passes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "download/FileCheck.h"
#include "download/Manifest.h"
#include "tests/TestGameFiles.h"

extern char** environ;

namespace mirror {

namespace fs = std::filesystem;

inline constexpr const char* NginxProgram = "/usr/sbin/nginx";
inline constexpr const char* GameFilesPath = "/Minecraft.Download/";
inline constexpr const char* NativesPath = "/Snapshots/natives/";

// Where entry index lies in a mirror rooted at root: where the servers keep it.
inline fs::path MirrorPath(const fs::path& root, int index) {
  return root / testfiles::ServerTarget(index).substr(1);
}

// Fills the mirror with testfiles::MirrorFile(index, sizeOf) for each entry. Returns the checks
// the mirror's files pass: they stand in for the published ones, and a window that fetches
// from the mirror takes them in its download settings (TForm1::Downloads).
inline FileChecks WriteMirror(const fs::path& root, const std::function<std::size_t(int)>& sizeOf) {
  FileChecks checks;
  for (int index = 0; index < GameFilesCount; ++index) {
    const std::string bytes = testfiles::MirrorFile(index, sizeOf);
    checks[index] = testfiles::CheckOf(index, bytes);
    if (IsUnpacked(index)) continue;  // the download takes it from its archive
    const fs::path path = MirrorPath(root, index);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write the mirror file " + path.string());
  }
  return checks;
}

inline bool SameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  if (!first || !second) return false;
  constexpr std::size_t ChunkSize = 1 << 16;
  std::vector<char> x(ChunkSize), y(ChunkSize);
  for (;;) {
    first.read(x.data(), ChunkSize);
    second.read(y.data(), ChunkSize);
    if (first.gcount() != second.gcount()) return false;
    if (!std::equal(x.begin(), x.begin() + first.gcount(), y.begin())) return false;
    if (first.gcount() == 0) return true;
  }
}

// nginx serving documentRoot on two loopback ports (one per file server, so the download
// changes servers at the natives as it does in real life). Stopped when destroyed.
class NginxServer {
 public:
  NginxServer(const fs::path& documentRoot, const fs::path& workFolder) : Prefix_(workFolder) {
    if (::access(NginxProgram, X_OK) != 0)
      throw std::runtime_error(std::string(NginxProgram) +
                               " is missing: install nginx-light (scripts/install-deps.sh)");
    for (const char* sub :
         {"logs", "temp/body", "temp/proxy", "temp/fastcgi", "temp/uwsgi", "temp/scgi"})
      fs::create_directories(Prefix_ / sub);
    constexpr int Attempts = 3;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
      Ports_ = {FreePort(), FreePort()};
      WriteConfiguration(documentRoot);
      if (Start()) return;
    }
    throw std::runtime_error("nginx did not start:\n" + ErrorLog());
  }

  ~NginxServer() { Stop(); }
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  std::uint16_t Port(int server) const { return Ports_.at(server); }
  std::string GameFilesBaseUrl() const { return Url(0) + GameFilesPath; }
  std::string NativesBaseUrl() const { return Url(1) + NativesPath; }

 private:
  std::string Url(int server) const { return "http://127.0.0.1:" + std::to_string(Port(server)); }

  static std::uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
  }

  static bool Accepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
  }

  void WriteConfiguration(const fs::path& documentRoot) {
    const std::string prefix = Prefix_.string();
    std::ofstream conf(Prefix_ / "nginx.conf");
    conf << "daemon off;\nmaster_process off;\n";
    // Run as root (as CI does), nginx would hand the files to an unprivileged user that may
    // not read the scratch folder; the single process stays who it is.
    if (::geteuid() == 0) conf << "user root;\n";
    conf << "error_log " << prefix << "/logs/error.log warn;\n"
         << "pid " << prefix << "/logs/nginx.pid;\n"
         << "events { worker_connections 64; }\n"
         << "http {\n"
         << "  access_log off;\n"
         << "  sendfile on;\n"
         << "  default_type application/octet-stream;\n"
         << "  client_body_temp_path " << prefix << "/temp/body;\n"
         << "  proxy_temp_path " << prefix << "/temp/proxy;\n"
         << "  fastcgi_temp_path " << prefix << "/temp/fastcgi;\n"
         << "  uwsgi_temp_path " << prefix << "/temp/uwsgi;\n"
         << "  scgi_temp_path " << prefix << "/temp/scgi;\n";
    for (std::uint16_t port : Ports_)
      conf << "  server { listen 127.0.0.1:" << port << "; root " << documentRoot.string()
           << "; }\n";
    conf << "}\n";
  }

  bool Start() {
    const std::string prefix = Prefix_.string() + "/";
    const std::string conf = (Prefix_ / "nginx.conf").string();
    const std::string errorLog = (Prefix_ / "logs/error.log").string();
    std::vector<std::string> args = {NginxProgram, "-p", prefix, "-c", conf, "-e", errorLog};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&Pid_, NginxProgram, nullptr, nullptr, argv.data(), environ) != 0) {
      Pid_ = -1;
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(Pid_, &status, WNOHANG) == Pid_) {
        Pid_ = -1;
        return false;  // it ended: a port taken meanwhile, or a bad configuration
      }
      if (Accepts(Ports_[0]) && Accepts(Ports_[1])) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    return false;
  }

  void Stop() {
    if (Pid_ <= 0) return;
    ::kill(Pid_, SIGTERM);
    int status = 0;
    ::waitpid(Pid_, &status, 0);
    Pid_ = -1;
  }

  std::string ErrorLog() const {
    std::ifstream in(Prefix_ / "logs/error.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path Prefix_;
  std::array<std::uint16_t, 2> Ports_{};
  pid_t Pid_ = -1;
};

}  // namespace mirror
