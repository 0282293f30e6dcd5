// Output: messages printed or written to text files, from the reader and the message list.
//
// Files of this folder:
//   output.h                this map
//   print_or_write.h/.cc    print_or_write: one message or the marked ones, to the printer or
//                           a file, with the form feed and the flush and close checks
//   write_message_text.h/.cc write_message_text: a message as text in the four output modes
//   output_file.h/.cc       ask_output_file, pick_output_name: the file-name question, the
//                           append question, and the file opened safely
//   printer.h/.cc           printer_ready and the printer stream: a pipe to the PRINTER
//                           command (lpr by default) or a device file
#pragma once
