// The reader: everything between picking an area and coming back to the area list — the area
// reader loop, the message view and its commands, the message list and the marks. It stands
// beside the writer, the search screens, output/ and outside/ on message/ and ui/: it opens the
// search manager (handing it the view through search/found_view.h), calls the writer's writing
// entry points and output/'s print and write. Only areas/ (which shows personal mail in the
// personal view) and app/ include it.
//
// Files of this folder:
//   readarea.h/.cc          readarea: the area reader loop; area_reopen; install_reader_hooks
//   reader_hooks.h/.cc      what the commands need of the loop (the recount), wired in by it
//   message_view.h/.cc      message_view: one message drawn and its command loop;
//                           search_found_view, the view as the search reads messages in it
//   reader_loop.h/.cc       the command loop: one command read with the reader key map and done
//   reader_commands.h/.cc   the reader's command table: one row per command and its handler
//   personal_view.h/.cc     the view in personal mode, as the scans show personal mail
//   draw_header.h/.cc       the four header rows, the attributes, the "[Marked]" sign
//   body_view.h/.cc         the scrolling body and how far down the page reaches
//   link_text.h/.cc         the reply-link text on the top row
//   reply_links.h/.cc       going up, along and down reply links
//   anchor.h/.cc            the user's place kept by identifier across renumbering actions
//   bookmark.h/.cc          the one bookmark of the run
//   marks.h/.cc             the mark list of an area: add, limit, next and previous mark
//   mark_thread.h/.cc       marking a thread, a whole list, or none
//   mark_range.h/.cc        the range dialog of the message list
//   message_list.h/.cc      the message list: one line per message, marks, mass actions
//   list_line.h/.cc         one line of the list and the cache of the page shown
//   uid_list.h/.cc          the identifiers the list walks
//   delete_messages.h/.cc   deleting the message shown or the marked ones
//   goto_dialog.h/.cc       the "Goto message #" dialog
//   find_in_text.h/.cc      a keyword looked for in the text shown
//   end_of_area_box.h/.cc   the box at the last message of an area
//   files_box.h/.cc         the attached and requested files side by side
//   info_screen.h/.cc       the information screen and the Squish limits editor
//   choose_charset.h/.cc    the character set assumed for the open area
//   area_lock_retry.h/.cc   waiting for another program's lock before a write
#pragma once
