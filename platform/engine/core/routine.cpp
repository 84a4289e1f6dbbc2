// Timed routines and the runner that resumes them.
#include "platform/engine/core/routine.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>

#include "platform/engine/base/log.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/routine_runner.h"

namespace engine {

// Time comparisons allow for the rounding of summed frame steps (80 x 0.025 s is not exactly 2).
static constexpr double kTimeEpsilon = 1e-6;

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // The frame held so far has to go before its handle is overwritten, or it would leak. Emptying
    // the source afterwards leaves a single owner, so the frame isn't destroyed twice.
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace {

// Coroutine frames by size class (64 bytes apart, up to 1 KiB); larger ones go to the heap. Each thread keeps
// its own lists. Under AddressSanitizer every frame goes to the heap, so a frame used after its end is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 16;
constexpr std::size_t kMaxPooledPerClass = 4096;  // beyond this many idle frames of a size, free them

// The link is stored in the idle frame's own memory, so the pool needs no separate list nodes.
struct FreeFrame {
  FreeFrame* next;
};
struct FramePool {
  std::array<FreeFrame*, kFrameClasses> heads{};
  std::array<std::size_t, kFrameClasses> counts{};
  // Runs at thread exit and gives the idle frames of that thread back to the heap.
  ~FramePool() {
    for (FreeFrame*& head : heads) {
      while (head != nullptr) {
        FreeFrame* f = head;
        head = f->next;
        ::operator delete(f);
      }
    }
  }
};
thread_local FramePool framePool;

// Rounds up to whole grains and counts from zero: 1 to 64 bytes give class 0, 65 gives 1 and 1024
// gives 15. 1025 gives 16, which equals kFrameClasses and so goes to the heap.
std::size_t frameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain - 1; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = frameClass(size);
  if (!kPoolFrames || c >= kFrameClasses) return ::operator new(size);
  if (FreeFrame* f = framePool.heads[c]) {
    framePool.heads[c] = f->next;
    --framePool.counts[c];
    return f;
  }
  // Allocates the full size of the class, not the requested size, because any frame of the same
  // class may reuse this block later.
  return ::operator new((c + 1) * kFrameGrain);
}

// The size must match the one given to operator new, since it alone selects the list. The class is
// checked before counts is indexed, so an oversized frame can't read past the array.
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = frameClass(size);
  if (!kPoolFrames || c >= kFrameClasses || framePool.counts[c] >= kMaxPooledPerClass) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = framePool.heads[c];
  framePool.heads[c] = f;
  ++framePool.counts[c];
}

// Decides what runs after a routine's last statement. A top-level routine has no caller, so
// control goes back to RoutineRunner::resume, which sees the frame is done. A nested one hands
// over directly to its caller, and current is moved back first so that the next wake-up resumes
// the caller and not the finished child.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) const noexcept {
  auto& p = h.promise();
  if (!p.caller) return std::noop_coroutine();
  p.record->current = p.caller;  // the caller's co_await destroys this frame when it resumes
  return p.caller;
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    // Rethrowing is how the type of the exception in flight is recovered. It is logged and goes no
    // further, so it doesn't reach the code that resumed the routine.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  // A nested routine shares the record of its outermost caller, so the name logged is the one that
  // outermost routine was started with.
  const std::string name = record != nullptr ? record->name : std::string();
  logError("routine '" + name + "' ended by an exception: " + what);
}

// An empty handle and one whose record has moved on to another generation both read as Finished.
RoutineState RoutineHandle::state() const {
  return runner_ != nullptr ? runner_->state(index_, generation_) : RoutineState::Finished;
}

Status RoutineHandle::resume() const {
  if (runner_ == nullptr) return Status::failure("routine handle is empty; nothing to resume");
  return runner_->resumeNow(index_, generation_);
}

Status RoutineHandle::restart() const {
  const std::string* name = runner_ != nullptr ? runner_->nameOf(index_, generation_) : nullptr;
  return Status::failure("not supported: routine '" + (name != nullptr ? *name : std::string()) +
                         "' cannot be restarted; start a new one");
}

namespace detail {

void NextFrameAwaiter::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.runner->waitFrame(*p.record);
}

void NextGameFrameAwaiter::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.runner->waitGameFrame(*p.record);
}

void WaitSecondsAwaiter::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.runner->waitSeconds(*p.record, seconds);
}

bool WaitRoutineAwaiter::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  // Returning false continues the routine without suspending. Waiting on a target that has already
  // ended would otherwise hang, as nothing would wake the waiter.
  if (!target.running()) return false;
  p.runner->waitRoutine(*p.record, target.index());
  return true;
}

// The child joins the parent's record instead of getting its own. Waits begun inside the child are
// therefore filed under that record, and current tells the runner which frame of the chain to
// resume, while handle stays with the outermost one.
std::coroutine_handle<> NestedRoutineAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  const Routine::Handle c = child.handle();
  auto& cp = c.promise();
  cp.record = p.record;
  cp.runner = p.runner;
  cp.caller = h;
  p.record->current = c;
  return c;  // runs now, up to its first wait or its end
}

}  // namespace detail

detail::NestedRoutineAwaiter operator co_await(Routine&& r) { return detail::NestedRoutineAwaiter{std::move(r)}; }

// --- Runner ---

RoutineRunner::~RoutineRunner() {
  for (size_t i = 0; i < records_.size(); ++i) {
    auto& r = records_[i];
    if (r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

// Slots are reused, so an index alone doesn't identify a routine. A generation mismatch means the
// routine meant by the caller has ended.
detail::RoutineRecord* RoutineRunner::live(uint32_t index, uint32_t generation) {
  if (index >= records_.size()) return nullptr;
  auto& r = records_[index];
  return r.generation == generation ? &r : nullptr;
}

const detail::RoutineRecord* RoutineRunner::live(uint32_t index, uint32_t generation) const {
  if (index >= records_.size()) return nullptr;
  const auto& r = records_[index];
  return r.generation == generation ? &r : nullptr;
}

RoutineHandle RoutineRunner::start(Component& owner, Routine routine, std::string_view name) {
  Routine::Handle h = routine.release();
  if (!h) {
    logError("startRoutine: empty routine '" + std::string(name) + "'");
    return {};
  }
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  auto& r = records_[index];
  r.index = index;
  r.handle = h;
  r.current = h;
  r.runner = this;
  r.owner = &owner;
  r.name.assign(name);  // a reused record keeps its string's room
  r.state = RoutineState::Created;
  r.wait = detail::WaitKind::None;
  r.stopRequested = false;
  r.waiters.clear();
  // The promise keeps a pointer to the record, so records_ must not move its elements when it
  // grows.
  h.promise().record = &r;
  h.promise().runner = this;
  ++active_;
  // Ended routines aren't removed from the owner's list when they finish. Pruning once it holds 16
  // entries keeps a component that starts many short routines from growing it without limit.
  if (owner.routines_.size() >= 16) {
    std::erase_if(owner.routines_, [this](const auto& e) {
      const detail::RoutineRecord* x = live(e.first, e.second);
      return x == nullptr || x->state == RoutineState::Finished;
    });
  }
  owner.routines_.emplace_back(index, r.generation);
  // Built before the first resume because the routine may end inside it. release() would then
  // advance the generation, and a handle made afterwards would match whatever routine takes the
  // slot next.
  const RoutineHandle handle(this, index, r.generation);
  // The routine runs up to its first wait or its end before start returns.
  resume(index);
  return handle;
}

void RoutineRunner::resume(uint32_t index) {
  auto& r = records_[index];
  r.state = RoutineState::Running;
  r.wait = detail::WaitKind::None;
  // Counts resumes nested on the stack, as when a routine starts another one. Waiters are drained
  // at depth 0, so none of them runs in the middle of another routine's step.
  ++depth_;
  r.current.resume();
  --depth_;
  // The record may have been reused only after release(), which never happens while running.
  if (r.handle.done() || r.stopRequested) {
    finish(index);
  } else {
    // The awaiter has already filled in the wait kind and ticket while the routine suspended; the
    // state changes last, so until then stop() treats the routine as running.
    r.state = RoutineState::Waiting;
  }
  if (depth_ == 0) drainReady();
}

void RoutineRunner::finish(uint32_t index) {
  auto& r = records_[index];
  if (r.state == RoutineState::Finished) return;
  // Set before the frame is destroyed, because destructors of the routine's locals may call back
  // into the runner. A stop() on the same routine then returns early instead of destroying the
  // frame twice.
  r.state = RoutineState::Finished;
  ++r.waitTicket;  // invalidates any queued wake-up
  if (r.handle) {
    r.handle.destroy();  // and with it any nested routine it was waiting for
    r.handle = {};
  }
  r.current = {};
  // Waiters are queued rather than resumed here, since this may run while other routines are still
  // on the stack.
  for (uint32_t w : r.waiters) ready_.push_back(w);
  r.waiters.clear();
  --active_;
  release(index);
}

void RoutineRunner::release(uint32_t index) {
  auto& r = records_[index];
  r.owner = nullptr;
  // Advancing the generation makes every outstanding handle to this slot stale before the slot is
  // offered for reuse; 0 is skipped on wrap-around.
  if (++r.generation == 0) r.generation = 1;
  free_.push_back(index);
}

void RoutineRunner::drainReady() {
  // Waiters of a routine that ended resume in the order they started waiting.
  if (drainDepth_ == drainBatches_.size()) drainBatches_.push_back(std::make_unique<std::vector<uint32_t>>());
  // A routine resumed below can end and cause a nested drain. Each drain depth has its own vector,
  // so the inner one doesn't overwrite the batch being walked here, and the unique_ptr keeps this
  // reference valid if drainBatches_ grows.
  std::vector<uint32_t>& batch = *drainBatches_[drainDepth_];
  ++drainDepth_;
  while (!ready_.empty()) {
    batch.clear();
    batch.swap(ready_);
    for (uint32_t i : batch) {
      auto& w = records_[i];
      // An earlier routine in the batch may have stopped this one or resumed it by hand, so its
      // state is checked again.
      if (w.state == RoutineState::Waiting && w.wait == detail::WaitKind::Routine) resume(i);
    }
  }
  batch.clear();
  --drainDepth_;
}

void RoutineRunner::stop(uint32_t index, uint32_t generation) {
  detail::RoutineRecord* r = live(index, generation);
  if (r == nullptr || r->state == RoutineState::Finished) return;
  if (r->state == RoutineState::Running) {
    r->stopRequested = true;  // it is on the stack; free it when it next suspends
    return;
  }
  finish(index);
  if (depth_ == 0) drainReady();
}

void RoutineRunner::stopByName(Component& owner, std::string_view name) {
  // Works on a copy because stopping a routine can wake its waiters, and those may start new
  // routines on the same owner and change the list.
  const auto list = owner.routines_;
  for (const auto& [index, generation] : list) {
    const detail::RoutineRecord* r = live(index, generation);
    if (r != nullptr && r->name == name) stop(index, generation);
  }
}

void RoutineRunner::stopAll(Component& owner) {
  const auto list = owner.routines_;
  // Cleared before the loop, so routines that woken waiters start on this owner are recorded in
  // the fresh list. This call doesn't stop them.
  owner.routines_.clear();
  for (const auto& [index, generation] : list) stop(index, generation);
}

void RoutineRunner::waitFrame(detail::RoutineRecord& r) {
  r.wait = detail::WaitKind::Frame;
  r.waitTicket = nextTicket_++;
  // A wait begun in frame 10 is due from frame 11, even if resumeDue runs again for frame 10.
  r.wakeFrame = frame_ + 1;
  r.gameFrame = false;
  frameWaits_.push_back({r.waitTicket, r.index});
}

void RoutineRunner::waitGameFrame(detail::RoutineRecord& r) {
  waitFrame(r);
  r.gameFrame = true;
  // Besides the next frame, this wait needs game time to move past the present value, so it holds
  // while game time stands still.
  r.wakeTime = time_;
}

void RoutineRunner::waitSeconds(detail::RoutineRecord& r, float seconds) {
  r.wait = detail::WaitKind::Seconds;
  r.waitTicket = nextTicket_++;
  // Negative seconds count as zero.
  r.wakeTime = time_ + static_cast<double>(std::max(0.0f, seconds));
  const TimedEntry e{r.wakeTime, r.waitTicket, r.index};
  if (inTimedPhase_) {
    heldBack_.push_back(e);
  } else {
    queueTimed(e);
  }
}

void RoutineRunner::queueTimed(const TimedEntry& e) {
  // Tickets only grow, so an entry that wakes no earlier than the last one keeps the list in
  // (wake time, ticket) order.
  if (inOrderHead_ == inOrder_.size() || inOrder_.back().wakeTime <= e.wakeTime) {
    inOrder_.push_back(e);
  } else {
    // With 3.0 last in the list, a wait ending at 2.5 would break its order and goes to the heap.
    timed_.push(e);
  }
}

void RoutineRunner::waitRoutine(detail::RoutineRecord& r, uint32_t targetIndex) {
  r.wait = detail::WaitKind::Routine;
  r.waitTicket = nextTicket_++;
  // finish() moves this index to ready_ when the target ends, whether it ran out or was stopped.
  records_[targetIndex].waiters.push_back(r.index);
}

void RoutineRunner::resumeDue(uint64_t frame, double gameTime) {
  // The clock moves first, so waits begun by the routines resumed below are measured from this
  // frame.
  setClock(frame, gameTime);
  frameScratch_.clear();
  // The list is swapped out so that frame waits begun during the loop collect in frameWaits_ for a
  // later call, without disturbing the iteration.
  frameScratch_.swap(frameWaits_);
  for (const FrameEntry& e : frameScratch_) {
    auto& r = records_[e.index];
    // Queue entries aren't removed when a routine is stopped or resumed early. The ticket shows
    // whether the entry still belongs to the record's present wait; a stale one is dropped.
    if (r.state != RoutineState::Waiting || r.waitTicket != e.ticket) continue;
    if (r.wakeFrame > frame || (r.gameFrame && gameTime <= r.wakeTime)) {
      frameWaits_.push_back(e);
      continue;
    }
    resume(e.index);
  }
  // Waits begun while resuming here are held back and queued after the loop, so a routine that waits
  // zero seconds in a loop resumes once a frame instead of spinning inside this one.
  inTimedPhase_ = true;
  // Two sorted sources, merged: the in-order list and the heap.
  const double dueBy = gameTime + kTimeEpsilon;
  for (;;) {
    // The tolerance applies to both sources alike: a wait ending at 2.0 is due when the summed
    // time is 1.9999999.
    const bool heapDue = !timed_.empty() && timed_.top().wakeTime <= dueBy;
    const bool listDue = inOrderHead_ < inOrder_.size() && inOrder_[inOrderHead_].wakeTime <= dueBy;
    if (!heapDue && !listDue) break;
    TimedEntry e;
    // Takes the earlier of the two front entries, so routines wake in time order whichever source
    // held them.
    if (listDue && (!heapDue || timed_.top() > inOrder_[inOrderHead_])) {
      e = inOrder_[inOrderHead_++];
    } else {
      e = timed_.top();
      timed_.pop();
    }
    auto& r = records_[e.index];
    if (r.state != RoutineState::Waiting || r.waitTicket != e.ticket) continue;
    resume(e.index);
  }
  // Entries taken from the list are skipped by moving the head and erased once here, which avoids
  // shifting the list for each wake-up.
  inOrder_.erase(inOrder_.begin(), inOrder_.begin() + static_cast<std::ptrdiff_t>(inOrderHead_));
  inOrderHead_ = 0;
  inTimedPhase_ = false;
  // Queued after the loop, so a zero-second wait begun above is already due at the next call.
  for (const TimedEntry& e : heldBack_) queueTimed(e);
  heldBack_.clear();
}

RoutineState RoutineRunner::state(uint32_t index, uint32_t generation) const {
  const detail::RoutineRecord* r = live(index, generation);
  return r != nullptr ? r->state : RoutineState::Finished;
}

const std::string* RoutineRunner::nameOf(uint32_t index, uint32_t generation) const {
  const detail::RoutineRecord* r = live(index, generation);
  return r != nullptr ? &r->name : nullptr;
}

Status RoutineRunner::resumeNow(uint32_t index, uint32_t generation) {
  detail::RoutineRecord* r = live(index, generation);
  if (r == nullptr || r->state == RoutineState::Finished) {
    return Status::failure("routine has already finished; a finished routine cannot be resumed");
  }
  if (r->state == RoutineState::Running) return Status::failure("routine '" + r->name + "' is already running");
  // For a routine waiting 5 seconds, the timed entry stays queued but no longer matches, so it
  // can't wake the routine a second time.
  ++r->waitTicket;  // drop its pending wake-up
  resume(index);
  // Success means the routine was resumed; it may have run to its end in that step.
  return Status::success();
}

}  // namespace engine
