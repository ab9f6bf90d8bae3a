#pragma once
// A mutex-guarded value that remembers when a holder left by an exception: the value may then be
// half-updated, so later holders see `poisoned()` and each caller decides how to degrade.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace dezavu::util {

template <class T>
class Poisonable {
 public:
  class Guard {
   public:
    explicit Guard(Poisonable& owner) : owner_(&owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Guard(Guard&&) = default;
    ~Guard() {
      if (owner_ && lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
    }
    bool poisoned() const { return owner_->poisoned_; }
    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }
    // Releases the lock early; the guard must not be used afterwards.
    void unlock() { lock_.unlock(); }
    // Waits on a condition variable paired with this lock (released while waiting).
    template <class Rep, class Period>
    void wait_for(std::condition_variable& cv, std::chrono::duration<Rep, Period> timeout) {
      cv.wait_for(lock_, timeout);
    }

   private:
    Poisonable* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  Guard lock() { return Guard(*this); }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace dezavu::util
