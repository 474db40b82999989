// Loading an image: the record selector filled from the names file, record 0 shown, and every
// failure refused with one message and nothing changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "editor_harness.h"

namespace quillmoor::testing {
namespace {

// The name that makeImage's record p is listed under with the names file namesText(928).
std::string defaultEntry(int record) { return "name" + std::to_string(record % 900 + 2); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Written once for the whole file: a full image with makeImage's records.
class LoadTest : public ::testing::Test {
 protected:
  // Runs once before the first test of a suite. LoadFailureTest inherits it and is a suite of its
  // own, so it runs again there with a fresh directory.
  static void SetUpTestSuite() {
    shared = new TempDir;
    writeFile(goodImage(), makeImage());
  }
  static void TearDownTestSuite() {
    delete shared;
    // Cleared so that no later suite can reach the deleted directory through the pointer; its own
    // set-up assigns a new one.
    shared = nullptr;
  }
  // Valid only between SetUpTestSuite and TearDownTestSuite, since it dereferences shared. The
  // tests of a suite share this one file, so a test that saves must load a copy of its own.
  static std::filesystem::path goodImage() { return *shared / "good.sfc"; }
  static TempDir* shared;
};
TempDir* LoadTest::shared = nullptr;

TEST_F(LoadTest, ListsEveryRecordByItsSpriteNameAndShowsRecordZero) {
  EditorHarness h;
  h.openPath(goodImage());
  EXPECT_TRUE(h.messages.shown.empty());

  ASSERT_EQ(h.window.recordSelector.entries().size(), 1582u);
  for (int p = 0; p < 1582; ++p) {
    // ASSERT stops at the first wrong entry instead of reporting up to 1582 of them. Record 1581,
    // for example, is expected as 1581 % 900 + 2, which is name683.
    ASSERT_EQ(h.window.recordSelector.entries()[static_cast<std::size_t>(p)], defaultEntry(p)) << "entry " << p;
  }
  EXPECT_EQ(h.window.recordSelector.position(), 0);
  EXPECT_EQ(h.window.offsetBox.text(), "F8B96");
  EXPECT_EQ(h.window.spriteNumber.text(), "0") << "record 0's sprite number is shown";

  // The element type is spelled out so that the addresses of controls of whatever class convert to
  // one base pointer and can be checked in one loop.
  for (const Control* control : std::initializer_list<const Control*>{
           &h.window.spriteNumber, &h.window.textPointer3, &h.window.textPointer2, &h.window.textPointer1,
           &h.window.moveNumber, &h.window.saveButton, &h.window.recordSelector, &h.window.typeSelector,
           &h.window.directionSelector, &h.window.goToItem, &h.window.safetyLockItem, &h.window.randomOffsetButton}) {
    EXPECT_TRUE(control->enabled()) << control->name();
  }
  EXPECT_FALSE(h.window.offsetBox.enabled()) << "the Offset box is never enabled";
  EXPECT_TRUE(h.window.safetyLockItem.checked());

  EXPECT_EQ(h.program.image.path(), goodImage().string());
  for (int i = 0; i < 1582; ++i) ASSERT_EQ(offsetText(i), offsetTextOf(i)) << i;
  // A literal beside the loop: offsetText and the harness's offsetTextOf could agree with each
  // other and both be wrong.
  EXPECT_EQ(offsetText(1581), "FF493");
  for (int n = 1; n <= 928; ++n) {
    // spriteNames is indexed by line number counted from 1, so element 0 is no line of the file.
    // The name of sprite s is therefore at index s + 2.
    ASSERT_EQ(h.program.loader.spriteNames()[static_cast<std::size_t>(n)], "name" + std::to_string(n)) << "line " << n;
  }
  EXPECT_EQ(h.filesOpen(), 1u) << "only the image stays open, for reading";
  EXPECT_EQ(h.messages.announced, std::vector<std::string>{"Loaded good.sfc."});
}

TEST_F(LoadTest, AnnouncesTheFileLoadedByANameOnOneLine) {
  EditorHarness h;
  // The name holds a real line break and a byte that is not valid UTF-8. Both must come out as
  // visible escapes, so that the announcement stays one line of readable text.
  h.loadImage(makeImage(), "two\nlines \xff.sfc");
  EXPECT_EQ(h.messages.announced, std::vector<std::string>{"Loaded two\\nlines \\xFF.sfc."});
}

TEST_F(LoadTest, ARecordIsListedUnderTheLineOfItsSpriteNumberPlusTwo) {
  const struct {
    const char* edge;
    int low;
    int high;
    const char* entry;
  } cases[] = {
      {"FF FF is sprite -1, line 1", 0xFF, 0xFF, "name1"},
      {"00 00 is sprite 0, line 2", 0x00, 0x00, "name2"},
      {"0A 01 is sprite 266, line 268", 0x0A, 0x01, "name268"},
      {"9E 03 is sprite 926, line 928", 0x9E, 0x03, "name928"},
  };
  std::vector<std::uint8_t> image = makeImage();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const int record = 1000 + static_cast<int>(i);
    // recordOffset gives the record's first byte, so + 1 and + 2 reach its second and third bytes,
    // where the sprite number lies.
    image[static_cast<std::size_t>(recordOffset(record) + 1)] = static_cast<std::uint8_t>(cases[i].low);
    image[static_cast<std::size_t>(recordOffset(record) + 2)] = static_cast<std::uint8_t>(cases[i].high);
  }
  EditorHarness h;
  h.loadImage(image);
  ASSERT_TRUE(h.messages.shown.empty());
  ASSERT_EQ(h.window.recordSelector.entries().size(), 1582u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].edge);
    EXPECT_EQ(h.window.recordSelector.entries()[1000 + i], cases[i].entry);
  }
}

// The text as UTF-16 with its byte-order mark.
std::string utf16(const std::u16string& text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  // The loop goes over 16-bit units, not characters. U+1F600 comes as the two units D83D DE00,
  // whose order stays the same in both forms; only the bytes inside each unit change places.
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    // Each pair is added as a std::string of two characters because one of them is often zero, as
    // in the high byte of a plain letter, and a C string would end there.
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// Records 0..3 carry sprite numbers -1, 0, 1 and 926: lines 1, 2, 3 and 928.
std::vector<std::uint8_t> fourLineImage() {
  return imageWith({{0, makeRecord(1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
                    {1, makeRecord(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
                    {2, makeRecord(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
                    {3, makeRecord(1, 926, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)}});
}

// A names file may have fewer than 928 lines. Its encoding is judged line by line unless a
// byte-order mark settles it: a line that is valid UTF-8 is kept, and any other is read as
// Windows-1252, so a lone C3 becomes U+00C3, written C3 83.
TEST_F(LoadTest, ReadsNamesFilesFromAnySystem) {
  const struct {
    const char* edge;
    // In the case of UTF-8 with its mark the literal is split after \xBF, because the a of alpha
    // is a hex digit and would be taken into the escape.
    std::string names;
    // A listed name has at most 255 characters, counted as characters and not bytes: one two-byte
    // letter and 254 others make 256 bytes and are listed whole. A name of 300 is cut to its first
    // 254 characters and an ellipsis, which makes 255 again.
    std::vector<std::string> entries;  // of records 0..3
  } cases[] = {
      {"CR LF", "alpha\r\nbeta\r\ngamma\r\n", {"alpha", "beta", "gamma", ""}},
      {"CR only", "alpha\rbeta\rgamma\r", {"alpha", "beta", "gamma", ""}},
      {"LF only", "alpha\nbeta\ngamma\n", {"alpha", "beta", "gamma", ""}},
      {"mixed, last line without a break", "alpha\r\nbeta\rgamma", {"alpha", "beta", "gamma", ""}},
      {"empty line keeps its place", "alpha\r\n\r\ngamma\r\n", {"alpha", "", "gamma", ""}},
      {"empty file names every record with the empty text", "", {"", "", "", ""}},
      {"Windows-1252 bytes",
       "Caf\xE9\r\n\x80uro\r\n\x93q\x94\r\n",
       {"Caf\xC3\xA9", "\xE2\x82\xACuro", "\xE2\x80\x9Cq\xE2\x80\x9D", ""}},
      {"UTF-8 kept as it is", "Caf\xC3\xA9\n\xE2\x82\xAC\n", {"Caf\xC3\xA9", "\xE2\x82\xAC", "", ""}},
      {"a cut-off UTF-8 sequence is read as Windows-1252", "Caf\xC3\n", {"Caf\xC3\x83", "", "", ""}},
      {"each line decoded on its own",
       "\xE9t\xE9\n\xC3\xA9t\xC3\xA9\n",
       {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "", ""}},
      {"928 lines", namesText(928), {"name1", "name2", "name3", "name928"}},
      {"928 lines, CR only", namesText(928, "\r"), {"name1", "name2", "name3", "name928"}},
      {"928 lines, the last without a break", namesText(927) + "last", {"name1", "name2", "name3", "last"}},
      {"names of 255 characters, listed whole",
       std::string(255, 'x') + "\n\xC3\xA9" + std::string(254, 'y') + "\n",
       {std::string(255, 'x'), "\xC3\xA9" + std::string(254, 'y'), "", ""}},
      {"names of 300 characters and of 64 KiB, listed cut",
       std::string(300, 'x') + "\n" + std::string(65536, 'y') + "\n",
       {std::string(254, 'x') + "\xE2\x80\xA6", std::string(254, 'y') + "\xE2\x80\xA6", "", ""}},
      {"UTF-16 little-endian with its mark",
       utf16(u"alpha\r\nb\u00E9ta\r\n\U0001F600\r\n", true),
       {"alpha", "b\xC3\xA9ta", "\xF0\x9F\x98\x80", ""}},
      {"UTF-16 big-endian with its mark",
       utf16(u"alpha\nb\u00E9ta\ngamma", false),
       {"alpha", "b\xC3\xA9ta", "gamma", ""}},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "alpha\nbeta\n",
       {"alpha", "beta", "", ""}},
  };
  const std::filesystem::path image = *shared / "four.sfc";
  writeFile(image, fourLineImage());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // Each case gets its own harness, so no names or entries are left over from the case before.
    EditorHarness h(c.names);
    h.openPath(image);
    EXPECT_TRUE(h.messages.shown.empty()) << (h.messages.shown.empty() ? "" : h.messages.shown[0].text);
    ASSERT_EQ(h.window.recordSelector.entries().size(), 1582u);
    const std::vector<std::string> entries(h.window.recordSelector.entries().begin(),
                                           h.window.recordSelector.entries().begin() + 4);
    EXPECT_EQ(entries, c.entries);
  }
}

TEST_F(LoadTest, ReadsTheUsersNamesFileInsteadWhenItIsThere) {
  TempDir config;
  const std::filesystem::path own = config / "quillmoor" / "outside.txt";
  // The second argument is the directory searched for the user's own names file. It does not exist
  // yet, so the first load also covers a missing directory.
  EditorHarness h(namesText(928), config / "quillmoor");
  const std::filesystem::path image = *shared / "four.sfc";
  writeFile(image, fourLineImage());
  const auto firstEntries = [&] {
    return std::vector<std::string>(h.window.recordSelector.entries().begin(),
                                    h.window.recordSelector.entries().begin() + 2);
  };

  h.openPath(image);
  EXPECT_EQ(firstEntries(), (std::vector<std::string>{"name1", "name2"})) << "no file of the user's: the shipped one";

  std::filesystem::create_directories(own.parent_path());
  writeText(own, "mine\r\n" + std::string(300, 'm') + "\r\n");
  h.openPath(image);
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_EQ(firstEntries(), (std::vector<std::string>{"mine", std::string(254, 'm') + "\xE2\x80\xA6"}));
  // The cut to 255 characters belongs to the list alone; code that needs the full name must take
  // it from spriteNames.
  EXPECT_EQ(h.program.loader.spriteNames()[2], std::string(300, 'm')) << "the name itself is kept whole";

  // Each load looks again; a file of the user's that breaks a rule is told, never passed over.
  writeText(own, namesText(929));
  // Taken after a good load, so the comparison shows that the refused names file leaves the names
  // and entries of that load in place.
  const EditorState before = captureState(h.program);
  h.openPath(image);
  ASSERT_EQ(h.messages.texts(),
            std::vector<std::string>{"The sprite-name file " + own.string() + " has more than 928 lines."});
  expectSameState(before, captureState(h.program));

  std::filesystem::remove(own);
  h.messages.shown.clear();
  h.openPath(image);
  EXPECT_TRUE(h.messages.shown.empty());
  // With the user's file gone the shipped names come back, so neither the path nor the names found
  // earlier may be kept for the next load.
  EXPECT_EQ(firstEntries(), (std::vector<std::string>{"name1", "name2"}));
}

TEST_F(LoadTest, AnEmptyFileNameShowsInvalidFileAndChangesNothing) {
  EditorHarness h;
  // The lambda must return void for ASSERT_EQ to compile inside it. A failed assertion leaves only
  // the lambda, and the test goes on with its next state.
  const auto check = [&] {
    const EditorState before = captureState(h.program);
    h.messages.shown.clear();
    // The directory is real and only the name is empty. Joining the two would give the path of the
    // directory itself, and the message would then be about a directory instead.
    h.program.loadImage(h.romDir.string(), "");
    ASSERT_EQ(h.messages.texts(), std::vector<std::string>{"Invalid file!"});
    EXPECT_EQ(h.messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(h.messages.shown[0].title, "");
    EXPECT_EQ(h.messages.shown[0].icon, MessageIcon::None);
    expectSameState(before, captureState(h.program));
  };
  {
    SCOPED_TRACE("before any load");
    check();
  }
  h.openPath(goodImage());
  // A load shows record 0, so moving to record 9 first makes a display that was reset by mistake
  // differ from the snapshot.
  h.show(9);
  {
    SCOPED_TRACE("after a load");
    check();
  }
}

// One way for a load to fail. prepare() makes the failure happen and returns the image path to
// load; the message must hold every one of parts().
struct LoadFailure {
  // Also the last part of the generated test's name, so it must be unique in the table and use
  // only letters, digits and underscores.
  const char* name;
  // True where the failure comes from a file mode, which does not bind root.
  bool needsUnprivileged;
  // Runs after the editor's state has been captured, and in one of the tests after a good load, so
  // it may change files but must leave the editor alone.
  std::function<std::filesystem::path(EditorHarness&)> prepare;
  // A function and not a fixed list, because the paths are known only once the harness has made
  // its directories.
  std::function<std::vector<std::string>(EditorHarness&)> parts;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadFailure. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const LoadFailure& failure, std::ostream* out) { *out << failure.name; }

std::filesystem::path writeBad(EditorHarness& h, std::vector<std::uint8_t> bytes) {
  const std::filesystem::path path = h.imagePath("bad.sfc");
  writeFile(path, bytes);
  return path;
}

// low and high are the sprite number's bytes in file order: 9F 03 is 927, one above the highest
// allowed, FE FF is -2, one below the lowest, and 00 80 is -32768.
std::vector<std::uint8_t> withSprite(int record, int low, int high) {
  std::vector<std::uint8_t> image = makeImage();
  image[static_cast<std::size_t>(recordOffset(record) + 1)] = static_cast<std::uint8_t>(low);
  image[static_cast<std::size_t>(recordOffset(record) + 2)] = static_cast<std::uint8_t>(high);
  return image;
}

// Every record names sprite -1, line 1 of the names file: each entry would copy that line.
std::vector<std::uint8_t> everySpriteMinus1() {
  std::vector<std::uint8_t> image = makeImage();
  for (int r = 0; r < 1582; ++r) {
    image[static_cast<std::size_t>(recordOffset(r) + 1)] = 0xFF;
    image[static_cast<std::size_t>(recordOffset(r) + 2)] = 0xFF;
  }
  return image;
}

// The image has no fault of its own, so a load of it can fail only because of the names file.
std::filesystem::path otherGoodImage(EditorHarness& h) {
  const std::filesystem::path path = h.imagePath("other.sfc");
  writeFile(path, makeImage());
  return path;
}

const LoadFailure kFailures[] = {
    {"ImageMissing", false, [](EditorHarness& h) { return h.imagePath("missing.sfc"); },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.imagePath("missing.sfc").string(), "No such file"};
     }},
    {"ImageIsADirectory", false,
     [](EditorHarness& h) {
       // Linux lets a directory be opened for reading and fails only at the read, so an open that
       // succeeds does not prove that there is a file to load.
       std::filesystem::create_directory(h.imagePath("folder.sfc"));
       return h.imagePath("folder.sfc");
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.imagePath("folder.sfc").string(), "directory"};
     }},
    {"ImageUnreadable", true,
     [](EditorHarness& h) {
       const auto path = writeBad(h, makeImage());
       std::filesystem::permissions(path, std::filesystem::perms::none);
       return path;
     },
     [](EditorHarness& h) { return std::vector<std::string>{h.imagePath("bad.sfc").string()}; }},
    {"ImageEmpty", false, [](EditorHarness& h) { return writeBad(h, {}); },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.imagePath("bad.sfc").string(), "short", "1045668"};
     }},
    {"ImageOneByteShort", false, [](EditorHarness& h) { return writeBad(h, std::vector<std::uint8_t>(1045667, 0)); },
     [](EditorHarness& h) {
       // With 1045667 bytes only the seventeenth byte of the last record is lacking. The message
       // must still give the full size needed.
       return std::vector<std::string>{h.imagePath("bad.sfc").string(), "short", "1045668"};
     }},
    {"NamesFileMissing", false,
     [](EditorHarness& h) {
       std::filesystem::remove(h.namesPath());
       return otherGoodImage(h);
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.namesPath().string(), "No such file"};
     }},
    {"NamesFileIsADirectory", false,
     [](EditorHarness& h) {
       // The harness has already written a names file, which must go before a directory can take
       // its path.
       std::filesystem::remove(h.namesPath());
       std::filesystem::create_directory(h.namesPath());
       return otherGoodImage(h);
     },
     [](EditorHarness& h) { return std::vector<std::string>{h.namesPath().string()}; }},
    {"NamesFileUnreadable", true,
     [](EditorHarness& h) {
       std::filesystem::permissions(h.namesPath(), std::filesystem::perms::none);
       return otherGoodImage(h);
     },
     [](EditorHarness& h) { return std::vector<std::string>{h.namesPath().string()}; }},
    {"NamesFileOf929Lines", false,
     [](EditorHarness& h) {
       writeText(h.namesPath(), namesText(929));
       return otherGoodImage(h);
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.namesPath().string(), "928"};
     }},
    {"NamesFileOf928LinesAndOneEmptyLine", false,
     [](EditorHarness& h) {
       writeText(h.namesPath(), namesText(928) + "\r\n");
       return otherGoodImage(h);
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.namesPath().string(), "928"};
     }},
    {"NamesFileOf929LinesCrOnly", false,
     [](EditorHarness& h) {
       // The limit must count lone CRs as breaks too; counting only LFs would find a single line
       // here.
       writeText(h.namesPath(), namesText(929, "\r"));
       return otherGoodImage(h);
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.namesPath().string(), "928"};
     }},
    {"ImageIsAFifo", false,  // an open for reading would wait for a writer for good
     [](EditorHarness& h) {
       // EXPECT and not ASSERT, because the lambda returns a path and ASSERT can only be used
       // where nothing is returned.
       EXPECT_EQ(::mkfifo(h.imagePath("fifo.sfc").c_str(), 0600), 0);
       return h.imagePath("fifo.sfc");
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.imagePath("fifo.sfc").string() +
                                       " cannot be opened for reading: it is not a "
                                       "regular file."};
     }},
    {"NamesFileIsAFifo", false,
     [](EditorHarness& h) {
       std::filesystem::remove(h.namesPath());
       EXPECT_EQ(::mkfifo(h.namesPath().c_str(), 0600), 0);
       return otherGoodImage(h);
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{"The sprite-name file " + h.namesPath().string() +
                                       " cannot be read: it is not a regular file."};
     }},
    {"NamesFileWithAnEightMebibyteFirstLine", false,
     [](EditorHarness& h) {
       writeText(h.namesPath(), std::string(8 << 20, 'n') + "\n" + namesText(900));
       return writeBad(h, everySpriteMinus1());
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{"The sprite-name file " + h.namesPath().string() +
                                       " is larger than 4 MiB (4194304 bytes), the most it may hold."};
     }},
    {"NamesFileOneByteOverTheLimit", false,
     [](EditorHarness& h) {
       // 4194302 letters, two bytes of line break and the x make 4194305 bytes. The first line is
       // also longer than a name may be, yet the message must give the size, so the size has to be
       // checked before the lines.
       writeText(h.namesPath(), std::string(4194304 - 2, 'n') + "\r\n" + "x");
       return otherGoodImage(h);
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.namesPath().string(), "4194304"};
     }},
    {"NamesFileHugeAndSparse", false,  // refused by its length, before any of it is read
     [](EditorHarness& h) {
       // The 1 must be widened before the shift, as an int cannot be shifted by 40. The result is
       // a file of 1 TiB that takes up almost no disk space.
       std::filesystem::resize_file(h.namesPath(), std::uintmax_t{1} << 40);
       return otherGoodImage(h);
     },
     [](EditorHarness& h) { return std::vector<std::string>{h.namesPath().string() + " is larger than 4 MiB"}; }},
    {"NamesFileIsTheEndlessDevice", false,
     [](EditorHarness& h) {
       std::filesystem::remove(h.namesPath());
       // The device reports a length of 0 and never ends, so the size limit cannot stop it
       // beforehand. The check for a regular file must look at what the link leads to.
       std::filesystem::create_symlink("/dev/zero", h.namesPath());
       return otherGoodImage(h);
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{"The sprite-name file " + h.namesPath().string() +
                                       " cannot be read: it is not a regular file."};
     }},
    {"NamesFileWithALineOver64KiCharacters", false,
     [](EditorHarness& h) {
       writeText(h.namesPath(), "one\r\ntwo\r\n" + std::string(65537, 'n') + "\r\nfour\r\n");
       return writeBad(h, everySpriteMinus1());
     },
     [](EditorHarness& h) {
       return std::vector<std::string>{"Line 3 of the sprite-name file " + h.namesPath().string() +
                                       " is longer than 65536 characters, the most a name may have."};
     }},
    {"Sprite927", false, [](EditorHarness& h) { return writeBad(h, withSprite(700, 0x9F, 0x03)); },
     [](EditorHarness& h) {
       // The message must lead the user to the bad record: the file, the record's offset as the
       // Offset box writes it, and the number found there in decimal.
       return std::vector<std::string>{h.imagePath("bad.sfc").string(), offsetTextOf(700), "927"};
     }},
    {"SpriteMinus2InTheLastRecord", false, [](EditorHarness& h) { return writeBad(h, withSprite(1581, 0xFE, 0xFF)); },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.imagePath("bad.sfc").string(), "FF493", "-2"};
     }},
    {"SpriteMinus32768InTheFirstRecord", false, [](EditorHarness& h) { return writeBad(h, withSprite(0, 0x00, 0x80)); },
     [](EditorHarness& h) {
       return std::vector<std::string>{h.imagePath("bad.sfc").string(), "F8B96", "-32768"};
     }},
};

// LoadTest supplies the fixture and WithParamInterface the parameter; TEST_P needs both.
class LoadFailureTest : public LoadTest, public ::testing::WithParamInterface<LoadFailure> {
 protected:
  // Loads the failing image; expects one message with every part and no change of state.
  void failAndCheck(EditorHarness& h) {
    // The snapshot comes before prepare and the comparison after the load, so the whole failed
    // attempt lies between them.
    const EditorState before = captureState(h.program);
    h.messages.shown.clear();
    h.messages.announced.clear();
    const std::filesystem::path path = GetParam().prepare(h);
    h.openPath(path);
    EXPECT_TRUE(h.messages.announced.empty()) << "a load that fails announces nothing";
    // Must be an ASSERT, since the next line reads the first message.
    ASSERT_EQ(h.messages.shown.size(), 1u) << "one message";
    const std::string& text = h.messages.shown[0].text;
    for (const std::string& part : GetParam().parts(h))
      EXPECT_TRUE(contains(text, part)) << '"' << text << "\" lacks \"" << part << '"';
    expectSameState(before, captureState(h.program));
  }
  void SetUp() override {
    if (GetParam().needsUnprivileged && ::geteuid() == 0) {
      // A skip in SetUp keeps the test body from running, so the file is not expected to be
      // unreadable when it is not.
      GTEST_SKIP() << "running as root, a file mode does not stop reading";
    }
  }
};

TEST_P(LoadFailureTest, AFirstLoadThatFailsLeavesTheStartState) {
  EditorHarness h;
  failAndCheck(h);
  EXPECT_TRUE(h.window.recordSelector.entries().empty());
  EXPECT_FALSE(h.window.saveButton.enabled());
  // An image that was opened before the fault was found must be closed again as well.
  EXPECT_EQ(h.filesOpen(), 0u);
}

TEST_P(LoadFailureTest, ALoadThatFailsAfterAGoodOneKeepsTheEarlierImageInForce) {
  EditorHarness h;
  h.loadImage(makeImage(), "game.sfc");
  ASSERT_TRUE(h.messages.shown.empty());
  // A record other than 0, so that a failed load which went back to the first record would be
  // noticed.
  h.show(3);
  failAndCheck(h);

  // The earlier image is still the one that is read and written.
  const std::vector<std::uint8_t> before = readImage(h.imagePath("game.sfc"));
  // In the cases that damage the names file, showing and saving must work from what the earlier
  // load read, as the file on disk can no longer be used.
  h.show(5);
  EXPECT_EQ(h.window.offsetBox.text(), offsetTextOf(5));
  h.edit(h.window.moveNumber, "77");
  h.save();
  // The one message is the load's own from failAndCheck, which does not clear it afterwards.
  EXPECT_EQ(h.messages.shown.size(), 1u) << "the save shows no message";
  std::vector<std::uint8_t> expected = before;
  // Offset + 4 is the record's fifth byte, the move number, written as the decimal 77. Comparing
  // the whole image then shows that the save touched no other byte.
  expected[static_cast<std::size_t>(recordOffset(5) + 4)] = 77;
  EXPECT_TRUE(sameBytes(expected, readImage(h.imagePath("game.sfc"))));
}

// The generator puts the cause's name at the end of each test name, so a single cause can be
// picked with a filter instead of by its index.
INSTANTIATE_TEST_SUITE_P(EveryCause, LoadFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<LoadFailure>& p) { return std::string(p.param.name); });

TEST_F(LoadTest, ASecondLoadReplacesTheFirst) {
  std::vector<std::uint8_t> second = makeImage();
  for (int r = 0; r < 1582; ++r) {
    // Sprite numbers run down from 926 to 0 and start over at record 927, so the entries differ
    // from those of the first image. Record 0 gets 926 = 0x039E, stored as 9E 03.
    const int sprite = 926 - r % 927;
    second[static_cast<std::size_t>(recordOffset(r) + 1)] = static_cast<std::uint8_t>(sprite & 0xFF);
    second[static_cast<std::size_t>(recordOffset(r) + 2)] = static_cast<std::uint8_t>(sprite >> 8);
  }
  EditorHarness h;
  h.loadImage(makeImage(), "first.sfc");
  h.show(12);
  h.loadImage(second, "second.sfc");
  EXPECT_TRUE(h.messages.shown.empty());

  ASSERT_EQ(h.window.recordSelector.entries().size(), 1582u) << "exactly the new image's entries";
  for (int p = 0; p < 1582; ++p) {
    // The sprite number plus two again: 926 - p % 927 + 2.
    ASSERT_EQ(h.window.recordSelector.entries()[static_cast<std::size_t>(p)], "name" + std::to_string(928 - p % 927))
        << "entry " << p;
  }
  EXPECT_EQ(h.window.recordSelector.position(), 0);
  EXPECT_EQ(h.window.spriteNumber.text(), "926") << "record 0 of the new image is shown";
  EXPECT_EQ(h.program.image.path(), h.imagePath("second.sfc").string());
  EXPECT_EQ(h.filesOpen(), 1u) << "the earlier image is closed";

  // Read after the second load and before the save, so any difference found below comes from the
  // save.
  const std::vector<std::uint8_t> firstBytes = readImage(h.imagePath("first.sfc"));
  h.show(1581);
  // 1581 % 927 is 654, so the sprite number is 926 - 654 = 272. The last record shows that
  // positions in the list still match records after the list was replaced.
  EXPECT_EQ(h.window.spriteNumber.text(), std::to_string(926 - 1581 % 927)) << "entry 1581 names record 1581";
  h.edit(h.window.moveNumber, "33");
  h.save();
  EXPECT_EQ(readBytesAt(h.imagePath("second.sfc"), recordOffset(1581) + 4, 1), std::vector<std::uint8_t>{33});
  EXPECT_TRUE(sameBytes(firstBytes, readImage(h.imagePath("first.sfc")))) << "nothing goes to the earlier image";
}

TEST_F(LoadTest, LoadingTheSameImageAgainListsItOnce) {
  EditorHarness h;
  h.openPath(goodImage());
  h.show(40);
  h.openPath(goodImage());
  EXPECT_TRUE(h.messages.shown.empty());
  // A load must clear the list before filling it; adding to it would give 3164 entries.
  EXPECT_EQ(h.window.recordSelector.entries().size(), 1582u);
  EXPECT_EQ(h.window.recordSelector.position(), 0);
  EXPECT_EQ(h.window.offsetBox.text(), "F8B96");
  // The image opened first must be closed even though the second load opens the same path.
  EXPECT_EQ(h.filesOpen(), 1u);
}

TEST_F(LoadTest, ANameWithBlanksIsNotEmptyAndIsLookedFor) {
  EditorHarness h;
  h.program.loadImage(h.romDir.string(), " ");
  ASSERT_EQ(h.messages.shown.size(), 1u);
  EXPECT_NE(h.messages.shown[0].text, "Invalid file!");
  // The blank is not trimmed: it ends the path in the message, which reports a file that was
  // looked for and not found.
  EXPECT_TRUE(contains(h.messages.shown[0].text, h.romDir.string() + "/ "));
}

}  // namespace
}  // namespace quillmoor::testing
