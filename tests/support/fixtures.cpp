/*
 * Supplies tests with files, images and process surroundings. Scope objects set up a directory, a
 * working directory or a pipe and undo it in their destructors. Images are built in memory from
 * predictable patterns and records, written to disk, and read back for comparison. The write
 * helpers throw when they fail, while the readers return an empty result for a file that cannot be
 * opened, so a test must not take empty for success.
 */
#include "fixtures.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace quillmoor::testing {

TempDir::TempDir() {
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("quillmoor-test-" + std::to_string(device()));
    // Returns false when the directory already exists, so one that belongs to another run is never
    // adopted; another random name is tried instead.
    if (std::filesystem::create_directory(candidate)) {
      m_path = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken permissions away from the directory, which would block the removal. Only
  // the top directory gets them back. Errors are dropped because a destructor must not throw.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

// The working directory belongs to the whole process, so other threads that use relative paths are
// affected too.
WorkingDirectory::WorkingDirectory(const std::filesystem::path& directory) : m_before(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(m_before, ignored);
}

EditorFiles::EditorFiles() : programDir(dir / "program"), romDir(dir / "roms") {
  std::filesystem::create_directories(programDir);
  std::filesystem::create_directories(romDir);
}

void require(bool condition, const std::string& what) {
  // Unlike assert, this check also stays in builds that define NDEBUG.
  if (condition) return;
  std::fprintf(stderr, "stopped: %s\n", what.c_str());
  std::abort();
}

RecordBytes makeRecord(int type, int sprite, int direction, int move, int flag1, int flag2, int ptr1, int ptr2,
                       int ptr3, int item, int data1, int data2, int data3) {
  const auto b = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
  // The sprite number takes two bytes, low one first: 600 is 0x258 and is stored as 0x58, 0x02.
  // Every other field keeps only its low 8 bits.
  return RecordBytes{b(type), b(sprite), b(sprite >> 8), b(direction), b(move), 0x66,     b(flag1), b(flag2), 0x99,
                     b(ptr1), b(ptr2),   b(ptr3),        0xDD,         b(item), b(data1), b(data2), b(data3)};
}

std::vector<std::uint8_t> makeImage(std::int64_t trailer) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(kMinimumImageSize + trailer));
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
  for (int r = 0; r < kRecordCount; ++r) {
    // The fields cycle with different periods, so neighbouring records differ. Record 10 gets type
    // 2, sprite 10, direction 4, move 10, flags 3 and 10, and item 10.
    setRecord(image, r, makeRecord(1 + r % 3, r % 900, (r % 4) * 2, r % 256, r % 7, r % 11, 1, 2, 3, r % 13, 4, 5, 6));
  }
  return image;
}

void setRecord(std::vector<std::uint8_t>& image, int record, const RecordBytes& bytes) {
  // Nothing is checked here: the record number must lie in the table and the image must reach past
  // that record.
  std::copy(bytes.begin(), bytes.end(), image.begin() + recordOffset(record));
}

RecordBytes recordOf(const std::vector<std::uint8_t>& image, int record) {
  RecordBytes bytes{};
  std::copy_n(image.begin() + recordOffset(record), kRecordSize, bytes.begin());
  return bytes;
}

std::vector<std::uint8_t> tableOf(const std::vector<std::uint8_t>& image) {
  return {image.begin() + kTableOffset, image.begin() + kTableOffset + kTableBytes};
}

std::vector<std::uint8_t> patternBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // The step 37 is odd, so values repeat only after 256 bytes: byte 0 is 11, byte 1 is 48, and
  // byte 7 wraps from 270 to 14.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return bytes;
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeText(const std::filesystem::path& path, const std::string& text) {
  writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeInPlace(const std::filesystem::path& path, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
  // Opening for reading as well keeps the content, where out alone would empty the file; it also
  // makes a missing file an error.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write into " + path.string());
}

void replaceFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Lies in the same directory, so the rename stays within one file system. A descriptor opened
  // earlier still reads the old content.
  const std::filesystem::path written = path.string() + ".new";
  writeFile(written, bytes);
  std::filesystem::rename(written, path);
}

std::vector<std::uint8_t> readImage(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  readImageInto(path, bytes);
  return bytes;
}

void readImageInto(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    bytes.clear();
    return;
  }
  const std::streamoff size = in.tellg();
  bytes.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Trims the buffer to what was really read, in case the file shrank after its size was taken.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
}

std::vector<int> openDescriptors() {
  // The listing's own descriptor is among those it lists; it is closed again once the loop ends.
  std::vector<int> listed;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    listed.push_back(std::stoi(entry.path().filename().string()));
  }
  std::vector<int> open;
  for (const int fd : listed) {
    // Asking again after the listing drops its own descriptor, which is closed by now and makes
    // fcntl return -1. Other threads should not open or close files meanwhile.
    if (::fcntl(fd, F_GETFD) != -1) open.push_back(fd);
  }
  std::sort(open.begin(), open.end());
  return open;
}

EnvironmentReader environmentOf(std::map<std::string, std::string> variables) {
  // The lambda owns the map, so the reader does not depend on the caller's variables.
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

FilledPipe::FilledPipe(std::string text) : m_text(std::move(text)) {
  if (::pipe(m_ends) != 0) throw std::runtime_error("FilledPipe: no pipe");
  // A text larger than the pipe's buffer blocks the writer until someone reads, hence the separate
  // thread. SIGPIPE is blocked in that thread alone, so a write without a reader returns an error
  // instead of ending the process.
  m_writer = std::thread([this] {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::size_t done = 0;
    while (done < m_text.size()) {
      const ssize_t wrote = ::write(m_ends[1], m_text.data() + done, m_text.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    ::close(m_ends[1]);
  });
}

FilledPipe::~FilledPipe() {
  ::close(m_ends[0]);  // before the join: a writer past a reader that stopped then fails
  // Destroying a thread that is still joinable would terminate the process.
  m_writer.join();
}

std::string namesText(int lines, const std::string& ending) {
  std::string text;
  // The ending also follows the last name: two lines with ";" give "name1;name2;".
  for (int n = 1; n <= lines; ++n) text += "name" + std::to_string(n) + ending;
  return text;
}

MessageAnswer ScriptedMessages::show(const MessageRequest& request) {
  shown.push_back(request);
  // A queued answer is returned as it is, without a check that the box offers that button.
  if (!answers.empty()) {
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

std::vector<std::string> ScriptedMessages::texts() const {
  std::vector<std::string> out;
  for (const MessageRequest& request : shown) out.push_back(request.text);
  return out;
}

}  // namespace quillmoor::testing
