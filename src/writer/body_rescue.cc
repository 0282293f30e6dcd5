/*
 * Writes a message body to one fixed file once the user agrees, passing on the result of the
 * write.
 */
#include "writer/body_rescue.h"

#include "config/config.h"
#include "platform/file.h"
#include "ui/boxes.h"

namespace ketlo {

std::string rescue_file_path() {
  return path_join(config().config_dir, "msgtxt.ket");
}

int offer_body_save(const TextBlocks& body) {
  if (!confirm("Save message body to MSGTXT.KET in Ketlo directory? [y/N]")) return -1;
  return write_blocks(body, rescue_file_path());
}

}  // namespace ketlo
