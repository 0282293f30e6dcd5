// The operating-system layer: files and locks, directory listings, the console (the real
// terminal and the test script), key decoding, code pages, child processes and the clocks. It
// includes nothing of the program; every other folder may include it, and only this folder
// writes escape sequences to the terminal.
//
// Files of this folder:
//   file.h/.cc             files: open modes, reads and writes, commit, rename, dates, free
//                          space, case-insensitive resolution of existing names
//   name_cache.h/.cc       the directory listings behind case-insensitive look-ups
//   directory.h/.cc        directory listings with DOS-style masks
//   lock.h/.cc             one-byte open-file-description locks on shared base files
//   file_watch.h/.cc       files other programs change: inotify, else a poll of size and time
//   data_dir.h/.cc         where the installed program's shared files are
//   process.h/.cc          child programs, through the shell or directly
//   clock.h/.cc            the local clock of message dates, and a monotonic clock
//   console.h/.cc          the console interface: cells shown, keys read, resizes
//   terminal_console.h/.cc the real terminal: raw mode, alternate screen, restored on exit
//   script_console.h/.cc   the test console: fixed geometry, scripted keys, readable cells
//   screen_renderer.h/.cc  frames of cells turned into the bytes that change the terminal
//   terminfo.h/.cc         the few facts taken from the terminal's terminfo entry
//   key_codes.h            the key codes the keyboard layer hands on
//   key_decoder.h/.cc      terminal bytes turned into key codes
//   input_charset.h/.cc    typed text in the locale's set turned into UTF-8
//   codepage.h/.cc         the PC code pages of the cells, to Unicode and back
//   glyphs.h/.cc           what the terminal is sent for each cell byte
#pragma once
