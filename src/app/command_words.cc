#include "app/command_words.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "areas/select_area.h"
#include "reader/message_list.h"
#include "reader/reader_commands.h"

namespace ketlo {
namespace {

std::vector<CommandWord> gather() {
  std::vector<CommandWord> words(central_commands().begin(), central_commands().end());
  for (const AreaCommand& command : area_commands())
    words.push_back(command_word(command, kContextAreaSelection));
  for (const ReaderCommand& command : reader_commands())
    words.push_back(command_word(command, kContextMessageReader));
  for (const ListCommand& command : list_commands())
    words.push_back(command_word(command, kContextList));
  std::sort(words.begin(), words.end(),
            [](const CommandWord& a, const CommandWord& b) { return a.code > b.code; });
  return words;
}

}  // namespace

std::span<const CommandWord> command_words() {
  // Built on first use and never changed: the tables it is made of are constant.
  static const std::vector<CommandWord> words = gather();
  return words;
}

}  // namespace ketlo
