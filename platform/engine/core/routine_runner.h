// Runs the world's routines: starts them, parks them on their waits and resumes them when due.
#pragma once

#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "platform/engine/core/routine.h"

namespace engine {

class Component;

namespace detail {

enum class WaitKind { None, Frame, Seconds, Routine };

struct RoutineRecord {
  Routine::Handle handle{};   // the started routine; owns the frames of the routines nested in it
  Routine::Handle current{};  // the innermost nested routine running on this record (handle when none)
  RoutineRunner* runner = nullptr;
  Component* owner = nullptr;
  std::string name;
  uint32_t index = 0;
  uint32_t generation = 1;
  RoutineState state = RoutineState::Finished;
  WaitKind wait = WaitKind::None;
  uint64_t waitTicket = 0;  // matches heap/frame entries to the current wait
  uint64_t wakeFrame = 0;
  double wakeTime = 0.0;
  bool gameFrame = false;         // a frame wait that also needs game time to have moved past wakeTime
  bool stopRequested = false;     // stopped while executing: freed once it next suspends
  std::vector<uint32_t> waiters;  // records waiting for this one to end
};

// Records in fixed chunks: they never move while routines run, and neighbours share cache lines
// (a deque's blocks hold only a few records this size).
class RoutineRecords {
 public:
  size_t size() const { return size_; }
  RoutineRecord& operator[](size_t i) { return chunks_[i >> kShift][i & kMask]; }
  const RoutineRecord& operator[](size_t i) const { return chunks_[i >> kShift][i & kMask]; }
  RoutineRecord& emplace_back() {
    if ((size_ >> kShift) == chunks_.size()) chunks_.push_back(std::make_unique<RoutineRecord[]>(kChunk));
    return (*this)[size_++];
  }

 private:
  static constexpr size_t kShift = 8;
  static constexpr size_t kChunk = size_t{1} << kShift;
  static constexpr size_t kMask = kChunk - 1;
  std::vector<std::unique_ptr<RoutineRecord[]>> chunks_;
  size_t size_ = 0;
};

}  // namespace detail

class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Takes the routine and runs it at once up to its first wait.
  RoutineHandle start(Component& owner, Routine routine, std::string_view name);
  void stop(uint32_t index, uint32_t generation);
  void stopByName(Component& owner, std::string_view name);
  void stopAll(Component& owner);

  // Resumes every routine whose wait is over: frame waits from earlier frames, and second waits
  // whose wake time has been reached by `gameTime`.
  void resumeDue(uint64_t frame, double gameTime);

  RoutineState state(uint32_t index, uint32_t generation) const;
  Status resumeNow(uint32_t index, uint32_t generation);
  const std::string* nameOf(uint32_t index, uint32_t generation) const;
  size_t activeCount() const { return active_; }

  // Called by the awaitables while a routine suspends.
  void waitFrame(detail::RoutineRecord& r);
  void waitGameFrame(detail::RoutineRecord& r);
  void waitSeconds(detail::RoutineRecord& r, float seconds);
  void waitRoutine(detail::RoutineRecord& r, uint32_t targetIndex);

  // Current clock, kept up to date by the world before any component code runs.
  void setClock(uint64_t frame, double gameTime) {
    frame_ = frame;
    time_ = gameTime;
  }

 private:
  struct TimedEntry {
    double wakeTime;
    uint64_t ticket;
    uint32_t index;
    bool operator>(const TimedEntry& o) const {
      return wakeTime != o.wakeTime ? wakeTime > o.wakeTime : ticket > o.ticket;
    }
  };
  struct FrameEntry {
    uint64_t ticket;
    uint32_t index;
  };

  void resume(uint32_t index);
  void finish(uint32_t index);
  void release(uint32_t index);
  void drainReady();
  detail::RoutineRecord* live(uint32_t index, uint32_t generation);
  const detail::RoutineRecord* live(uint32_t index, uint32_t generation) const;

  detail::RoutineRecords records_;
  std::vector<uint32_t> free_;
  std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<>> timed_;
  std::vector<FrameEntry> frameWaits_;
  std::vector<FrameEntry> frameScratch_;
  // Second waits that come due no earlier than the last one queued (zero waits, and the usual case of many
  // routines waiting the same time) queue here in wake order instead of in the heap; the rest use the heap.
  std::vector<TimedEntry> inOrder_;
  size_t inOrderHead_ = 0;
  void queueTimed(const TimedEntry& e);
  std::vector<TimedEntry> heldBack_;  // waits begun during the timed phase of resumeDue
  bool inTimedPhase_ = false;
  std::vector<uint32_t> ready_;  // waiters whose target ended, resumed in order
  // One batch per level of drainReady (it re-enters through resume); kept, so draining allocates nothing.
  std::vector<std::unique_ptr<std::vector<uint32_t>>> drainBatches_;
  size_t drainDepth_ = 0;
  uint64_t nextTicket_ = 1;
  uint64_t frame_ = 0;
  double time_ = 0.0;
  size_t active_ = 0;
  int depth_ = 0;
};

}  // namespace engine
