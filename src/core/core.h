// The ground floor above the platform: the area list, addresses, the main loop's bookkeeping,
// the exit code, reports to the user without a screen, memory wrappers, text files read line by
// line, byte fields and checksums. It includes only platform/; every other folder may include
// it.
//
// Files of this folder:
//   area.h/.cc             the area list: AreaRecord in configuration or sorted order
//   area_type.h            the area type word: format bits and kind bits
//   address.h/.cc          network addresses: reading, writing, comparing, matching
//   strlist.h/.cc          text pairs: attached and requested files, SEEN-BY, PATH, Via
//   marklist.h             sorted unique message identifiers (marks, visible messages)
//   reader_results.h       what the message view hands back to the area reader loop
//   main_loop.h/.cc        the loop between the area list and the reader; the next unread area
//   exit_code.h/.cc        one bit for each kind of area a message was saved in
//   report.h/.cc           how the floors below the screens show a message box
//   memory.h/.cc           allocation wrappers and the out-of-memory rule
//   textfile.h/.cc         configuration-like text files read through a fixed window
//   bytes.h                little-endian fields of on-disk records
//   crc32.h/.cc            CRC-32 of keywords, key names and JAM names
//   command_line.h/.cc     the options of ket386's command line
//   config_location.h/.cc  which configuration directory ket386 uses
//   multitasker.h/.cc      giving back idle time
//   version.h/.cc          the program's identification and the version text
//   build_date.h           the date of the build, in a file of its own
#pragma once
