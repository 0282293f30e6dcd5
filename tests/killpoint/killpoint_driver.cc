// The operations of the kill-point run that ketmsg has no command for: a mass delete and a
// move of marked messages, done by the same code the message list runs.
//   killpoint_driver FORMAT DIR delete-many|move
// FORMAT is squish, jam, msg or hudson; the area is DIR/area (board 1 for Hudson), the move's
// target DIR/target (board 2). Exit 0 when the operation completed, 1 when it failed.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/program_state.h"
#include "config/config.h"
#include "core/area.h"
#include "killpoint_formats.h"
#include "layer_util.h"
#include "msgbase/msgbase.h"
#include "platform/script_console.h"
#include "ui/screen.h"
#include "writer/mass_move_copy.h"

namespace ketlo::testing {
namespace {

int delete_many(MsgArea* area) {
  uint32_t deleted = 0;
  return msg_delete_many(area, kMassNumbers, deleted) == 0 ? 0 : 1;
}

int move(const KillFormat& format, const std::string& dir, AreaRecord& source_record,
         MsgArea* source) {
  AreaRecord target_record = area_record_of(format, dir, kTargetArea);
  MsgArea* target = area_open(target_record.path, kAreaOpenOrCreate, target_record.base_type);
  if (!target) return 1;
  source_record.marks = std::make_unique<MarkList>();
  for (uint32_t number : kMassNumbers) source_record.marks->add(number_to_uid(source, number));
  const int moved = mass_move_copy(source_record, target_record, source, target, true);
  const int closed = area_close(target);
  return moved == static_cast<int>(kMassNumbers.size()) && closed == 0 ? 0 : 1;
}

int run(const KillFormat& format, const std::string& dir, const std::string& operation) {
  reset_program_state();
  config().config_dir = dir;
  open_layer_with_locks(dir, dir);
  ScriptConsole console(80, 25);
  set_active_console(&console);
  screen_init();
  AreaRecord record = area_record_of(format, dir, kSourceArea);
  MsgArea* area = area_open(record.path, kAreaOpenExisting, record.base_type);
  if (!area) return 1;
  const int done = operation == "move" ? move(format, dir, record, area) : delete_many(area);
  const int closed = area_close(area);
  set_active_console(nullptr);
  return done == 0 && closed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace ketlo::testing

int main(int argc, char** argv) {
  const ketlo::testing::KillFormat* format =
      argc == 4 ? ketlo::testing::kill_format(argv[1]) : nullptr;
  const std::string operation = argc == 4 ? argv[3] : "";
  if (!format || (operation != "move" && operation != "delete-many")) {
    std::fprintf(stderr, "usage: killpoint_driver squish|jam|msg|hudson DIR delete-many|move\n");
    return 2;
  }
  return ketlo::testing::run(*format, argv[2], operation);
}
