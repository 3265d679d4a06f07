// GoogleTest's own place for a port's additions, found before its stock (empty) copy through
// the MinGW-w64 toolchain files. Their win32-thread C++ library (GCC 12) has no std::mutex or
// std::condition_variable, of which GoogleTest makes its Notification; this one polls a flag.
// GoogleTest uses it only to start the threads of its own tests, so a millisecond's delay
// costs nothing, and <windows.h> with its macros stays out of every test.
#ifndef LYRAFEN_GTEST_CUSTOM_PORT_H_
#define LYRAFEN_GTEST_CUSTOM_PORT_H_

#include <atomic>
#include <chrono>
#include <thread>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true, std::memory_order_release); }
  void WaitForNotification() {
    while (!notified_.load(std::memory_order_acquire))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing

#endif  // LYRAFEN_GTEST_CUSTOM_PORT_H_
