/*
 * Gives the peer tests two ways into Ketlo: reading an area through the message base layer, and
 * posting by running the ketmsg program with files for its input and output. Both report trouble
 * as non-fatal test failures and still return what they have.
 */
#include "ketlo_side_util.h"

#include <gtest/gtest.h>

#include "platform/process.h"
#include "temp_dir.h"

namespace ketlo::testing {

std::vector<AreaMessage> read_area(const std::string& path, uint16_t type) {
  std::vector<AreaMessage> messages;
  MsgArea* area = area_open(path, kAreaOpenExisting, type);
  EXPECT_NE(area, nullptr) << path << ": " << msgbase_error_text(msgbase_error());
  // EXPECT lets the function go on, so the null area has to be turned away here.
  if (!area) return messages;
  while (MsgHandle* m = msg_open(area, kMsgRead, kMsgNext)) {
    AreaMessage r;
    std::string text(msg_text_length(m), '\0');
    // The extra byte leaves room for a NUL; c_str() below cuts the string at the first one.
    std::string control(msg_control_length(m) + 1, '\0');
    int32_t got = msg_read(m, &r.header, 0, static_cast<uint32_t>(text.size()), text.data(),
                           static_cast<uint32_t>(control.size()), control.data());
    EXPECT_GE(got, 0);
    // A failed read returns a negative count and leaves the text empty.
    r.text = text.substr(0, got < 0 ? 0 : static_cast<size_t>(got));
    r.control = control.c_str();
    messages.push_back(std::move(r));
    msg_close(m);
  }
  EXPECT_EQ(area_close(area), 0);
  return messages;
}

std::string ketmsg_post(const std::string& args, const std::string& text) {
  TempDir scratch;
  std::string input = scratch.write("post.txt", text);
  std::string out = scratch.file("post.out");
  // Error output goes to the same file, so a failure message shows it.
  int code =
      run_through_shell(shell_quote(std::string(KETLO_BINARY_DIR) + "/ketmsg") + " post " + args +
                        " <" + shell_quote(input) + " >" + shell_quote(out) + " 2>&1");
  EXPECT_EQ(code, 0) << read_file(out);
  return read_file(out);
}

}  // namespace ketlo::testing
