#include "app/command_words.h"

#include <vector>

#include "areas/select_area.h"
#include "reader/message_list.h"
#include "reader/reader_commands.h"
#include "writer/internal_editor.h"

namespace ketlo {
namespace {

// The screens in the order of their codes.
std::vector<CommandWord> gather() {
  std::vector<CommandWord> words;
  add_command_words(words, area_commands(), kContextAreaSelection);
  add_command_words(words, editor_commands(), kContextEditor);
  add_command_words(words, reader_commands(), kContextMessageReader);
  add_command_words(words, list_commands(), kContextList);
  return words;
}

}  // namespace

std::span<const CommandWord> command_words() {
  // Built on first use and never changed: the tables it is made of are constant.
  static const std::vector<CommandWord> words = gather();
  return words;
}

}  // namespace ketlo
