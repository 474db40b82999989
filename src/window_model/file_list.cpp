/*
 * Filters a listing that was read elsewhere down to the visible names that match the pattern, and
 * keeps one selection by index. showFiles starts afresh without a selection, while refreshFiles
 * carries it over by name. User clicks pass the enabled and range checks, then go through
 * setSelected.
 */
#include "window_model/file_list.h"

#include <algorithm>

#include "window_model/file_patterns.h"

namespace quillmoor {

FileList::FileList(std::string name, Twips place, std::string pattern)
    : Control(std::move(name), ControlKind::FileList, place), m_pattern(std::move(pattern)) {}

std::string FileList::fileName() const {
  return m_selected < 0 ? std::string() : m_files[static_cast<std::size_t>(m_selected)];
}

int FileList::indexOf(std::string_view fileName) const {
  const auto found = std::find(m_files.begin(), m_files.end(), fileName);
  return found == m_files.end() ? -1 : static_cast<int>(found - m_files.begin());
}

std::vector<std::string> FileList::matching(const std::vector<std::string>& listedFiles) const {
  return shownNames(listedFiles, [this](const std::string& file) { return matchesPattern(file, m_pattern); });
}

void FileList::showFiles(std::string_view directoryPath, const std::vector<std::string>& listedFiles) {
  m_files = matching(listedFiles);
  // The old directory is the base here, so a relative path is resolved against it.
  m_directory = normalizeDirectory(m_directory, directoryPath);
  m_selected = -1;
  notify(Property::Entries);
}

void FileList::refreshFiles(const std::vector<std::string>& listedFiles) {
  std::vector<std::string> files = matching(listedFiles);
  // Both sides are sorted the same way, so a listing that merely comes in another order counts as
  // unchanged.
  if (files == m_files) return;
  // The name must be taken before m_files is replaced, since m_selected indexes the old files.
  const std::string selected = fileName();
  m_files = std::move(files);
  m_selected = selected.empty() ? -1 : indexOf(selected);
  notify(Property::Entries);
}

void FileList::clear() {
  m_files.clear();
  m_directory.clear();
  m_selected = -1;
  notify(Property::Entries);
}

void FileList::setSelected(int index) {
  checkPosition(name(), "file", index, m_files.size());
  if (index == m_selected) return;
  m_selected = index;
  notify(Property::Position);
}

void FileList::userSelect(int index) {
  if (!enabled() || !isEntry(index, m_files.size())) return;
  setSelected(index);
}

void FileList::userDoubleClick(int index) {
  if (!enabled() || !isEntry(index, m_files.size())) return;
  // The selection is set first, so onDblClick finds the clicked file in fileName(); it runs even
  // when that file was already selected.
  setSelected(index);
  run(onDblClick);
}

}  // namespace quillmoor
