// The write transaction: one write call a run, a file never grown, a roll-back that reads each
// byte before it puts it back, bounded retries, the journal's entry before the first write.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "editor_harness.h"
#include "fixtures.h"
#include "image/write_transaction.h"

namespace quillmoor::testing {
namespace {

const std::vector<int> kFourteen = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8, 17, 16, 15};

// A journal that keeps what it is given and when, beside the file's calls.
class RecordingJournal : public WriteJournal {
 public:
  JournalAppend append(const JournalEntry& entry) override {
    calls.push_back("append");
    if (!refusal.empty()) return refusal;
    entries.push_back(entry);
    return static_cast<std::uint64_t>(entries.size());
  }
  std::error_code mark(std::uint64_t id, const JournalMark& given) override {
    calls.push_back("mark");
    marks.emplace_back(id, given);
    return {};
  }
  JournalRead entriesOf(const std::string&) override { return std::vector<StoredEntry>{}; }

  std::vector<std::string> calls;
  std::vector<JournalEntry> entries;
  std::vector<std::pair<std::uint64_t, JournalMark>> marks;
  std::string refusal;
};

// A full-size image; records 1579 to 1581 (the last one's last byte is the table's) are written
// from their own bytes to others, through the transaction's faults.
class Transaction : public ::testing::Test {
 protected:
  static constexpr int kRecord = 1581;
  void SetUp() override {
    original = makeImage(0);
    writeFile(path(), original);
    for (const int record : {1579, 1580, 1581}) {
      PlannedWrite write{recordOffset(record), recordOf(original, record), {}, kFourteen};
      for (std::size_t i = 0; i < write.after.size(); ++i)
        write.after[i] = static_cast<std::uint8_t>(write.before[i] ^ (0xA5 + record));
      planned.push_back(write);
    }
  }
  std::filesystem::path path() const { return dir / "image.sfc"; }
  FileIdentity identity() const {
    File file;
    EXPECT_FALSE(file.open(path().string(), File::Access::Read));
    return file.identity();
  }
  // Commits the planned writes of the last `records` records through a transaction on the image.
  WriteOutcome commit(std::size_t records = 1, bool stopOnEndingSignal = false) {
    std::variant<WriteTransaction, ImageFault> opened =
        WriteTransaction::open(path().string(), identity(), &faults, &journal);
    if (std::holds_alternative<ImageFault>(opened)) {
      ADD_FAILURE() << "the image did not open";
      return {};
    }
    const std::span<const PlannedWrite> writes = std::span(planned).last(records);
    return std::get<WriteTransaction>(opened).commit(writes, JournalWrite::Save, std::nullopt, stopOnEndingSignal);
  }
  // The image with bytes +k of the planned records (the last `records`) from their `after`.
  std::vector<std::uint8_t> written(const std::vector<int>& bytes, std::size_t records = 1) const {
    std::vector<std::uint8_t> expected = original;
    for (const PlannedWrite& write : std::span(planned).last(records)) {
      for (const int k : bytes) expected[static_cast<std::size_t>(byteOffset(write.offset, k))] = write.after[k - 1];
    }
    return expected;
  }
  static std::int64_t at(int k, int record = kRecord) { return byteOffset(recordOffset(record), k); }
  // The faults: each call counted by its kind, `onCall` asked first.
  void watch(std::function<FileFault(FileCall, int, std::int64_t)> onCall) {
    faults = [this, onCall](FileCall call, std::int64_t offset) -> FileFault {
      const int n = ++counts[static_cast<int>(call)];
      if (call == FileCall::Write) writeOffsets.push_back(offset);
      journal.calls.push_back(call == FileCall::Write ? "write" : call == FileCall::Flush ? "flush" : "other");
      return onCall ? onCall(call, n, offset) : FileFault{};
    };
  }

  TempDir dir;
  FileFaults faults;
  RecordingJournal journal;
  std::vector<std::uint8_t> original;
  std::vector<PlannedWrite> planned;
  std::array<int, 5> counts{};
  std::vector<std::int64_t> writeOffsets;
};

TEST(ByteRuns, AdjacentBytesMakeOneRun) {
  const struct {
    const char* edge;
    std::vector<int> bytes;
    std::vector<std::pair<int, int>> runs;
  } cases[] = {
      {"none", {}, {}},
      {"one", {14}, {{14, 14}}},
      {"the first and the last", {17, 1}, {{1, 1}, {17, 17}}},
      {"eight, as a save with the lock on writes them", {2, 3, 12, 11, 10, 5, 4, 1}, {{1, 5}, {10, 12}}},
      {"fourteen", {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8, 17, 16, 15}, {{1, 5}, {7, 8}, {10, 12}, {14, 17}}},
      {"a byte twice", {3, 3, 2}, {{2, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    std::vector<std::pair<int, int>> runs;
    for (const ByteRun run : runsOf(c.bytes)) runs.emplace_back(run.first, run.last);
    EXPECT_EQ(runs, c.runs);
  }
}

TEST_F(Transaction, JournalsThenWritesEachRunInOneCallThenFlushesThenMarksTheEntryDone) {
  watch({});
  const WriteOutcome outcome = commit();
  EXPECT_TRUE(outcome.written());
  EXPECT_TRUE(outcome.records.front().allHold(ByteHolds::New));
  EXPECT_EQ(writeOffsets, (std::vector<std::int64_t>{at(1), at(7), at(10), at(14)}));
  EXPECT_TRUE(sameBytes(written(kFourteen), readImage(path()))) << "bytes +6, +9 and +13 keep their values";
  // The entry comes first, the mark after the image's flush.
  std::vector<std::string> order;
  for (const std::string& call : journal.calls) {
    if (call != "other" && (order.empty() || order.back() != call)) order.push_back(call);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"append", "write", "flush", "mark"}));
  ASSERT_EQ(journal.entries.size(), 1u);
  const JournalEntry& entry = journal.entries.front();
  EXPECT_EQ(entry.kind, JournalWrite::Save);
  EXPECT_EQ(entry.imagePath, path().string()) << "absolute, as opened";
  EXPECT_EQ(entry.identity, identity());
  EXPECT_GT(entry.time, 0);
  ASSERT_EQ(entry.records.size(), 1u);
  EXPECT_EQ(entry.records[0], (JournaledRecord{recordOffset(kRecord), planned.back().before, planned.back().after}));
  ASSERT_EQ(journal.marks.size(), 1u);
  EXPECT_EQ(journal.marks[0], std::make_pair(std::uint64_t{1}, JournalMark{JournalMark::Kind::Done}));
  EXPECT_EQ(outcome.journalId, 1u);
}

TEST_F(Transaction, AJournalThatCannotTakeTheEntryStopsNoWrite) {
  journal.refusal = "the journal's directory is read-only";
  const WriteOutcome outcome = commit();
  EXPECT_TRUE(outcome.written());
  EXPECT_EQ(outcome.journalProblem, journal.refusal);
  EXPECT_FALSE(outcome.journalId);
  EXPECT_TRUE(journal.marks.empty());
  EXPECT_TRUE(sameBytes(written(kFourteen), readImage(path())));
}

// Write call n writes only `shortBy` bytes fewer than asked, and the call after it fails: at
// every place in the four runs. Every byte of the short write counts as written and is put
// back; the image ends as it began, byte for byte.
TEST_F(Transaction, AShortWriteThenAnErrorPutsBackEveryByteWritten) {
  const ByteRun runs[] = {{1, 5}, {7, 8}, {10, 12}, {14, 17}};
  for (int shortCall = 1; shortCall <= 4; ++shortCall) {
    const int size = runs[shortCall - 1].last - runs[shortCall - 1].first + 1;
    for (int wrote = 1; wrote < size; ++wrote) {
      SCOPED_TRACE("run " + std::to_string(shortCall) + " written " + std::to_string(wrote) + " bytes, then a failure");
      writeFile(path(), original);
      counts = {};
      journal = {};
      watch([&](FileCall call, int n, std::int64_t) -> FileFault {
        if (call != FileCall::Write) return {};
        FileFault fault;
        if (n == shortCall) fault.writesAtMost = static_cast<std::size_t>(wrote);
        if (n == shortCall + 1) fault.error = std::make_error_code(std::errc::no_space_on_device);
        return fault;
      });
      const WriteOutcome outcome = commit();
      ASSERT_TRUE(outcome.fault);
      EXPECT_EQ(outcome.fault->kind, ImageFault::Kind::CannotWrite);
      EXPECT_EQ(outcome.fault->run, runs[shortCall - 1]) << "the rest of the short run failed";
      const RecordOutcome& record = outcome.records.front();
      EXPECT_TRUE(record.reached);
      EXPECT_TRUE(record.allHold(ByteHolds::Old)) << "put back";
      EXPECT_FALSE(outcome.anyByteChanged());
      EXPECT_TRUE(sameBytes(original, readImage(path())));
      ASSERT_EQ(journal.marks.size(), 1u);
      EXPECT_EQ(journal.marks[0].second.kind, JournalMark::Kind::PutBack);
    }
  }
}

TEST_F(Transaction, APutBackLeavesAByteThatAnotherProgramChangedMeanwhile) {
  // The third run fails; before the put-back reads the record, another program writes byte +2.
  bool failed = false;
  watch([&](FileCall call, int n, std::int64_t) -> FileFault {
    if (call == FileCall::Write && n == 3) {
      failed = true;
      return std::make_error_code(std::errc::io_error);
    }
    if (call == FileCall::Read && failed) {
      failed = false;
      writeInPlace(path(), static_cast<std::size_t>(at(2)), {0x99});
    }
    return {};
  });
  const WriteOutcome outcome = commit();
  const RecordOutcome& record = outcome.records.front();
  EXPECT_EQ(record.bytesHolding(ByteHolds::Other), std::vector<int>{2});
  EXPECT_EQ(record.bytesHolding(ByteHolds::New), std::vector<int>{});
  std::vector<std::uint8_t> expected = original;
  expected[static_cast<std::size_t>(at(2))] = 0x99;
  EXPECT_TRUE(sameBytes(expected, readImage(path()))) << "the other program's byte stays, the rest is put back";
}

TEST_F(Transaction, APutBackThatFailsSaysWhichBytesHoldTheNewValuesAndLeavesTheEntryUnfinished) {
  // Run 3 fails; the put-back of run 2 (+7, +8) fails too, that of run 1 goes through.
  watch([&](FileCall call, int n, std::int64_t offset) -> FileFault {
    if (call == FileCall::Write && (n == 3 || (n > 3 && offset == at(7)))) return std::make_error_code(std::errc::io_error);
    return {};
  });
  const WriteOutcome outcome = commit();
  const RecordOutcome& record = outcome.records.front();
  EXPECT_EQ(record.bytesHolding(ByteHolds::New), (std::vector<int>{7, 8})) << "read back as written";
  EXPECT_TRUE(outcome.anyByteChanged());
  EXPECT_TRUE(sameBytes(written({7, 8}), readImage(path())));
  EXPECT_TRUE(journal.marks.empty()) << "the next load compares the record with the entry";
}

// Another program cuts the file after the open's check or between two runs: no run is written
// past the length as it is just before the run's write call, the first run included (the read
// of the whole record just before it finds the cut).
TEST_F(Transaction, NoWriteGrowsAFileThatAnotherProgramCut) {
  const struct {
    const char* edge;
    FileCall when;  // the cut comes on this call
    int n;
    std::int64_t cutTo;
    ImageFault::Kind fault;
    ByteRun refused;
  } cases[] = {
      {"cut after the open's check, before the record is read and written", FileCall::Read, 1, at(3),
       ImageFault::Kind::CannotRead, {}},
      {"cut to end one byte before the third run does", FileCall::Length, 2, at(12), ImageFault::Kind::CutShort, {10, 12}},
      {"cut to end just where the third run ends", FileCall::Length, 2, at(12) + 1, ImageFault::Kind::CutShort,
       {14, 17}},
      {"cut far before the record", FileCall::Length, 1, 1000, ImageFault::Kind::CutShort, {7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    writeFile(path(), original);
    counts = {};
    const auto& cut = c;
    watch([&](FileCall call, int n, std::int64_t) -> FileFault {
      if (call == cut.when && n == cut.n) std::filesystem::resize_file(path(), static_cast<std::uintmax_t>(cut.cutTo));
      return {};
    });
    const WriteOutcome outcome = commit();
    const std::vector<std::uint8_t> now = readImage(path());
    ASSERT_EQ(static_cast<std::int64_t>(now.size()), c.cutTo) << "never grown";
    ASSERT_TRUE(outcome.fault);
    EXPECT_EQ(outcome.fault->kind, c.fault);
    if (c.fault == ImageFault::Kind::CutShort) {
      EXPECT_EQ(outcome.fault->run, c.refused);
      EXPECT_EQ(outcome.fault->length, c.cutTo);
    }
    std::vector<std::uint8_t> expected = original;
    expected.resize(static_cast<std::size_t>(c.cutTo));
    EXPECT_TRUE(sameBytes(expected, now)) << "what was written and is still in the file is put back";
    EXPECT_FALSE(outcome.anyByteChanged());
  }
}

TEST_F(Transaction, AnInterruptedCallIsMadeAgainABoundedNumberOfTimes) {
  // The first run goes through; from then on every write is interrupted, the put-back's too.
  watch([&](FileCall call, int n, std::int64_t) -> FileFault {
    if (call == FileCall::Write && n > 1) return std::make_error_code(std::errc::interrupted);
    return {};
  });
  const WriteOutcome outcome = commit();
  ASSERT_TRUE(outcome.fault);
  EXPECT_EQ(outcome.fault->kind, ImageFault::Kind::CannotWrite);
  EXPECT_EQ(outcome.fault->error, std::errc::interrupted);
  EXPECT_EQ(outcome.fault->run, (ByteRun{7, 8}));
  EXPECT_EQ(counts[static_cast<int>(FileCall::Write)], 1 + 2 * (kInterruptionsAtMost + 1))
      << "the second run's call and the put-back's, each made again at most " << kInterruptionsAtMost << " times";
  EXPECT_EQ(outcome.records.front().bytesHolding(ByteHolds::New), (std::vector<int>{1, 2, 3, 4, 5}));
}

// SIGTERM blocked in the test's thread while it lives, as the program blocks it: one sent waits,
// pending. Whether one came is taken at the end, and the mask put back.
class BlockedTerm {
 public:
  BlockedTerm() {
    sigemptyset(&m_term);
    sigaddset(&m_term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_term, &m_before);
  }
  ~BlockedTerm() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
  BlockedTerm(const BlockedTerm&) = delete;
  BlockedTerm& operator=(const BlockedTerm&) = delete;
  // Whether SIGTERM came, taking it.
  bool took() {
    const timespec none{0, 0};
    return sigtimedwait(&m_term, nullptr, &none) == SIGTERM;
  }

 private:
  sigset_t m_term{};
  sigset_t m_before{};
};

TEST_F(Transaction, AnInterruptedCallIsNotMadeAgainOnceAnEndingSignalIsPending) {
  BlockedTerm term;
  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  watch([&](FileCall call, int, std::int64_t) -> FileFault {
    if (call == FileCall::Write) return std::make_error_code(std::errc::interrupted);
    return {};
  });
  const WriteOutcome outcome = commit();
  const int writes = counts[static_cast<int>(FileCall::Write)];
  EXPECT_TRUE(term.took());
  ASSERT_TRUE(outcome.fault);
  EXPECT_EQ(outcome.fault->error, std::errc::interrupted);
  EXPECT_EQ(writes, 1) << "given up at once";
  EXPECT_TRUE(sameBytes(original, readImage(path())));
}

TEST_F(Transaction, ARecordThatAnotherProgramChangedSinceItWasReadIsNotWritten) {
  writeInPlace(path(), static_cast<std::size_t>(at(9)), {0x01});
  const WriteOutcome outcome = commit();
  ASSERT_TRUE(outcome.fault);
  EXPECT_EQ(outcome.fault->kind, ImageFault::Kind::Changed);
  EXPECT_EQ(outcome.fault->offset, recordOffset(kRecord));
  EXPECT_FALSE(outcome.records.front().reached);
  ASSERT_EQ(journal.marks.size(), 1u);
  EXPECT_EQ(journal.marks[0].second.kind, JournalMark::Kind::PutBack) << "nothing of it stays";
}

TEST_F(Transaction, AFailedRecordPutsBackTheRecordsWrittenBeforeItLatestFirst) {
  watch([&](FileCall call, int, std::int64_t offset) -> FileFault {
    if (call == FileCall::Write && offset == at(14)) return std::make_error_code(std::errc::no_space_on_device);
    return {};
  });
  const WriteOutcome outcome = commit(3);
  ASSERT_TRUE(outcome.fault);
  EXPECT_EQ(outcome.fault->offset, recordOffset(kRecord));
  for (const RecordOutcome& record : outcome.records) {
    EXPECT_TRUE(record.reached);
    EXPECT_TRUE(record.allHold(ByteHolds::Old));
  }
  EXPECT_TRUE(sameBytes(original, readImage(path())));
  // The put-back's writes, after the eleven writes and the one that failed: the last record's
  // first three runs, then the records before it.
  const std::vector<std::int64_t> putBack(writeOffsets.begin() + 12, writeOffsets.end());
  EXPECT_EQ(putBack, (std::vector<std::int64_t>{at(10), at(7), at(1), at(14, 1580), at(10, 1580), at(7, 1580),
                                                at(1, 1580), at(14, 1579), at(10, 1579), at(7, 1579), at(1, 1579)}));
}

TEST_F(Transaction, AnEndingSignalStopsTheWritesBetweenTwoRecords) {
  BlockedTerm term;
  watch([&](FileCall call, int n, std::int64_t) -> FileFault {
    if (call == FileCall::Write && n == 6) ::kill(::getpid(), SIGTERM);  // in the second record
    return {};
  });
  const WriteOutcome outcome = commit(3, true);
  EXPECT_TRUE(term.took());
  EXPECT_TRUE(outcome.stopped);
  EXPECT_FALSE(outcome.fault);
  EXPECT_EQ(outcome.stoppedAt, 2u) << "the record being written is finished";
  std::vector<std::uint8_t> expected = written(kFourteen, 3);
  std::copy_n(original.begin() + recordOffset(kRecord), kRecordSize, expected.begin() + recordOffset(kRecord));
  EXPECT_TRUE(sameBytes(expected, readImage(path())));
  ASSERT_EQ(journal.marks.size(), 1u);
  EXPECT_EQ(journal.marks[0].second, (JournalMark{JournalMark::Kind::Stopped, 2}));
}

TEST_F(Transaction, AFlushThatFailsLeavesTheRecordsWrittenAndTheEntryUnfinished) {
  watch([&](FileCall call, int, std::int64_t) -> FileFault {
    if (call == FileCall::Flush) return std::make_error_code(std::errc::io_error);
    return {};
  });
  const WriteOutcome outcome = commit(2);
  ASSERT_TRUE(outcome.fault);
  EXPECT_EQ(outcome.fault->kind, ImageFault::Kind::CannotFlush);
  EXPECT_TRUE(outcome.records[0].allHold(ByteHolds::New));
  EXPECT_TRUE(sameBytes(written(kFourteen, 2), readImage(path())));
  EXPECT_TRUE(journal.marks.empty());
}

TEST_F(Transaction, OpensOnlyTheFileReadAndOnlyWhenItHoldsTheTable) {
  const FileIdentity read = identity();
  replaceFile(path(), original);
  std::variant<WriteTransaction, ImageFault> opened = WriteTransaction::open(path().string(), read, nullptr, nullptr);
  ASSERT_TRUE(std::holds_alternative<ImageFault>(opened));
  EXPECT_EQ(std::get<ImageFault>(opened).kind, ImageFault::Kind::Replaced);
  std::filesystem::resize_file(path(), kMinimumImageSize - 1);
  opened = WriteTransaction::open(path().string(), identity(), nullptr, nullptr);
  ASSERT_TRUE(std::holds_alternative<ImageFault>(opened));
  EXPECT_EQ(std::get<ImageFault>(opened).kind, ImageFault::Kind::TooShort);
}

TEST_F(Transaction, AFileThatEndsWithTheTableTakesTheLastRecordWhole) {
  ASSERT_EQ(static_cast<std::int64_t>(original.size()), kMinimumImageSize) << "the smallest image";
  EXPECT_TRUE(commit().written());
  EXPECT_TRUE(sameBytes(written(kFourteen), readImage(path())));
}

}  // namespace
}  // namespace quillmoor::testing
