/*
 * Merges the changes of one image into another, given the base both came from. mergeImages works
 * in memory: it takes what only theirs changed, keeps what only ours changed and lists as
 * conflicts what both changed differently. The table is compared value by value, the rest byte by
 * byte, and the result is a list of 17-byte writes in offset order. runMerge reads the three
 * files, prints the conflicts if there are any, and otherwise commits the writes to the file of
 * ours in one transaction. Its result is 0 when ours holds the merge, 1 for conflicts and 2 for
 * trouble.
 */
#include "table_text/table_merge.h"

#include <algorithm>
#include <optional>
#include <variant>
#include <stdexcept>

#include "editor/image_fault_text.h"
#include "image/field_names.h"
#include "image/record.h"
#include "image/texts.h"
#include "platform/ending_signals.h"
#include "text/utf8.h"

namespace quillmoor {

namespace {

// The bytes of each value of a record, by its first byte (+2 and +3 for the sprite number).
const std::vector<std::vector<int>>& valuesOfARecord() {
  static const std::vector<std::vector<int>> values = [] {
    std::vector<std::vector<int>> made;
    for (int k = 1; k <= kRecordSize; ++k) {
      // A byte that is the first of its slot starts a new value; another joins the value before
      // it. Byte +3 belongs to the slot that begins at +2, which gives the pair {2, 3}.
      if (static_cast<int>(Record::slotOf(k)) + 1 == k) {
        made.push_back({k});
      } else {
        made.back().push_back(k);
      }
    }
    return made;
  }();
  return values;
}

// The caller must make sure that 17 bytes from offset lie within the image; nothing is checked
// here.
RecordBytes bytesAt(std::span<const std::uint8_t> image, std::int64_t offset) {
  RecordBytes bytes{};
  std::copy_n(image.begin() + offset, kRecordSize, bytes.begin());
  return bytes;
}

}  // namespace

ImageMerge mergeImages(std::span<const std::uint8_t> base, std::span<const std::uint8_t> ours,
                       std::span<const std::uint8_t> theirs) {
  if (base.size() != ours.size() || ours.size() != theirs.size() ||
      static_cast<std::int64_t>(ours.size()) < kMinimumImageSize) {
    throw std::invalid_argument("mergeImages: three images of one length that hold the table");
  }
  ImageMerge merge;
  const auto outside = [&](std::int64_t from, std::int64_t to, std::vector<std::int64_t>& changed) {
    for (std::int64_t at = from; at < to; ++at) {
      const auto i = static_cast<std::size_t>(at);
      // Nothing to do where both sides agree or theirs left the byte alone. With base 10, a theirs
      // of 12 is taken if ours is still 10, and is a conflict if ours is 11.
      if (ours[i] == theirs[i] || theirs[i] == base[i]) continue;
      if (ours[i] == base[i]) {
        changed.push_back(at);
      } else {
        // Record -1 with k 0 marks a conflict outside the table; conflictLine tells the two kinds
        // apart by the negative record.
        merge.conflicts.push_back({-1, 0, at, base[i], ours[i], theirs[i]});
      }
    }
  };
  std::vector<std::int64_t> changedOutside;
  outside(0, kTableOffset, changedOutside);
  const std::size_t conflictsBefore = merge.conflicts.size();
  std::vector<MergeConflict> tableConflicts;
  for (int record = 0; record < kRecordCount; ++record) {
    const std::int32_t offset = recordOffset(record);
    const RecordBytes b = bytesAt(base, offset);
    const RecordBytes o = bytesAt(ours, offset);
    const RecordBytes t = bytesAt(theirs, offset);
    if (o == t || t == b) continue;
    PlannedWrite write{offset, {}, {}, {}};
    for (const std::vector<int>& value : valuesOfARecord()) {
      const auto part = [&value](const RecordBytes& bytes) {
        std::vector<std::uint8_t> held;
        for (const int k : value) held.push_back(bytes[static_cast<std::size_t>(k - 1)]);
        return held;
      };
      const auto vb = part(b), vo = part(o), vt = part(t);
      // Whole values are compared so that the sprite number's two bytes stay together. If ours
      // changed one of them and theirs the other, a merge by bytes would make a number that
      // neither side chose; here it is a conflict.
      if (vo == vt || vt == vb) continue;
      if (vo != vb) {
        tableConflicts.push_back({record, value.front(), offset, Record(offset, b).value(value.front()),
                                  Record(offset, o).value(value.front()), Record(offset, t).value(value.front())});
        continue;
      }
      // Lists all bytes of the value, even if only one of them differs.
      for (const int k : value) write.bytes.push_back(k);
    }
    if (!write.bytes.empty()) {
      merge.writes.push_back(std::move(write));
      ++merge.recordsChanged;
    }
  }
  // The table's conflicts go after those from before it, and the call below adds those from behind
  // it, so the list runs in offset order.
  merge.conflicts.insert(merge.conflicts.begin() + static_cast<std::ptrdiff_t>(conflictsBefore), tableConflicts.begin(),
                         tableConflicts.end());
  outside(kMinimumImageSize, static_cast<std::int64_t>(ours.size()), changedOutside);
  merge.bytesOutsideChanged = changedOutside.size();

  // The bytes outside the table in windows of 17 bytes: each window from its first changed byte
  // (or ending with the file), holding every changed byte within it.
  const auto length = static_cast<std::int64_t>(ours.size());
  for (std::size_t i = 0; i < changedOutside.size();) {
    // A window must not reach past the end of the file, so one that starts too late is moved back.
    // For a change 3 bytes before the end it starts 17 before the end, and the byte is number 15
    // in it.
    const std::int64_t start = std::min(changedOutside[i], length - kRecordSize);
    PlannedWrite window{static_cast<std::int32_t>(start), {}, {}, {}};
    // Relies on the offsets being in ascending order. Changes at 100, 105 and 120 make a window at
    // 100 with bytes 1 and 6, and a second at 120 with byte 1.
    for (; i < changedOutside.size() && changedOutside[i] < start + kRecordSize; ++i) {
      window.bytes.push_back(static_cast<int>(changedOutside[i] - start) + 1);
    }
    merge.writes.push_back(std::move(window));
  }
  std::stable_sort(merge.writes.begin(), merge.writes.end(),
                   [](const PlannedWrite& a, const PlannedWrite& b) { return a.offset < b.offset; });
  // Each write's bytes as the file holds them when it comes, after the writes before it (a
  // window may share bytes with the record beside it), and as the merge leaves them.
  std::vector<std::uint8_t> file(ours.begin(), ours.end());
  for (PlannedWrite& write : merge.writes) {
    write.before = bytesAt(file, write.offset);
    write.after = write.before;
    // Only the listed bytes come from theirs. The others in the window keep what ours holds,
    // including bytes that ours alone changed.
    for (const int k : write.bytes) {
      const auto at = static_cast<std::size_t>(write.offset + k - 1);
      write.after[static_cast<std::size_t>(k - 1)] = theirs[at];
      file[at] = theirs[at];
    }
  }
  return merge;
}

namespace {

constexpr int kMergeConflicts = 1;
constexpr int kMergeTrouble = 2;
// The most that is read of an image: more than any cartridge holds.
constexpr std::size_t kMergeImageMaxBytes = 64 * 1024 * 1024;

void tell(std::ostream& err, const std::string& message) { err << "quillmoor: " << message << "\n" << std::flush; }

// The image read whole, with the file it was read from; or nothing (told).
struct WholeImage {
  // Stays open next to the bytes because runMerge needs its identity later, to open for writing
  // the same file that was read.
  File file;
  std::string bytes;
};
std::optional<WholeImage> readWhole(const std::string& path, std::ostream& err) {
  WholeImage image;
  std::error_code error = image.file.open(path, File::Access::Read);
  if (!error) error = image.file.readAll(kMergeImageMaxBytes, image.bytes);
  if (error) {
    tell(err, toldOf(ImageFault(ImageFault::Kind::CannotOpen, error), quotedName(path)));
    return std::nullopt;
  }
  // Told here with the path, so that mergeImages does not get an image too short for the table.
  if (const std::optional<ImageFault> tooShort = tooShortForTheTable(static_cast<std::int64_t>(image.bytes.size()))) {
    tell(err, toldOf(*tooShort, quotedName(path)));
    return std::nullopt;
  }
  return image;
}

// Only a view: the string must outlive the span and stay unchanged.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string conflictLine(const MergeConflict& conflict) {
  if (conflict.record < 0) {
    return "Byte at offset " + hexText(static_cast<std::uint32_t>(conflict.offset)) + ": base " +
           hexText2(static_cast<std::uint32_t>(conflict.base)) + ", ours " +
           hexText2(static_cast<std::uint32_t>(conflict.ours)) + ", theirs " +
           hexText2(static_cast<std::uint32_t>(conflict.theirs));
  }
  const int k = conflict.k;
  return "Record " + std::to_string(conflict.record) + " at offset " + offsetText(conflict.record) + ", " +
         nameOfByte(k) + ": base " + valueText(k, conflict.base) + ", ours " + valueText(k, conflict.ours) +
         ", theirs " + valueText(k, conflict.theirs);
}

}  // namespace

int runMerge(const std::string& base, const std::string& ours, const std::string& theirs, const FileFaults* faults,
             WriteJournal* journal, std::ostream& out, std::ostream& err) {
  std::optional<WholeImage> b = readWhole(base, err);
  if (!b) return kMergeTrouble;
  std::optional<WholeImage> o = readWhole(ours, err);
  if (!o) return kMergeTrouble;
  std::optional<WholeImage> t = readWhole(theirs, err);
  if (!t) return kMergeTrouble;
  // mergeImages throws on unequal lengths; this turns the case into a message and a result.
  if (b->bytes.size() != o->bytes.size() || o->bytes.size() != t->bytes.size()) {
    tell(err, "the images are not of one length (" + std::to_string(b->bytes.size()) + ", " +
                  std::to_string(o->bytes.size()) + " and " + std::to_string(t->bytes.size()) + " bytes); " +
                  quotedName(ours) + " was left as it was. Merge them by hand.");
    return kMergeTrouble;
  }
  const ImageMerge merge = mergeImages(bytesOf(b->bytes), bytesOf(o->bytes), bytesOf(t->bytes));
  const std::string shown = quotedName(ours);
  // One conflict is enough to write nothing, even though merge.writes may hold changes that could
  // be taken.
  if (!merge.conflicts.empty()) {
    std::string lines;
    for (const MergeConflict& conflict : merge.conflicts) lines += conflictLine(conflict) + "\n";
    out << lines << std::flush;
    tell(err, std::to_string(merge.conflicts.size()) + (merge.conflicts.size() == 1 ? " conflict" : " conflicts") +
                  ": both sides changed " + (merge.conflicts.size() == 1 ? "it" : "them") + " to different values; " +
                  shown + " was left as it was.");
    return kMergeConflicts;
  }
  // Returns before the file is opened for writing, so a merge with nothing to add leaves it
  // untouched.
  if (merge.writes.empty()) {
    out << shown << " holds the merge already.\n" << std::flush;
    return 0;
  }
  // Each return from here on passes its result through releaseEndingSignals, the counterpart of
  // this call; a new return must do so too.
  blockEndingSignals();
  // The identity is that of the file read above, so if another file has taken the path since, the
  // writes planned from the old bytes are not applied to it.
  std::variant<WriteTransaction, ImageFault> opened = WriteTransaction::open(ours, o->file.identity(), faults, journal);
  if (const auto* fault = std::get_if<ImageFault>(&opened)) {
    tell(err, (fault->kind == ImageFault::Kind::Replaced ? shown + " was replaced by another file after the merge read it."
                                                          : toldOf(*fault, shown)) +
                  " Nothing was written.");
    return releaseEndingSignals(kMergeTrouble);
  }
  const WriteOutcome done = std::get<WriteTransaction>(opened).commit(merge.writes, JournalWrite::Merge);
  if (!done.journalProblem.empty()) tell(err, "the merge cannot be taken back: " + done.journalProblem);
  // A failed flush is left for later, because by then the bytes have been written and the message
  // must say so. Any other fault is told with what the file now holds.
  if (done.fault && done.fault->kind != ImageFault::Kind::CannotFlush) {
    std::string told = toldOf(*done.fault, shown);
    bool reached = false;
    for (const RecordOutcome& record : done.records) {
      // Skips the places that were not reached or that hold their old bytes throughout, so only
      // those where something of the merge may remain are listed.
      if (!record.reached || record.allHold(ByteHolds::Old)) continue;
      reached = true;
      told += " At offset " + hexText(static_cast<std::uint32_t>(record.write.offset)) + ": " +
              whatTheRecordHolds(record);
    }
    tell(err, told + (reached ? "" : " Nothing of the merge stays in " + shown + "."));
    return releaseEndingSignals(kMergeTrouble);
  }
  const std::string what = std::to_string(merge.recordsChanged) + (merge.recordsChanged == 1 ? " record" : " records") +
                           " and " + std::to_string(merge.bytesOutsideChanged) +
                           (merge.bytesOutsideChanged == 1 ? " byte" : " bytes") + " outside the table";
  // Counts as trouble although all writes were made, since they may not have reached the disk.
  if (done.fault) {
    tell(err, what + " were written into " + shown + ", but it could not be flushed to the disk: " +
                  done.fault->error.message() + ". It may not be saved.");
    return releaseEndingSignals(kMergeTrouble);
  }
  out << "Merged into " << shown << ": " << what << " from " << quotedName(theirs) << ".\n" << std::flush;
  return releaseEndingSignals(0);
}

}  // namespace quillmoor
