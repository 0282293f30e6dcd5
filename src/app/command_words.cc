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
  for (const AreaCommand& command : area_commands())
    words.push_back(command_word(command, kContextAreaSelection));
  for (const EditorCommand& command : editor_commands())
    words.push_back(command_word(command, kContextEditor));
  for (const ReaderCommand& command : reader_commands())
    words.push_back(command_word(command, kContextMessageReader));
  for (const ListCommand& command : list_commands())
    words.push_back(command_word(command, kContextList));
  return words;
}

}  // namespace

std::span<const CommandWord> command_words() {
  // Built on first use and never changed: the tables it is made of are constant.
  static const std::vector<CommandWord> words = gather();
  return words;
}

}  // namespace ketlo
