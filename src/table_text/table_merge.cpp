#include "table_text/table_merge.h"

#include <algorithm>
#include <stdexcept>

#include "image/record.h"

namespace quillmoor {

namespace {

// The bytes of each value of a record, by its first byte (+2 and +3 for the sprite number).
const std::vector<std::vector<int>>& valuesOfARecord() {
  static const std::vector<std::vector<int>> values = [] {
    std::vector<std::vector<int>> made;
    for (int k = 1; k <= kRecordSize; ++k) {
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
      if (ours[i] == theirs[i] || theirs[i] == base[i]) continue;
      if (ours[i] == base[i]) {
        changed.push_back(at);
      } else {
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
      if (vo == vt || vt == vb) continue;
      if (vo != vb) {
        tableConflicts.push_back({record, value.front(), offset, Record(offset, b).value(value.front()),
                                  Record(offset, o).value(value.front()), Record(offset, t).value(value.front())});
        continue;
      }
      for (const int k : value) write.bytes.push_back(k);
    }
    if (!write.bytes.empty()) {
      merge.writes.push_back(std::move(write));
      ++merge.recordsChanged;
    }
  }
  merge.conflicts.insert(merge.conflicts.begin() + static_cast<std::ptrdiff_t>(conflictsBefore), tableConflicts.begin(),
                         tableConflicts.end());
  outside(kMinimumImageSize, static_cast<std::int64_t>(ours.size()), changedOutside);
  merge.bytesOutsideChanged = changedOutside.size();

  // The bytes outside the table in windows of 17 bytes: each window from its first changed byte
  // (or ending with the file), holding every changed byte within it.
  const auto length = static_cast<std::int64_t>(ours.size());
  for (std::size_t i = 0; i < changedOutside.size();) {
    const std::int64_t start = std::min(changedOutside[i], length - kRecordSize);
    PlannedWrite window{static_cast<std::int32_t>(start), {}, {}, {}};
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
    for (const int k : write.bytes) {
      const auto at = static_cast<std::size_t>(write.offset + k - 1);
      write.after[static_cast<std::size_t>(k - 1)] = theirs[at];
      file[at] = theirs[at];
    }
  }
  return merge;
}

}  // namespace quillmoor
