// Texts are UTF-8; a text box counts and selects by character (code point).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmoor {

// Number of characters (UTF-8 code points) in the text.
std::size_t characterCount(std::string_view text);
// The byte index in text of the character with the given index (the text's size past the end).
std::size_t characterIndex(std::string_view text, std::size_t character);
// The byte index just past the character that starts at byte `at`.
std::size_t nextCharacter(std::string_view text, std::size_t at);

// Whether the text is well-formed UTF-8: no stray continuation byte, no cut-off sequence, no
// overlong form, no surrogate, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// A name (of a file or directory, any bytes) as a text that shows it on one line and that no
// other name shows as: valid UTF-8 characters stand for themselves, except that a backslash
// shows as \\, a tab as \t, a line feed as \n, a carriage return as \r, and each byte of any
// other control character (U+0000..U+001F, U+007F..U+009F) or of a line or paragraph
// separator (U+2028, U+2029) as \x and two upper-case hex digits, as does each byte that is
// not part of valid UTF-8; a character that shows as nothing or as a plain space, or turns the
// text's direction (a space other than U+0020 such as U+00A0, U+200B and the other zero-width
// characters, U+FEFF, U+202E and the other direction marks, embeddings and isolates, a soft
// hyphen, a variation selector, a tag) as \u{ and its code point in at least four upper-case
// hex digits and }: "\u{200B}". Reading the escapes back gives the name's bytes.
std::string escapedName(std::string_view name);

// The name as escapedName shows it, between single quotes: how a message on a terminal quotes a
// file name or an argument, so that no byte of it can break the line or steer the terminal.
std::string quotedName(std::string_view name);

// A text that may be of any length, as a message quotes it: quotedName of the whole text when it
// has at most `most` characters, otherwise of its first `most` characters, followed by "…" and
// how many bytes the whole has ("'aaaa'… (16777213 bytes)"), so that one long cell cannot make a
// message of megabytes.
std::string quotedExcerpt(std::string_view text, std::size_t most = 64);

// Appends the code point (at most U+10FFFF) in UTF-8.
void appendUtf8(std::string& out, std::uint32_t code);

}  // namespace quillmoor
