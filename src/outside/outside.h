// Outside programs: the operating-system shell, programs run with the current message's
// fields as parameters, and deleting a file at a prompt. Every run gives the terminal to the
// child (normal screen, line mode, cursor shown) and takes it back afterwards (alternate
// screen, raw mode, full repaint), with the screen, clock and working directory as they were.
//
// Files of this folder:
//   outside.h               this map, and install_outside (Alt-J in every field)
//   message_macros.h/.cc    expand_message_macros: the bracketed words of command lines and
//                           output names, every value quoted or kept inside its directory
//   child_screen.h/.cc      ChildScreen: the terminal handed over and taken back around a run
//   os_shell.h/.cc          os_shell: the user's shell, with KETLO=1 and the prompt hint
//   run_program.h/.cc       run_program, ask_program, run_program_command,
//                           run_program_in_area (the area closed around the program)
//   delete_file.h/.cc       delete_file_dialog
//   file_picker.h/.cc       pick_files: files chosen from directory listings
#pragma once

namespace ketlo {

// Wires the shell into the line editor's Alt-J; call once at start-up.
void install_outside();

}  // namespace ketlo
