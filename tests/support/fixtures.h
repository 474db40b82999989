// Test helpers: a temporary directory, full-size images with chosen records, names files and a
// message-box answerer that records what it was shown.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "image/table_geometry.h"
#include "text/base_directory.h"
#include "window_model/message_boxes.h"

namespace quillmoor::testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::string str() const { return m_path.string(); }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

// Runs the code in its scope inside a directory and goes back to where it was, whatever happens.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& directory);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path m_before;
};

// A program's own directory ("program", where the names file lies) and an image directory
// ("roms"), in a fresh temporary directory.
struct EditorFiles {
  EditorFiles();
  TempDir dir;
  std::filesystem::path programDir;
  std::filesystem::path romDir;
  std::filesystem::path imagePath(const std::string& name = "game.sfc") const { return romDir / name; }
  std::filesystem::path namesPath() const { return programDir / "outside.txt"; }
};

// Stops the whole run with the message when the condition does not hold: for benchmarks and
// fuzz targets, which must never measure or pass the wrong thing.
void require(bool condition, const std::string& what);

// Bytes of a record from its fields; the never-used bytes +6, +9, +13 get the filler values
// 0x66, 0x99, 0xDD so that a write to them shows.
RecordBytes makeRecord(int type, int sprite, int direction, int move, int flag1, int flag2, int ptr1, int ptr2,
                       int ptr3, int item, int data1, int data2, int data3);

// A full image (kMinimumImageSize + trailer bytes), every byte outside the table a pattern of
// its offset, every record the given default with sprite number (i % 900) unless set.
std::vector<std::uint8_t> makeImage(std::int64_t trailer = 64);
void setRecord(std::vector<std::uint8_t>& image, int record, const RecordBytes& bytes);
RecordBytes recordOf(const std::vector<std::uint8_t>& image, int record);
// The image's table: its kTableBytes bytes from kTableOffset on.
std::vector<std::uint8_t> tableOf(const std::vector<std::uint8_t>& image);

// size bytes of a pattern in which no two neighbours are equal.
std::vector<std::uint8_t> patternBytes(std::size_t size);

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void writeText(const std::filesystem::path& path, const std::string& text);
std::vector<std::uint8_t> readFile(const std::filesystem::path& path);

// Another program writes `bytes` into the file at the 0-based offset, in place: the file keeps
// its inode and every other byte.
void writeInPlace(const std::filesystem::path& path, std::size_t offset, const std::vector<std::uint8_t>& bytes);

// Another program writes a new file and renames it over `path`: another inode at the path.
void replaceFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The whole file, read in one go (readFile reads byte by byte, too slow for many full images).
std::vector<std::uint8_t> readImage(const std::filesystem::path& path);

// The whole file into `bytes`, reusing its buffer (for checks after every one of many saves).
void readImageInto(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);

// The file descriptors that the process holds open, in increasing order.
std::vector<int> openDescriptors();

// The reader of an environment that holds these variables and no others.
EnvironmentReader environmentOf(std::map<std::string, std::string> variables);

// A pipe whose write end a thread of its own fills with the text and then closes: standard
// input as a command meets it from another program. A write past a reader that stopped fails
// (the thread holds SIGPIPE) and ends the filling.
class FilledPipe {
 public:
  explicit FilledPipe(std::string text);
  ~FilledPipe();
  FilledPipe(const FilledPipe&) = delete;
  FilledPipe& operator=(const FilledPipe&) = delete;
  int readEnd() const { return m_ends[0]; }

 private:
  std::string m_text;
  int m_ends[2] = {-1, -1};
  std::thread m_writer;
};

// "name<n>\n" for n = 1..lines.
std::string namesText(int lines, const std::string& ending = "\n");

// Answers message boxes from a queue (OK, or Yes when the queue is empty) and records them and
// what is announced.
class ScriptedMessages : public MessageBoxes {
 public:
  MessageAnswer show(const MessageRequest& request) override;
  void announce(const std::string& text) override { announced.push_back(text); }
  std::vector<MessageRequest> shown;
  std::vector<std::string> announced;
  std::deque<MessageAnswer> answers;
  std::vector<std::string> texts() const;
};

}  // namespace quillmoor::testing
