// Loading an image: the image opened for reading and kept open, the sprite-name file read, the
// record selector filled with one entry per record and record 0 shown.
#pragma once

#include <string>

namespace quillmoor {

struct Module1;
class Form1;
class MessageBoxes;

// Loads directory + "/" + fileName with the sprite-name file of programDirectory. An empty
// file name shows "Invalid file!". A load is all or nothing: any failure (the image cannot be
// read or is not a regular file, is shorter than the table, the names file is missing, not a
// regular file, unreadable, larger than kNamesFileMaxBytes, longer than 928 lines or has a line
// longer than kNameMaxCharacters, a record's sprite number lies outside -1..926) shows one message naming the cause and
// the file, and leaves the state, the files and every control as they were. A load that
// succeeds closes the earlier image, replaces the record selector's entries and shows record 0.
void OpenRom(Module1& module1, Form1& form1, MessageBoxes& messages, const std::string& programDirectory,
             const std::string& directory, const std::string& fileName);

}  // namespace quillmoor
