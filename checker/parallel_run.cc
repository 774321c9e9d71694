#include "checker/parallel_run.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "checker/chunks.h"
#include "checker/mutex.h"
#include "checker/thread_annotations.h"

namespace checker {

namespace {

// A chunk or a batch passes through its states in this order, and back to
// kFree once the next stage is done with it. The working states belong to
// one thread at a time: the front thread cuts chunks and fills batches,
// whoever took it tokenizes or validates, one thread at a time indexes,
// the caller judges; the others wait for a thread to take them.
enum class ChunkState { kFree, kCut, kTokenizing, kTokenized };
enum class BatchState { kFree, kFilling, kParsed, kValidating, kValidated, kIndexed };

struct ChunkSlot {
  explicit ChunkSlot(size_t block_size) : chunk(std::make_unique<Chunk>(block_size)) {}
  std::unique_ptr<Chunk> chunk;  // null once handed over to the exact reader, or freed
  ChunkState state = ChunkState::kFree;
  int64_t sequence = -1;  // the chunk's place in file order, 0 for the first
};

struct BatchSlot {
  BatchSlot(int32_t n, size_t capacity) : batch(n, capacity) {}
  SolutionBatch batch;
  BatchState state = BatchState::kFree;
  int64_t sequence = -1;  // the batch's place in file order, 0 for the first
  // Its validation ran out of memory while other threads held theirs; the
  // caller takes it up again once it is alone. The index takes the batch
  // meanwhile as it takes any other: memory runs out only at a solution
  // that fails validation (BatchValidator::Validate), where validation taken
  // up again stops once more, so no solution of the batch joins the index
  // later than the next batch's.
  bool retry_validation = false;
  bool index_failed = false;  // the index ran out of memory on it
};

class Pipeline {
 public:
  // Makes everything the threads will work with. Throws std::bad_alloc when
  // the memory for it is not there.
  Pipeline(int32_t n, ByteSource& input, Reader& reader, BatchParser& parser,
           const ShapeCodes& codes, BatchIndexer& indexer, const ParallelPlan& plan);

  // Nothing, having read nothing, when the front thread cannot start.
  std::optional<Verdict> Run() EXCLUDES(mutex_);

 private:
  // The threads' bodies.
  void FrontThread() EXCLUDES(mutex_);
  void HelperThread(size_t helper) EXCLUDES(mutex_);

  // The front's work from where it stands: cutting, storing into batches,
  // handing over to the exact reader, parsing with it. It runs on the front
  // thread, and on the caller once the caller is alone, where every batch it
  // fills is judged at once; so its state lives in members, and a stop
  // leaves it where the caller can take it up. Returns a verdict only when
  // alone; on the front thread it returns when the input has been parsed or
  // the threads are to stop. REQUIRES: filling_ is set.
  std::optional<Verdict> RunFront() REQUIRES(mutex_, front_);
  // Cuts chunks into the free slots of the ring, as far as it goes.
  void CutAhead() REQUIRES(mutex_, front_);
  // Gives the exact reader the rest of the input: the text of the chunk at
  // `from` (null for none) from `offset` on, every chunk cut after it, then
  // what the cutter holds, then the input itself.
  void HandOver(ChunkSlot* from, size_t offset) REQUIRES(mutex_, front_);
  // Hands the filled batch on (to validation; when alone, judges it at once)
  // and begins the next one in filling_, which is null when the input is
  // parsed or the threads are to stop.
  std::optional<Verdict> Emit() REQUIRES(mutex_, front_);

  // Does the most urgent task there is, with the lock released meanwhile:
  // the batch the index takes next, when it is ready, else the earliest
  // batch to validate, else the earliest chunk to tokenize. Returns false
  // when there is no task.
  bool DoAnyTask(BatchValidator& validator) REQUIRES(mutex_);
  void TokenizeSlot(ChunkSlot& slot) REQUIRES(mutex_);
  void ValidateSlot(BatchSlot& slot, BatchValidator& validator) REQUIRES(mutex_);
  // The batch that the index takes next, when it is ready for it and no
  // other thread works on the index; else null.
  BatchSlot* ReadyForIndex() REQUIRES(mutex_);
  void IndexSlot(BatchSlot& slot) REQUIRES(mutex_);
  // Wakes a thread for a new task: a waiting helper, else the caller.
  void Offer() REQUIRES(mutex_) { (idle_helpers_ > 0 ? helper_turn_ : caller_turn_).notify_one(); }
  // Waits on `turn`; alone, returns at once (see alone_).
  void Wait(std::condition_variable& turn) REQUIRES(mutex_);

  // The caller's part: the indexed batches judged in file order, while the
  // other threads run.
  std::optional<Verdict> JudgeInOrder() REQUIRES(mutex_, caller_);
  // Judges the batch in `slot`, indexed or with its indexing to take up.
  // Memory that ran out on it makes the caller go alone and take the work up
  // again; alone, the index is the caller's to fill in, and memory running
  // out is the verdict.
  std::optional<Verdict> Finish(BatchSlot& slot) REQUIRES(mutex_, caller_);
  // Stops and joins the other threads and frees what only they needed.
  void GoAlone() REQUIRES(mutex_, caller_);
  // The run from there on, alone: the batches stored ahead, then the front's
  // work. `kept` is the slot of the batch judged last, for the front to fill.
  std::optional<Verdict> ContinueAlone(size_t kept) REQUIRES(mutex_, caller_);
  void StopThreads() REQUIRES(mutex_, caller_);
  // Once alone, the caller plays the front's part too, and the front's code
  // runs only on the caller: code that runs alone says so here, for the
  // compiler, which cannot see it.
  void AloneTheCallerIsTheFront() const ASSERT_CAPABILITY(front_) ASSERT_CAPABILITY(caller_) {}

  BatchSlot& SlotOf(int64_t sequence) REQUIRES(mutex_) {
    return *batches_[static_cast<size_t>(sequence) % batches_.size()];
  }
  ChunkSlot& ChunkOf(int64_t sequence) REQUIRES(mutex_) {
    return *chunks_[static_cast<size_t>(sequence) % chunks_.size()];
  }

  // Who may touch what. Members GUARDED_BY(mutex_) are touched with the lock
  // held, by any thread. Those of a role are touched by the thread that
  // plays it, with or without the lock: the front's by the front thread, and
  // by the caller once alone (it then plays both roles); the caller's by the
  // caller. The slots of the rings change hands by their state, under the
  // lock: the thread that moved a slot into a working state (cutting,
  // filling, tokenizing, validating) has its chunk or batch to itself until
  // it moves the slot on. Everything here is made before the threads start,
  // by the caller.
  //
  // What a started thread allocates: the front, the exact reader's growth
  // past its first block (a number longer than a block); any thread that
  // validates, validation's failure path (TriangulationCheck's table for the
  // exact reason, once per validator); any thread that indexes, the growth
  // of the index (SolutionIndex's blocks and table), which is most of the
  // memory a passing run takes.
  // Everything else is the caller's, made before the threads start or after
  // they are joined. Memory that runs out on a thread is handled where it
  // ran out (the index stuck, a batch's validation to retry) and the caller
  // takes the work up alone.
  ThreadRole front_;
  ThreadRole caller_;

  BatchParser& parser_ GUARDED_BY(front_);
  BatchIndexer& indexer_;  // to one thread at a time (index_busy_)
  const ParallelPlan plan_;
  std::vector<std::unique_ptr<ChunkSlot>> chunks_ GUARDED_BY(mutex_);
  std::vector<std::unique_ptr<BatchSlot>> batches_ GUARDED_BY(mutex_);
  // validators_[0] is the caller's, the others one per helper.
  std::vector<std::unique_ptr<BatchValidator>> validators_ GUARDED_BY(mutex_);
  std::vector<std::unique_ptr<Thread>> threads_ GUARDED_BY(caller_);

  // The front's state: what is cut and stored, and the batch being filled.
  ChunkCutter cutter_ GUARDED_BY(front_);
  int64_t cut_ GUARDED_BY(front_) = 0;    // chunks cut
  int64_t next_ GUARDED_BY(front_) = 0;   // the chunk being stored
  size_t stored_ GUARDED_BY(front_) = 0;  // its values stored so far
  BatchSlot* filling_ GUARDED_BY(front_) = nullptr;
  int64_t begun_ GUARDED_BY(front_) = 0;   // batches begun, the one in filling_ included
  bool exact_ GUARDED_BY(front_) = false;  // the exact reader has the rest of the input
  HandOverSource hand_over_ GUARDED_BY(front_);
  Reader exact_reader_ GUARDED_BY(front_);

  Mutex mutex_;
  std::condition_variable front_turn_;   // a chunk tokenized, a batch slot freed
  std::condition_variable caller_turn_;  // a batch indexed, a task, the front's end
  std::condition_variable helper_turn_;  // a task for a helper
  int idle_helpers_ GUARDED_BY(mutex_) = 0;
  // The index: the batch it takes next, whether a thread works on it, and
  // whether memory ran out in it (it then waits for the caller).
  int64_t index_next_ GUARDED_BY(mutex_) = 0;
  bool index_busy_ GUARDED_BY(mutex_) = false;
  bool index_stuck_ GUARDED_BY(mutex_) = false;
  bool started_ GUARDED_BY(mutex_) = false;  // every thread that will run has started
  bool stop_ GUARDED_BY(mutex_) = false;     // the threads are to stop after the task at hand
  // The caller has joined every other thread and goes on alone: "alone" here
  // means the run has one thread left. Alone, nothing waits: every wait
  // would be for a thread that is gone, and the caller, playing the front
  // too, makes every chunk and batch ready itself before it needs it. So
  // Wait() returns at once, and the loops around it go on with the work at
  // hand.
  bool alone_ GUARDED_BY(mutex_) = false;
  int64_t published_ GUARDED_BY(mutex_) = 0;  // batches handed on by the front
  int64_t judged_ GUARDED_BY(caller_) = 0;    // batches the caller has judged
  // What stopped the front thread (an exception from the input), and the
  // batch it was filling: the run meets it there, after judging every batch
  // before.
  std::exception_ptr front_error_ GUARDED_BY(mutex_);
  int64_t front_error_at_ GUARDED_BY(mutex_) = -1;
};

Pipeline::Pipeline(int32_t n, ByteSource& input, Reader& reader, BatchParser& parser,
                   const ShapeCodes& codes, BatchIndexer& indexer, const ParallelPlan& plan)
    : parser_(parser),
      indexer_(indexer),
      plan_(plan),
      cutter_(input, plan.block_size, reader.unparsed_text(), reader.input_ended()),
      hand_over_(input, std::max<size_t>(plan.chunks, 1)),
      exact_reader_(hand_over_, plan.block_size) {
  for (size_t i = 0; i < std::max<size_t>(plan.chunks, 1); ++i) {
    chunks_.push_back(std::make_unique<ChunkSlot>(plan.block_size));
  }
  for (size_t i = 0; i < std::max<size_t>(plan.batches, 1); ++i) {
    batches_.push_back(std::make_unique<BatchSlot>(n, plan.batch_capacity));
  }
  const auto helpers = static_cast<size_t>(std::max(plan.threads - 2, 0));
  for (size_t i = 0; i < 1 + helpers; ++i) {
    validators_.push_back(std::make_unique<BatchValidator>(n, codes));
  }
  threads_.reserve(1 + helpers);
}

void Pipeline::Wait(std::condition_variable& turn) {
  if (!alone_) mutex_.Wait(turn);
}

void Pipeline::TokenizeSlot(ChunkSlot& slot) {
  slot.state = ChunkState::kTokenizing;
  {
    MutexUnlock unlocked(mutex_);
    Tokenize(*slot.chunk);
  }
  slot.state = ChunkState::kTokenized;
  front_turn_.notify_one();
}

void Pipeline::ValidateSlot(BatchSlot& slot, BatchValidator& validator) {
  slot.state = BatchState::kValidating;
  {
    MutexUnlock unlocked(mutex_);
    validator.Validate(slot.batch);  // throws nothing
  }
  slot.retry_validation = slot.batch.error != nullptr && !alone_;
  slot.state = BatchState::kValidated;
  slot.index_failed = false;
  if (!alone_ && ReadyForIndex() == &slot) Offer();
  // The caller waits for batches indexed; a wake-up at every validation
  // would cost it more than it brings.
}

BatchSlot* Pipeline::ReadyForIndex() {
  if (index_busy_ || index_stuck_) return nullptr;
  const int64_t sequence = index_next_;
  BatchSlot& slot = SlotOf(sequence);
  const bool ready = slot.sequence == sequence && slot.state == BatchState::kValidated;
  return ready ? &slot : nullptr;
}

void Pipeline::IndexSlot(BatchSlot& slot) {
  index_busy_ = true;
  bool indexed = true;
  {
    MutexUnlock unlocked(mutex_);
    try {
      indexer_.Index(slot.batch);
    } catch (const std::bad_alloc&) {
      indexed = false;  // the caller takes it up, alone
    }
  }
  index_busy_ = false;
  if (indexed) {
    ++index_next_;
  } else {
    slot.index_failed = true;
    index_stuck_ = true;
  }
  slot.state = BatchState::kIndexed;
  caller_turn_.notify_one();
  if (ReadyForIndex() != nullptr) Offer();
}

bool Pipeline::DoAnyTask(BatchValidator& validator) {
  // The index first, then validation: the index takes the batches in file
  // order, so while it waits it holds up every batch after; validation
  // feeds it. The front thread tokenizes the chunk it needs itself when
  // nobody has.
  if (BatchSlot* ready = ReadyForIndex()) {
    IndexSlot(*ready);
    return true;
  }
  BatchSlot* batch = nullptr;
  for (const std::unique_ptr<BatchSlot>& slot : batches_) {
    if (slot && slot->state == BatchState::kParsed &&
        (batch == nullptr || slot->sequence < batch->sequence)) {
      batch = slot.get();
    }
  }
  if (batch != nullptr) {
    ValidateSlot(*batch, validator);
    return true;
  }
  ChunkSlot* chunk = nullptr;
  for (const std::unique_ptr<ChunkSlot>& slot : chunks_) {
    if (slot->state == ChunkState::kCut && (chunk == nullptr || slot->sequence < chunk->sequence)) {
      chunk = slot.get();
    }
  }
  if (chunk != nullptr) {
    TokenizeSlot(*chunk);
    return true;
  }
  return false;
}

void Pipeline::CutAhead() {
  while (!cutter_.stopped() && !stop_) {
    ChunkSlot& slot = ChunkOf(cut_);
    if (slot.state != ChunkState::kFree) return;
    bool got;
    {
      MutexUnlock unlocked(mutex_);
      got = cutter_.Cut(*slot.chunk);
    }
    if (!got) return;
    slot.sequence = cut_++;
    slot.state = ChunkState::kCut;
    Offer();
  }
}

void Pipeline::HandOver(ChunkSlot* from, size_t offset) {
  // The chunks leave the ring for the exact reader, which reads their text
  // while no thread may tokenize them: one being tokenized is waited for
  // (tokenizing writes next to the text), the others are taken out of reach.
  if (from != nullptr) {
    hand_over_.Add(std::move(from->chunk), offset);
    from->state = ChunkState::kFree;
  }
  for (int64_t later = next_ + 1; later < cut_; ++later) {
    ChunkSlot& slot = ChunkOf(later);
    while (slot.state == ChunkState::kTokenizing) mutex_.Wait(front_turn_);
    hand_over_.Add(std::move(slot.chunk), 0);
    slot.state = ChunkState::kFree;
  }
  next_ = cut_;
  hand_over_.Finish(cutter_.held(), cutter_.ended());
  parser_.set_reader(exact_reader_);
  exact_ = true;
}

std::optional<Verdict> Pipeline::Emit() {
  BatchSlot& filled = *filling_;
  ++published_;
  if (alone_) {
    AloneTheCallerIsTheFront();
    ValidateSlot(filled, *validators_[0]);
    if (std::optional<Verdict> verdict = Finish(filled)) return verdict;
    ++judged_;
    // The last batch always gets a verdict, so another one follows here.
    filled.sequence = begun_++;
    filled.state = BatchState::kFilling;
    MutexUnlock unlocked(mutex_);
    parser_.Begin(filled.batch);
    return std::nullopt;
  }
  filled.state = BatchState::kParsed;
  filling_ = nullptr;
  Offer();
  if (parser_.done()) return std::nullopt;  // nothing after this batch is read
  BatchSlot& next = SlotOf(begun_);
  while (next.state != BatchState::kFree && !stop_) mutex_.Wait(front_turn_);
  if (stop_) return std::nullopt;
  next.sequence = begun_++;
  next.state = BatchState::kFilling;
  filling_ = &next;
  MutexUnlock unlocked(mutex_);
  parser_.Begin(next.batch);
  return std::nullopt;
}

std::optional<Verdict> Pipeline::RunFront() {
  // The plain text, chunk by chunk: cut a ring ahead, tokenized by whoever
  // is free, stored in file order. Alone, nothing more is cut: the chunks
  // cut already are stored, and the exact reader takes the rest.
  while (!exact_) {
    if (!alone_) CutAhead();
    if (stop_) return std::nullopt;
    if (next_ == cut_) {
      HandOver(nullptr, 0);
      break;
    }
    ChunkSlot& slot = ChunkOf(next_);
    if (slot.state == ChunkState::kCut) TokenizeSlot(slot);
    if (slot.state != ChunkState::kTokenized) {
      Wait(front_turn_);
      continue;
    }
    const Chunk& chunk = *slot.chunk;
    while (stored_ < chunk.tokens) {
      bool full;
      {
        MutexUnlock unlocked(mutex_);
        stored_ +=
            parser_.Store(filling_->batch, {chunk.values.data() + stored_, chunk.tokens - stored_});
        full = parser_.full(filling_->batch);
        if (full) parser_.Close(filling_->batch);
      }
      if (!full) continue;  // every value taken
      if (std::optional<Verdict> verdict = Emit()) return verdict;
      if (filling_ == nullptr) return std::nullopt;  // parsed to the end, or stopped
    }
    if (chunk.plain_end < chunk.size) {
      // The exact reader goes on from the first text that is not plain.
      HandOver(&slot, chunk.plain_end);
      break;
    }
    slot.state = ChunkState::kFree;
    if (alone_) slot.chunk.reset();
    ++next_;
    stored_ = 0;
  }

  // The rest of the input by the exact reader, a batch at a time: the first
  // one goes on with the solution that the plain text began.
  for (;;) {
    {
      MutexUnlock unlocked(mutex_);
      parser_.Fill(filling_->batch);
    }
    if (std::optional<Verdict> verdict = Emit()) return verdict;
    if (filling_ == nullptr) return std::nullopt;
  }
}

void Pipeline::FrontThread() {
  MutexLock lock(mutex_);
  while (!started_ && !stop_) mutex_.Wait(front_turn_);
  front_.Assume();
  try {
    RunFront();
  } catch (...) {
    // Such as the input failing in a way of its own: the run meets it where
    // the front thread stopped, after every batch published before. The
    // lock is held again here, whatever held it when the input failed.
    front_error_ = std::current_exception();
    front_error_at_ = filling_ != nullptr ? filling_->sequence : begun_;
  }
  front_.Leave();
  caller_turn_.notify_one();
}

void Pipeline::HelperThread(size_t helper) {
  MutexLock lock(mutex_);
  while (!started_ && !stop_) mutex_.Wait(helper_turn_);
  while (!stop_) {
    if (!DoAnyTask(*validators_[helper])) {
      ++idle_helpers_;
      mutex_.Wait(helper_turn_);
      --idle_helpers_;
    }
  }
}

void Pipeline::StopThreads() {
  stop_ = true;
  front_turn_.notify_all();
  caller_turn_.notify_all();
  helper_turn_.notify_all();
  {
    MutexUnlock unlocked(mutex_);
    for (const std::unique_ptr<Thread>& thread : threads_) thread->Join();
  }
  threads_.clear();
  stop_ = false;
}

void Pipeline::GoAlone() {
  StopThreads();
  alone_ = true;
  // What only the other threads needed: their validators, and the slots
  // that hold nothing to judge. Each helper finished its task before it
  // stopped, so no slot is between two states.
  for (size_t i = 1; i < validators_.size(); ++i) validators_[i].reset();
  for (std::unique_ptr<BatchSlot>& slot : batches_) {
    if (slot->state == BatchState::kFree) slot.reset();
  }
  for (std::unique_ptr<ChunkSlot>& slot : chunks_) {
    if (slot->state == ChunkState::kFree) slot->chunk.reset();
  }
}

std::optional<Verdict> Pipeline::Finish(BatchSlot& slot) {
  SolutionBatch& batch = slot.batch;
  if (batch.error != nullptr && slot.retry_validation) {
    // Memory ran out while the other threads held theirs: alone, it may be
    // there. A second failure is the verdict (Judge rethrows it).
    if (!alone_) GoAlone();
    slot.retry_validation = false;
    BatchValidator& validator = *validators_[0];
    MutexUnlock unlocked(mutex_);
    validator.Validate(batch, batch.valid);
  }
  // Memory that ran out in the index: alone, the caller takes up its work
  // where it stopped.
  if (slot.index_failed && !alone_) GoAlone();
  const bool alone = alone_;
  MutexUnlock unlocked(mutex_);
  // Alone, the index is the caller's to fill in; it takes up its work on
  // the batch where it stands, so once done with it does nothing more.
  // Memory running out here is the verdict.
  if (alone) indexer_.Index(batch);
  return indexer_.Judge(batch).verdict;
}

std::optional<Verdict> Pipeline::ContinueAlone(size_t kept) {
  AloneTheCallerIsTheFront();
  // The batches the front published ahead, in file order. Each slot is
  // freed once judged, but the last, which the front fills next unless it
  // holds a batch of its own.
  while (judged_ < published_) {
    if (judged_ == front_error_at_) std::rethrow_exception(front_error_);
    const size_t position = static_cast<size_t>(judged_) % batches_.size();
    BatchSlot& slot = *batches_[position];
    if (slot.state == BatchState::kParsed) ValidateSlot(slot, *validators_[0]);
    if (std::optional<Verdict> verdict = Finish(slot)) return verdict;
    ++judged_;
    slot.state = BatchState::kFree;
    if (kept != position) batches_[kept].reset();
    kept = position;
  }
  if (front_error_ != nullptr) std::rethrow_exception(front_error_);
  if (filling_ == nullptr) {
    filling_ = batches_[kept].get();
    filling_->sequence = begun_++;
    filling_->state = BatchState::kFilling;
    MutexUnlock unlocked(mutex_);
    parser_.Begin(filling_->batch);
  } else if (batches_[kept].get() != filling_) {
    batches_[kept].reset();
  }
  return RunFront();
}

std::optional<Verdict> Pipeline::JudgeInOrder() {
  for (;;) {
    BatchSlot& slot = SlotOf(judged_);
    for (;;) {
      if (judged_ == front_error_at_) std::rethrow_exception(front_error_);
      const bool here = judged_ < published_ && slot.sequence == judged_;
      if (here && slot.state == BatchState::kIndexed) break;
      if (here && slot.state == BatchState::kParsed) {
        ValidateSlot(slot, *validators_[0]);
      } else if (!DoAnyTask(*validators_[0])) {
        mutex_.Wait(caller_turn_);
      }
    }
    if (std::optional<Verdict> verdict = Finish(slot)) return verdict;
    ++judged_;
    slot.state = BatchState::kFree;
    if (alone_) return ContinueAlone(static_cast<size_t>(judged_ - 1) % batches_.size());
    front_turn_.notify_one();
  }
}

std::optional<Verdict> Pipeline::Run() {
  caller_.Assume();
  // The threads stop and are joined on every way out, an exception
  // included, before the pipeline they work on goes away.
  struct StopOnExit {
    Pipeline& pipeline;
    ~StopOnExit() NO_THREAD_SAFETY_ANALYSIS {
      MutexLock lock(pipeline.mutex_);
      pipeline.StopThreads();
    }
  } stop_on_exit{*this};

  MutexLock lock(mutex_);
  {
    // The first batch to fill, before the front thread starts.
    front_.Assume();
    filling_ = &SlotOf(begun_);
    filling_->sequence = begun_++;
    filling_->state = BatchState::kFilling;
    parser_.Begin(filling_->batch);
    front_.Leave();
  }

  ThreadStarter& starter = plan_.starter != nullptr ? *plan_.starter : SystemThreads();
  const size_t helpers_and_caller = validators_.size();
  {
    MutexUnlock unlocked(mutex_);
    std::unique_ptr<Thread> front = starter.Start([this] { FrontThread(); });
    if (!front) {
      caller_.Leave();
      return std::nullopt;  // nothing has been read
    }
    threads_.push_back(std::move(front));
    for (size_t helper = 1; helper < helpers_and_caller; ++helper) {
      std::unique_ptr<Thread> thread = starter.Start([this, helper] { HelperThread(helper); });
      if (!thread) break;  // the run goes on with the threads it has
      threads_.push_back(std::move(thread));
    }
  }
  // The threads begin once all have started, each at its task.
  started_ = true;
  front_turn_.notify_all();
  helper_turn_.notify_all();
  std::optional<Verdict> verdict = JudgeInOrder();
  caller_.Leave();
  return verdict;
}

}  // namespace

size_t ParallelRunBytes(int32_t n, const ParallelPlan& plan) {
  const auto threads = static_cast<size_t>(std::max(plan.threads, 2));
  const size_t chunks = std::max<size_t>(plan.chunks, 1);
  const size_t batches = std::max<size_t>(plan.batches, 1);
  // A thread's stack, its guard page and what the system keeps with it.
  constexpr size_t kPerThread = kThreadStackBytes + (size_t{64} << 10);
  return chunks * Chunk::BytesFor(plan.block_size) +
         batches * SolutionBatch::BytesFor(n, plan.batch_capacity) +
         (threads - 1) * (TriangulationCheck::BytesFor(n) + kPerThread) +
         2 * (plan.block_size + 4096);
}

std::optional<Verdict> RunInParallel(int32_t n, ByteSource& input, Reader& reader,
                                     BatchParser& parser, const ShapeCodes& codes,
                                     BatchIndexer& indexer, const ParallelPlan& plan) {
  std::unique_ptr<Pipeline> pipeline;
  try {
    pipeline = std::make_unique<Pipeline>(n, input, reader, parser, codes, indexer, plan);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // nothing has been read: the caller runs alone
  }
  return pipeline->Run();
}

}  // namespace checker
