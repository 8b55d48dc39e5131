#pragma once

// Workers with a body the test supplies, and a UI thread of the test's own, for the tests of
// worker threads and their hand-off (with or without a toolkit).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "tests/TestSupport.h"
#include "thread/HandOff.h"
#include "thread/TThread.h"

namespace workertest {

using namespace std::chrono_literals;

// Only a guard against a hang: every wait below ends long before it when the code works.
constexpr auto Patience = 10s;

// Polls cond, running pending steps on this (the UI) thread meanwhile.
inline bool PumpUntil(HandOff& handOff, const std::function<bool()>& cond) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    handOff.RunPending();
    std::this_thread::sleep_for(100us);
  }
  return true;
}

inline bool WaitUntil(const std::function<bool()>& cond) {
  return testsupport::WaitUntil(cond, Patience, 100us);
}

// A worker whose body the test supplies; Step() lets the body (or the test, on the UI
// thread) hand steps off.
class BodyWorker : public TThread {
 public:
  using Body = std::function<void(BodyWorker&)>;
  explicit BodyWorker(Body body, std::atomic<int>* destructions = nullptr)
      : Body_(std::move(body)), Destructions_(destructions) {}
  ~BodyWorker() override {
    if (Destructions_ != nullptr) {
      ++*Destructions_;
    }
  }
  void Step(const std::function<void()>& step) { Synchronize(step); }
  using TThread::SetPriority;

 protected:
  void Execute() override { Body_(*this); }

 private:
  Body Body_;
  std::atomic<int>* Destructions_;
};

// An error that counts its live copies, to show when a kept error is destroyed.
class CountedError : public std::runtime_error {
 public:
  explicit CountedError(std::atomic<int>& live) : std::runtime_error("step failed"), Live_(live) {
    ++Live_;
  }
  CountedError(const CountedError& other) : std::runtime_error(other), Live_(other.Live_) {
    ++Live_;
  }
  ~CountedError() override { --Live_; }

 private:
  std::atomic<int>& Live_;
};

// Each test gets a fresh hand-off whose UI thread is the test's own thread; no toolkit.
class HandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiHandOff = std::make_shared<HandOff>([this] { ++Wakes; });
    InstallHandOff(UiHandOff);
  }
  void TearDown() override {
    UiHandOff->Close();
    EXPECT_TRUE(TThread::WaitForAll(Patience));
    InstallHandOff(nullptr);
  }

  std::shared_ptr<HandOff> UiHandOff;
  std::atomic<int> Wakes{0};
};

}  // namespace workertest
