#pragma once

// A link of a given speed in front of a loopback server: a TCP relay on 127.0.0.1 that passes
// requests on at once and hands answers back no faster than the link would carry them. Every
// relay made with one PacedLink shares its speed, as the servers behind one player's line do.
// (nginx's own limit_rate lets each answer's first second through unpaced, which for files of
// a few megabytes is no pacing at all.)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

class PacedLink {
 public:
  explicit PacedLink(std::size_t bytesPerSecond) : BytesPerSecond_(bytesPerSecond) {}

  // Waits until the link has carried bytes more.
  void Carry(std::size_t bytes) {
    using namespace std::chrono;
    std::chrono::steady_clock::time_point due;
    {
      std::lock_guard lock(Mutex_);
      // A link that was idle starts afresh; one whose relay merely woke up late goes on at
      // its pace, as a real line fills the receiver's buffer meanwhile.
      const auto now = steady_clock::now();
      NextFree_ = std::max(NextFree_, now - LateWakeUp) +
                  duration_cast<steady_clock::duration>(duration<double>(
                      static_cast<double>(bytes) / static_cast<double>(BytesPerSecond_)));
      due = NextFree_;
    }
    std::this_thread::sleep_until(due);
  }

 private:
  static constexpr auto LateWakeUp = std::chrono::milliseconds(4);

  std::size_t BytesPerSecond_;
  std::mutex Mutex_;
  std::chrono::steady_clock::time_point NextFree_{};
};

class PacedRelay {
 public:
  PacedRelay(PacedLink& link, std::uint16_t serverPort) : Link_(link), ServerPort_(serverPort) {
    Listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Stop_ = ::eventfd(0, EFD_CLOEXEC);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (Listener_ < 0 || Stop_ < 0 ||
        ::bind(Listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(Listener_, 16) != 0 ||
        ::getsockname(Listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("paced relay: cannot listen");
    Port_ = ntohs(address.sin_port);
    Acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~PacedRelay() {
    const std::uint64_t one = 1;
    (void)!::write(Stop_, &one, sizeof one);
    Acceptor_.join();
    for (auto& relay : Relays_) relay.join();
    ::close(Listener_);
    ::close(Stop_);
  }

  std::uint16_t Port() const { return Port_; }

 private:
  // What the link carries at a time: small enough that the pace stays even.
  static constexpr std::size_t PieceSize = 16 * 1024;

  static sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
  }

  // The relay passes on each piece as it comes; left to Nagle's rule, the tail of an answer
  // would wait for the receiver's delayed acknowledgement, tens of milliseconds per file.
  static void NoDelay(int fd) {
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }

  static bool SendAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  void AcceptLoop() {
    for (;;) {
      pollfd fds[2] = {{Listener_, POLLIN, 0}, {Stop_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents & POLLIN) return;
      const int client = ::accept4(Listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      NoDelay(client);
      Relays_.emplace_back([this, client] { Relay(client); });
    }
  }

  void Relay(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(ServerPort_);
    if (server >= 0 &&
        ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      NoDelay(server);
      std::vector<char> piece(PieceSize);
      for (bool open = true; open;) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {Stop_, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) continue;
        if (fds[2].revents & POLLIN) break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
          const ssize_t n = ::recv(client, piece.data(), piece.size(), 0);
          open = n > 0 && SendAll(server, piece.data(), static_cast<std::size_t>(n));
        }
        if (open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
          const ssize_t n = ::recv(server, piece.data(), piece.size(), 0);
          if (n > 0) Link_.Carry(static_cast<std::size_t>(n));
          open = n > 0 && SendAll(client, piece.data(), static_cast<std::size_t>(n));
        }
      }
    }
    if (server >= 0) ::close(server);
    ::close(client);
  }

  PacedLink& Link_;
  std::uint16_t ServerPort_;
  std::uint16_t Port_ = 0;
  int Listener_ = -1;
  int Stop_ = -1;
  std::thread Acceptor_;
  std::vector<std::thread> Relays_;
};
