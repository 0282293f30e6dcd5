// Writing and reading whole messages through the layer, as the reader and the writer do:
// shared by the tests of every format and of the screens above them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo::testing {

// Opens the layer as the format tests run it: default zone 2, no FLAGS kludge, the Hudson base
// in hudson_path (none when empty), and the lock test run in lock_dir, so that areas take
// byte-range locks when that directory allows them.
void open_layer_with_locks(const std::string& lock_dir, const std::string& hudson_path = "");

struct StoredMessage {
  MsgHeader header;
  std::string control;
  std::string text;
};

// Opens number for reading and takes header, control information and the whole text in one
// read, as the reader does; none (msgbase_error set) when the open or the read fails.
std::optional<StoredMessage> load(MsgArea* area, uint32_t number);

// Stores a new message as the writer does, inside its own area lock, text and control
// information in one write. The new message's number, or 0.
uint32_t store(MsgArea* area, const MsgHeader& header, std::string_view text,
               std::string_view control = {});

// Makes `area` an area of the format (one format bit) and kind, for the tests that run in every
// format: a Hudson area is board `board`, any other the base named by its tag in directory dir.
void fill_test_area(AreaRecord& area, uint16_t format, uint16_t kind, const std::string& tag,
                    const std::string& dir, int board);

// The texts of a header list (SEEN-BY, PATH, files …) in order, for comparing lists whole.
std::vector<std::string> list_texts(const StringList& list);

}  // namespace ketlo::testing
