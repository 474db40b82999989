/*
 * Builds the text an edit leaves behind: the selection's ends, counted in characters, become byte
 * indexes for cutting the string, while the new caret stays counted in characters.
 */
#include "typing.h"

#include <string>

#include "text/utf8.h"

namespace quillmoor::testing {

bool typeInto(TextBox& box, std::string_view typed) {
  const std::string& text = box.text();
  const std::size_t from = characterIndex(text, box.selStart());
  const std::size_t to = characterIndex(text, box.selStart() + box.selLength());
  std::string edited = text.substr(0, from);
  edited += typed;
  edited += text.substr(to);
  return box.userEdit(std::move(edited), box.selStart() + characterCount(typed));
}

}  // namespace quillmoor::testing
