// The writer: everything between a writing command and the stored message — the header
// screen, the starting text, the editors, the save menu and storing. It stands beside the
// reader and the other screen rooms on message/ and ui/; the reader reaches it through the
// writing entry points only.
//
// Files of this folder:
//   identity.h/.cc          the name and address the user writes with, and their choosers
//   header_entry.h/.cc      the header screen: edit_header, show_header, draw_header_frame,
//                           the "Special" panel
//   attributes_screen.h/.cc edit_attributes: the attribute toggles, on the header screen or alone
//   match_aka.h/.cc         the sender address that fits the recipient (AKAFORCE, AKA matching)
//   recipient_macros.h/.cc  recipient macros: expand_macro, pick_macro
//   recipient_lookup.h/.cc  lookup_recipient: the recipient from the nodelist
//   internal_editor.h/.cc   edit_text, run_internal_editor: the full-screen text editor, its
//                           screen, key loop and command table, the hang-up rescue (its
//                           text, commands, undo and paragraph rules are the editor/ room)
//   save_menu.h/.cc         save_menu: save, sign, encrypt, spellcheck, quit or abort
//   run_editor.h/.cc        run_editor: the configured editor, internal or outside
//   outside_editor.h/.cc    run_outside_editor: EDITOR on ketlo.msg, read back as paragraphs
//   text_tools.h/.cc        run_text_tool(s): spell check, sign, encrypt on ketlo.msg/.new
//   area_texts.h/.cc        the area's hello, reply hello, follow-up hello, sign-off, origin
//   area_texts_screen.h/.cc edit_area_texts: the screen on which the user edits them
//   text_macros.h/.cc       expand_text_macros: the "%" words of those texts
//   control_lines.h/.cc     make_control_lines and the run's MSGID serial; the tear text
//   save_message.h/.cc      save_message: the one write path; take_to_line, show_extended_error
//   body_rescue.h/.cc       offer_body_save: the typed body kept in msgtxt.ket
//   zonegate.h/.cc          route_via_zonegate, ask_zonegate, is_zonegated
//   attach_list.h/.cc       the attached files: edit_attach_list, add_attach_files, the pane
//   request_list.h/.cc      the requested files: edit_request_list, request_dialog, the pane
//   list_pane.h/.cc         the cursor of those two list screens
//   file_lists.h/.cc        split_file_messages, send_file_message, shorten_path
//   copy_file.h/.cc         copy_file: one file copied or moved, asked before overwriting
//   file_request.h/.cc      request_files_from_text: the reader's file-request command
//   body_from_file.h/.cc    replace_body_from_file, view_file_as_body: a body from a file
//   copy_lines.h/.cc        process_copy_lines: the CC:, HC: and XC: lines read off a text
//   send_copies.h/.cc       the carbon copies and crossposts they ask for, with their notes;
//                           replace_tear_origin
//   link_reply.h/.cc        link_reply, and the original linked or deleted after a reply
//   compose_steps.h/.cc     the header screen and editor steps the writing commands call
//   init_header.h/.cc       init_header: the header of a new message or an answer
//   starting_text.h/.cc     greeting, quote, sign-off, tear and origin; reply_subject,
//                           quote_initials, origin_block; the write types
//   editor_file.h/.cc       ketlo.msg, the outside editor's file, as a sink of starting text
//   editor_lines.h/.cc      append_to_editor: the starting text as internal-editor lines
//   write_message.h/.cc     write_message, reply_in_other_area, change_message
//   receipt.h/.cc           send_receipt: the receipt confirmation
//   install_writer.h/.cc    wires the editor and the receipt in at start-up
//   move_copy_forward.h/.cc move_copy_forward: the reader's move, copy and forward command
//   forward_message.h/.cc   forward_message: the forward's header, note and text, edited
//   mass_move_copy.h/.cc    mass_move_copy, mass_delete: all marked messages at once; the
//                           message list's move and copy of them
//   carried_text.h/.cc      defuse_lines, check_origin: tear, origin and control lines of
//                           carried text
#pragma once
