// ketmsg's commands over the message-base layer. Each returns 0 on success, or 1 after
// writing the layer's error text (or its own) to the error stream.
#pragma once
#include <iosfwd>
#include <string>

#include "options.h"

namespace ketlo::ketmsg {

int command_list(const Options& options, std::ostream& out, std::ostream& err);
// The messages that match the search items, one line each as list gives them.
int command_search(const Options& options, std::ostream& out, std::ostream& err);
int command_show(const Options& options, std::ostream& out, std::ostream& err);
// The message text comes from in: its lines, each ended by a carriage return.
int command_post(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);
int command_delete(const Options& options, std::ostream& err);

}  // namespace ketlo::ketmsg
