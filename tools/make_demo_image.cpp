// quillmoor_make_demo_image [--] OUTPUT_PATH   (--help: its usage)
//
// Writes a synthetic cartridge-sized image (2 MiB) that Quillmoor can open: deterministic filler
// everywhere outside the entity table and a varied table inside it. Every type code 0..3 appears
// (and a few above 3), the valid direction codes 0, 2, 4, 6 and a few invalid ones, every sprite
// number from -1 to 926, and varied moves, event flags, text pointers and item fields.
//
// The output is created or replaced atomically: the bytes go to a temporary file in the same
// directory, which is then renamed over OUTPUT_PATH.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "image/record_layout.h"
#include "text/utf8.h"

namespace {

namespace fs = std::filesystem;
using namespace quillmoor;

constexpr std::size_t kImageSize = 2 * 1024 * 1024;
static_assert(kImageSize >= static_cast<std::size_t>(kMinimumImageSize));

// A small fixed-seed generator so that every run writes the same bytes.
class Filler {
 public:
  explicit Filler(std::uint32_t seed) : m_state(seed) {}
  std::uint32_t next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
  }
  std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 24); }
  // A value in [0, bound).
  int below(int bound) { return static_cast<int>(next() % static_cast<std::uint32_t>(bound)); }

 private:
  std::uint32_t m_state;
};

void put(std::vector<std::uint8_t>& image, int record, int k, int value) {
  // Byte +k of record i is at 0-based offset recordOffset(i) + k - 1.
  image[static_cast<std::size_t>(recordOffset(record) + k - 1)] = static_cast<std::uint8_t>(value & 0xFF);
}

int typeOf(int record, Filler& random) {
  if (record < 4) return record;                  // the first records show 0, 1, 2, 3 in turn
  if (record % 71 == 5) return 0;                 // an empty slot now and then
  if (record % 197 == 11) return 4 + record % 3;  // a few codes above 3
  if (record == kRecordCount - 1) return 255;
  static constexpr std::array<int, 8> kCommon = {1, 1, 1, 2, 3, 3, 1, 2};  // mostly people
  return kCommon[static_cast<std::size_t>(random.below(static_cast<int>(kCommon.size())))];
}

int directionOf(int record, Filler& random) {
  if (record % 113 == 17) return 1;  // invalid codes, rare
  if (record % 151 == 29) return 10;
  if (record % 307 == 41) return 255;
  static constexpr std::array<int, 4> kValid = {0, 4, 2, 6};
  return kValid[static_cast<std::size_t>(random.below(4))];
}

// Byte +k of a record, by the field it holds (the record layout in image/record_layout.h).
namespace b {
constexpr int kType = 1, kSpriteLow = 2, kSpriteHigh = 3, kDirection = 4, kMove = 5, kEventFlag1 = 7, kEventFlag2 = 8,
              kTextPointer1 = 10, kTextPointer2 = 11, kTextPointer3 = 12, kItemNumber = 14, kItemData1 = 15,
              kItemData2 = 16, kItemData3 = 17;
}  // namespace b

void fillRecord(std::vector<std::uint8_t>& image, int record, Filler& random) {
  const int type = typeOf(record, random);
  // 37 and the 928 sprite numbers share no factor, so records 0..927 alone take every number
  // from -1 (record 0) to 926 once; the rest go round again.
  const int sprite = (record * 37) % kSpriteNameLines + kLowestSprite;
  const int direction = directionOf(record, random);

  put(image, record, b::kType, type);
  put(image, record, b::kSpriteLow, sprite);
  put(image, record, b::kSpriteHigh, sprite >> 8);  // -1 gives FF FF
  put(image, record, b::kDirection, direction);
  put(image, record, b::kMove, type == 1 ? random.below(48) : (record % 5 == 0 ? random.below(256) : 0));

  // Event flags: none for about a third of the records, small or large numbers for the rest.
  const int flag = record % 3 == 0 ? 0 : (record % 3 == 1 ? random.below(512) : random.below(65536));
  put(image, record, b::kEventFlag1, flag);
  put(image, record, b::kEventFlag2, flag >> 8);

  // Text pointers: three bytes, low first, in a few banks; none for empty slots.
  const int bank = 0xC0 + random.below(8);
  const int pointer = type == 0 ? 0 : (bank << 16) | random.below(65536);
  put(image, record, b::kTextPointer1, pointer);
  put(image, record, b::kTextPointer2, pointer >> 8);
  put(image, record, b::kTextPointer3, pointer >> 16);

  // Items carry an item number and three data bytes; the others mostly carry zeros.
  const bool carries = type == 2 || record % 17 == 3;
  put(image, record, b::kItemNumber, carries ? 1 + random.below(255) : 0);
  put(image, record, b::kItemData1, carries ? random.byte() : 0);
  put(image, record, b::kItemData2, carries ? random.below(100) : 0);
  put(image, record, b::kItemData3, carries ? random.below(4) : 0);

  // Bytes +6, +9 and +13 are unused; they keep the filler they already hold.
}

std::vector<std::uint8_t> makeImage() {
  std::vector<std::uint8_t> image(kImageSize);
  Filler filler(0x51C0FFEEu);
  for (auto& byte : image) byte = filler.byte();
  Filler random(0x0D15EA5Eu);
  for (int record = 0; record < kRecordCount; ++record) fillRecord(image, record, random);
  return image;
}

// A new, not yet existing file beside the output, opened for writing; its path in `path`.
std::FILE* openTemporary(const fs::path& output, fs::path& path) {
  const fs::path directory = output.has_parent_path() ? output.parent_path() : fs::path(".");
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = directory / ("." + output.filename().string() + ".tmp" + std::to_string(device()));
    if (std::FILE* file = std::fopen(path.c_str(), "wbx")) return file;  // "x": fail if it exists
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

int fail(const std::string& message) {
  std::cerr << "quillmoor_make_demo_image: " << message << "\n";
  return 1;
}

constexpr const char* kUsage = "Usage: quillmoor_make_demo_image [--] OUTPUT_PATH\n";

int misuse(const std::string& problem) {
  std::cerr << "quillmoor_make_demo_image: " << problem << "\n"
            << kUsage << "Try 'quillmoor_make_demo_image --help' for more information.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments: --help, or the one output path; "--" before a path that starts with '-'.
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "-h" || argument == "--help")) {
      std::cout << kUsage
                << "Write a synthetic 2 MiB cartridge image with a varied entity table to\n"
                   "OUTPUT_PATH (created, or replaced whole by a file written beside it and\n"
                   "renamed over it), for trying Quillmoor.\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help  print this help and exit\n"
                   "  --          end of the options: what follows is the path, even if it\n"
                   "              starts with '-'\n"
                   "\n"
                   "Exit status: 0 when written, 1 when it could not be, 2 for a wrong command line.\n"
                << std::flush;
      return std::cout ? 0 : 1;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      return misuse("unknown option " + quotedName(argument));
    } else {
      operands.push_back(argument);
    }
  }
  if (operands.empty()) return misuse("missing OUTPUT_PATH");
  if (operands.size() > 1) return misuse("unexpected argument " + quotedName(operands[1]));
  if (operands[0].empty()) return misuse("the OUTPUT_PATH argument is empty");
  const fs::path output = operands[0];
  std::error_code error;
  if (fs::is_directory(output, error)) return fail(output.string() + " is a directory");

  const std::vector<std::uint8_t> image = makeImage();

  fs::path temporary;
  std::FILE* file = openTemporary(output, temporary);
  if (file == nullptr) {
    return fail("cannot create a temporary file beside " + output.string() + ": " + std::strerror(errno));
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    fs::remove(temporary, error);
    return fail("cannot write " + temporary.string() + ": " + std::strerror(written ? errno : writeErrno));
  }
  fs::rename(temporary, output, error);
  if (error) {
    const std::string reason = error.message();
    fs::remove(temporary, error);
    return fail("cannot rename " + temporary.string() + " to " + output.string() + ": " + reason);
  }
  std::cout << "wrote " << output.string() << " (" << image.size() << " bytes, " << kRecordCount
            << " records at offset 0x" << std::hex << std::uppercase << kTableOffset << ")\n";
  return 0;
}
