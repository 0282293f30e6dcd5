// The top floor: ket386 from its command line to its exit code — start-up, the first run, the
// starter configuration, and the program loop that wires the screen rooms together. It may
// include every folder; nothing includes it but apps/ket386.
//
// Files of this folder:
//   ketlo_main.h/.cc      the program: start-up, the main loop, the way out
//   startup.h/.cc         preparing the process, reading the configuration under the start-up
//                         screen, opening the layer; at the end the screen and the exit code
//   startup_screen.h/.cc  the start-up screen and its check list
//   program_loop.h/.cc    the main loop with its real screens: the area list, the reader, the
//                         next area with unread mail; the rooms' hooks installed
//   nodelist_refresh.h/.cc  the nodelist indexes compiled again at start-up for a newer list
//   first_run.h/.cc       the places looked in and the ways to start when there is no ketlo.cfg
//   starter_config.h/.cc  ket386 --init: a commented starter ketlo.cfg and the key file
//   default_keys.h        the shipped key file, built into the program
//   command_words.h/.cc   the key-file words of every screen's command table, for the key file
//   crash_rescue.h/.cc    on a fatal signal: the last-read pointer kept, the exit code of what
//                         was written
//   program_state.h/.cc   reset_program_state: the one list of the process-wide records, each
//                         put back by its own room's reset (what tests start from)
#pragma once
