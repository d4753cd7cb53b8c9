/*
 * Steps coroutines kept in a list of entries, each resumed once the wait stored in its promise is
 * over. The wait functions work out their target when called, and ready() compares it with the
 * clock in every pass. A sequence that awaits another holds it as the child in its promise, and
 * advance() steps the innermost one first. Ending an entry just marks it dead; compact() later
 * destroys the coroutine and repairs the id index. start(), stop() and resume() compact only at
 * depth 0, so a coroutine can stop itself without its running frame being destroyed.
 */
#include "engine/core/sequence.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace lw {

void logSequenceError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::line(std::string("Sequence stopped by an error: ") + e.what());
  } catch (...) {
    Log::line("Sequence stopped by an unknown error");
  }
}

// release() takes the handle out of this Sequence, so its destructor no longer frees the frame.
// Either this function destroys it or the parent's promise takes it over.
bool Sequence::await_suspend(Handle parent) {
  Handle child = release();
  child.resume();
  if (child.done()) {
    if (child.promise().error) logSequenceError(child.promise().error);
    child.destroy();
    return false;  // the child finished in its first step: the parent goes on at once
  }
  parent.promise().child = child;
  return true;
}

// Made in frame 10, this wait is over from frame 11 on, because ready() asks for a strictly
// greater frame count.
WaitAwaitable nextFrame() { return {Wait{Wait::Kind::NextFrame, 0, Time::frameCount(), {}}}; }
WaitAwaitable seconds(double s) { return {Wait{Wait::Kind::Scaled, Time::time() + s, 0, {}}}; }
WaitAwaitable unscaledSeconds(double s) { return {Wait{Wait::Kind::Unscaled, Time::unscaledTime() + s, 0, {}}}; }
WaitAwaitable realtimeSeconds(double s) {
  return {Wait{Wait::Kind::Realtime, Time::realtimeSinceStartup() + s, 0, {}}};
}
WaitAwaitable endOfFrame() { return {Wait{Wait::Kind::EndOfFrame, 0, 0, {}}}; }
WaitAwaitable until(std::function<bool()> condition) {
  return {Wait{Wait::Kind::Until, 0, 0, std::move(condition)}};
}

bool SequenceHandle::running() const { return id_ && World::exists() && World::current().sequences().running(id_); }

void SequenceHandle::stop() {
  if (id_ && World::exists()) World::current().sequences().stop(id_);
}

// --- the runner --------------------------------------------------------------------------

namespace {
bool ready(const Wait& w, SequenceScheduler::Phase phase) {
  using K = Wait::Kind;
  // The end-of-frame pass steps no other kind of wait: a seconds() wait that has run out by then
  // stays put until the next ordinary pass.
  if (phase == SequenceScheduler::Phase::EndOfFrame) return w.kind == K::EndOfFrame;
  switch (w.kind) {
    case K::None: return true;
    case K::NextFrame: return Time::frameCount() > w.frame;
    case K::Scaled: return Time::time() >= w.target;
    case K::Unscaled: return Time::unscaledTime() >= w.target;
    case K::Realtime: return Time::realtimeSinceStartup() >= w.target;
    case K::EndOfFrame: return false;
    // An empty condition counts as met, since calling an empty std::function would throw.
    case K::Until: return !w.condition || w.condition();
  }
  return true;
}
}  // namespace

SequenceHandle SequenceScheduler::start(Component& owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return {};
  uint64_t id = nextId_++;
  index_[id] = entries_.size();
  // The entry is listed before the first step runs, so a stop during that step finds it.
  entries_.push_back({id, owner.handle(), h, true});
  ++owner.runningSequences_;
  ++depth_;
  h.resume();
  --depth_;
  // Looked up afresh: the first step may have started other sequences and made entries_
  // reallocate.
  auto it = index_.find(id);
  if (it != index_.end()) {
    Entry& e = entries_[it->second];
    // An entry stopped during its own step is no longer alive and must not be finished twice, or
    // the owner's count would drop by two.
    if (e.alive && (h.done() || h.promise().error)) {
      if (h.promise().error) logSequenceError(h.promise().error);
      finish(e);
    }
  }
  if (depth_ == 0) compact();
  return SequenceHandle(id);
}

bool SequenceScheduler::running(uint64_t id) const {
  auto it = index_.find(id);
  return it != index_.end() && entries_[it->second].alive;
}

void SequenceScheduler::stop(uint64_t id) {
  auto it = index_.find(id);
  if (it == index_.end() || !entries_[it->second].alive) return;
  finish(entries_[it->second]);
  if (depth_ == 0) compact();
}

void SequenceScheduler::stopOwnedBy(const Component& owner) {
  for (auto& e : entries_)
    if (e.alive && e.owner == owner.handle()) finish(e);
  if (depth_ == 0) compact();
}

void SequenceScheduler::finish(Entry& e) {
  e.alive = false;
  // An owner that no longer resolves has no count left to lower.
  if (auto* owner = static_cast<Component*>(detail::resolve(e.owner))) --owner->runningSequences_;
}

// Returns true when h has run to its end. While a child is waiting, the parent stays where it is;
// once the child ends, the parent goes on in the same pass. A child's error is logged here and not
// passed to the parent.
bool SequenceScheduler::advance(Sequence::Handle h, Phase phase) {
  auto& p = h.promise();
  if (p.child) {
    if (!advance(p.child, phase)) return false;
    if (p.child.promise().error) logSequenceError(p.child.promise().error);
    p.child.destroy();
    p.child = {};
  } else if (!ready(p.wait, phase)) {
    return false;
  }
  // Cleared before resuming: the coroutine stores its next wait during resume(), and clearing
  // afterwards would wipe it.
  p.wait = {};
  h.resume();
  return h.done();
}

void SequenceScheduler::resume(Phase phase) {
  ++depth_;
  const std::size_t n = entries_.size();  // sequences started during this pass wait for the next
  for (std::size_t i = 0; i < n; ++i) {
    if (!entries_[i].alive) continue;
    Sequence::Handle h = entries_[i].coroutine;
    uint64_t id = entries_[i].id;
    if (!detail::resolve(entries_[i].owner)) {
      finish(entries_[i]);
      continue;
    }
    bool done = advance(h, phase);
    Entry& e = entries_[index_[id]];
    if (e.alive && (done || h.promise().error)) {
      if (h.promise().error) logSequenceError(h.promise().error);
      finish(e);
    }
  }
  --depth_;
  if (depth_ == 0) compact();
}

// Shifts live entries down in order. With A dead and B, C alive, B moves to 0 and C to 1.
// Destroying a coroutine also destroys its awaited child, through the promise's destructor.
void SequenceScheduler::compact() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].alive) {
      index_.erase(entries_[i].id);
      entries_[i].coroutine.destroy();
      continue;
    }
    if (out != i) entries_[out] = entries_[i];
    index_[entries_[out].id] = out;
    ++out;
  }
  entries_.resize(out);
}

std::size_t SequenceScheduler::count() const {
  std::size_t n = 0;
  for (auto& e : entries_) n += e.alive;
  return n;
}

void SequenceScheduler::clear() {
  for (auto& e : entries_)
    if (e.alive) finish(e);
  compact();
}

}  // namespace lw
