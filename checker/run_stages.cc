#include "checker/run_stages.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace checker {

size_t BatchCapacity(int32_t n, size_t diagonals) {
  const size_t per_solution = n > 1 ? static_cast<size_t>(n - 1) : 1;
  return std::max<size_t>(diagonals / per_solution, 1);
}

SolutionBatch::SolutionBatch(int32_t n, size_t capacity)
    : per_solution(n > 1 ? static_cast<size_t>(n - 1) : 0),
      triangles(static_cast<size_t>(n)),
      diagonals(capacity * per_solution),
      unread(capacity),
      codes(capacity * triangles),
      hashes(capacity),
      earlier(capacity) {}

size_t SolutionBatch::BytesFor(int32_t n, size_t capacity) {
  const size_t per_solution = n > 1 ? static_cast<size_t>(n - 1) : 0;
  return capacity * (per_solution * sizeof(diag) + static_cast<size_t>(n) * sizeof(uint16_t) +
                     sizeof(int32_t) + sizeof(uint64_t) + sizeof(int32_t)) +
         512;
}

BatchParser::BatchParser(int32_t n, int32_t s, Reader& reader)
    : reader_(&reader), s_(s), done_(s < 1), previous_(n > 1 ? static_cast<size_t>(n - 1) : 0) {}

void BatchParser::Begin(SolutionBatch& batch) {
  batch.first = next_;
  batch.count = 0;
  batch.unreadable = false;
  batch.last = false;
  batch.valid = 0;
  batch.failure.reset();
  batch.error = nullptr;
  batch.indexed = 0;
}

std::span<const diag> BatchParser::Before(const SolutionBatch& batch) const {
  return batch.count == 0 ? std::span<const diag>(previous_) : batch.Diagonals(batch.count - 1);
}

void BatchParser::Count(SolutionBatch& batch, int32_t unread, bool read_nothing) {
  batch.unread[batch.count] = unread;
  ++batch.count;
  if (reader_->read_error()) {
    batch.unreadable = true;
    done_ = true;
  } else if (read_nothing && next_ >= 2) {
    done_ = true;
  }
  done_ |= next_ == s_;
  ++next_;
}

size_t BatchParser::Store(SolutionBatch& batch, std::span<const int32_t> values) {
  // A batch's diagonals lie one solution after another, each an (u, v) pair
  // of 32-bit values with nothing between them, in the order the file gives
  // the values: so the values go in with one copy of their bytes.
  static_assert(sizeof(diag) == 2 * sizeof(int32_t) && std::is_trivially_copyable_v<diag>);
  const size_t fields = 2 * batch.per_solution;
  if (done_ || fields == 0) return 0;
  const size_t room = (batch.capacity() - batch.count) * fields - partial_;
  const auto announced =
      static_cast<uint64_t>(static_cast<int64_t>(s_) - next_ + 1) * fields - partial_;
  const size_t taken =
      static_cast<size_t>(std::min<uint64_t>(std::min(values.size(), room), announced));
  char* const at =
      reinterpret_cast<char*>(batch.diagonals.data() + batch.count * batch.per_solution) +
      partial_ * sizeof(int32_t);
  std::memcpy(at, values.data(), taken * sizeof(int32_t));

  partial_ += taken;
  const size_t whole = partial_ / fields;
  partial_ %= fields;
  std::fill_n(batch.unread.data() + batch.count, whole, 0);
  batch.count += whole;
  next_ += static_cast<int64_t>(whole);
  done_ = next_ > s_;
  return taken;
}

void BatchParser::Fill(SolutionBatch& batch) {
  if (partial_ > 0 && !done_) {
    // The rest of a solution that Store began, value by value.
    const std::span<diag> d = batch.Diagonals(batch.count);
    const std::span<const diag> before = Before(batch);
    int32_t unread = 0;
    for (size_t field = partial_; field < 2 * d.size(); ++field) {
      const size_t i = field / 2;
      int32_t& target = field % 2 == 0 ? d[i].u : d[i].v;
      if (!reader_->ReadInt(target)) {
        target = field % 2 == 0 ? before[i].u : before[i].v;
        if (unread == 0) unread = static_cast<int32_t>(i + 1);
      }
    }
    partial_ = 0;
    Count(batch, unread, false);
  }
  while (!full(batch)) {
    const std::span<diag> d = batch.Diagonals(batch.count);
    const bool read_nothing = reader_->failed() || d.empty();
    Count(batch, reader_->ReadSolution(d, Before(batch)), read_nothing);
  }
  Close(batch);
}

void BatchParser::Close(SolutionBatch& batch) {
  if (batch.count > 0) {
    const std::span<const diag> last = batch.Diagonals(batch.count - 1);
    std::copy(last.begin(), last.end(), previous_.begin());
  }
  batch.last = done_;
}

BatchValidator::BatchValidator(int32_t n, const ShapeCodes& codes) : check_(n), codes_(codes) {}

void BatchValidator::Validate(SolutionBatch& batch, size_t from) {
  batch.failure.reset();
  batch.error = nullptr;
  const size_t checked = batch.count - (batch.unreadable ? 1 : 0);
  size_t i = from;
  try {
    for (; i < checked; ++i) {
      // Rows are compared as multisets of shape codes, which is what their
      // canonical order exists for; so no row needs sorting.
      if (check_.Encodes(batch.Diagonals(i), codes_, batch.RowToFill(i), batch.hashes[i])) continue;
      // The failure path, for the exact reason. The checks' verdict is
      // Check's: were a solution to pass it that the fast path turned down,
      // it would pass here too.
      if (auto failure = check_.Check(batch.first + static_cast<int64_t>(i), batch.Diagonals(i))) {
        batch.failure = failure;
        break;
      }
      batch.hashes[i] = codes_.Encode(check_.triangles(), batch.RowToFill(i));
    }
  } catch (...) {
    batch.error = std::current_exception();
  }
  batch.valid = i;
}

BatchIndexer::BatchIndexer(int32_t n, int32_t s, bool numbered, TableMemory::Pages pages)
    : s_(s),
      numbered_(numbered),
      rows_(static_cast<size_t>(std::max(n, 0)), ShapeCodes::CountFor(n), pages) {}

void BatchIndexer::Index(SolutionBatch& batch) {
  // Every stored row is an accepted solution's, in order, as long as the run
  // goes on (the rows after a solution that fails are not, but no verdict
  // looks past that one): so row j is solution j and the index needs no
  // table of numbers. A run that goes on past its problems keeps them.
  const size_t count = batch.valid;
  // The slot of a row a few ahead is fetched while this row is looked up.
  constexpr size_t kAhead = 4;
  size_t& t = batch.indexed;
  for (size_t ahead = t; ahead < std::min(count, t + kAhead); ++ahead) {
    rows_.Prefetch(batch.hashes[ahead]);
  }
  for (; t < count; ++t) {
    if (t + kAhead < count) rows_.Prefetch(batch.hashes[t + kAhead]);
    // The room for the row's number is made before the row goes in, so that
    // memory running out leaves the two in step.
    if (numbered_ && numbers_.size() == numbers_.capacity()) {
      numbers_.reserve(std::max<size_t>(16, 2 * numbers_.capacity()));
    }
    const uint32_t j = rows_.FindOrAdd(batch.Row(t), batch.hashes[t]);
    if (!numbered_) {
      batch.earlier[t] = static_cast<int32_t>(j);
    } else if (j != 0) {
      batch.earlier[t] = numbers_[j - 1];
    } else {
      numbers_.push_back(static_cast<int32_t>(batch.first + static_cast<int64_t>(t)));
      batch.earlier[t] = 0;
    }
  }
}

uint64_t BatchIndexer::MostBytesFor(uint64_t rows, int32_t n, TableMemory::Pages pages) {
  const auto row_length = static_cast<size_t>(std::max(n, 0));
  return SolutionIndex::MostBytesFor(rows, row_length, ShapeCodes::CountFor(n), pages);
}

bool BatchIndexer::Tell(const Failure& failure, int64_t last, std::span<const diag> d,
                        RunListener* listener) {
  if (!first_problem_) first_problem_ = failure;
  if (listener == nullptr) return false;
  listener->Problem(failure, last, d);
  return true;
}

Verdict BatchIndexer::Final(const Verdict& otherwise) const {
  return first_problem_ ? Fail(*first_problem_) : otherwise;
}

BatchIndexer::Judged BatchIndexer::Stopped() const {
  Judged judged;
  if (first_problem_) judged.verdict = Fail(*first_problem_);
  judged.stopped = true;
  return judged;
}

BatchIndexer::Judged BatchIndexer::Judge(const SolutionBatch& batch, size_t from,
                                         RunListener* listener) {
  // One body, made twice: the checker's own run pays for no listener.
  return listener != nullptr ? JudgeFrom<true>(batch, from, listener)
                             : JudgeFrom<false>(batch, from, nullptr);
}

template <bool kListening>
BatchIndexer::Judged BatchIndexer::JudgeFrom(const SolutionBatch& batch, size_t from,
                                             RunListener* listener) {
  Judged judged;
  // The solutions that can pass: validated, and not the last one when a read
  // error cut into it.
  const size_t passing_end = std::min(batch.valid, batch.count - (batch.unreadable ? 1 : 0));
  for (size_t i = from; i < batch.count; ++i) {
    const bool valid = i < batch.valid;
    if (i < passing_end && batch.earlier[i] == 0 && batch.unread[i] == 0) {
      // A solution that passes, the first of its class: nothing to tell
      // but to a listener.
      if (!kListening) continue;
      if (!listener->wants_more()) return Stopped();
      listener->Accepted(batch.first + static_cast<int64_t>(i), batch.Diagonals(i));
      continue;
    }
    const int64_t k = batch.first + static_cast<int64_t>(i);
    if (kListening && !listener->wants_more()) return Stopped();
    if (batch.unreadable && i + 1 == batch.count) {
      judged.verdict = Final(ReadError());
      judged.read_error_at = k;
      judged.numbers_ended = true;
      return judged;
    }
    const std::span<const diag> d = batch.Diagonals(i);
    if (!valid || batch.earlier[i] != 0) {
      if (!valid && batch.error) std::rethrow_exception(batch.error);
      const Failure failure = valid ? Equivalent(batch.earlier[i], k) : *batch.failure;
      // For solutions that hold no numbers, the last one read stands for
      // every one after it, to the count.
      const bool repeats = batch.last && i + 1 == batch.count && batch.unread[i] == 0 && k < s_;
      if (!Tell(failure, repeats ? s_ : k, d, listener)) {
        judged.verdict = Fail(*first_problem_);
        return judged;
      }
    }
    if (batch.unread[i] != 0) {
      // A solution that is partly the previous one's leftovers may form a
      // new triangulation; it did not come from the file, so it must not
      // pass. Every solution after it would repeat it.
      Tell(Unread(k, batch.unread[i]), k, d, listener);
      judged.verdict = Fail(*first_problem_);
      judged.numbers_ended = true;
      return judged;
    }
    if (!valid && i + 1 < batch.count) {
      judged.resume = i + 1;
      return judged;
    }
  }
  if (batch.last) judged.verdict = Final(Pass(s_));
  return judged;
}

OneThreadStages::OneThreadStages(int32_t n, int32_t s, Reader& reader, size_t capacity,
                                 bool numbered, TableMemory::Pages pages)
    : parser(n, s, reader),
      codes(n, RandomHashKey()),
      indexer(n, s, numbered, pages),
      batch(n, capacity),
      validator(n, codes) {}

BatchIndexer::Judged OneThreadStages::Next(RunListener* listener) {
  parser.Parse(batch);
  size_t from = 0;
  for (;;) {
    validator.Validate(batch, from);
    indexer.Index(batch);
    BatchIndexer::Judged judged = indexer.Judge(batch, from, listener);
    if (judged.resume == 0) return judged;
    // Past a solution that failed validation, which the index never took:
    // validation goes on after it, and so does the index.
    from = judged.resume;
    batch.indexed = from;
  }
}

}  // namespace checker
