// The Markdown of the documentation turned into man-page text (roff for the man macros), so
// that a manual page and the document it comes from cannot drift apart.
//
// The Markdown understood is what docs/ uses: "#" headings (the first level is the document's
// title and is dropped, "##" becomes a section, "###" and deeper a subsection), paragraphs,
// "-" lists nested by two blanks, fenced code blocks, tables (each row a tagged paragraph: the
// first cells are the tag, the last one the text), and inline `code` (bold), *emphasis*
// (italics), **strong** (bold) and [links](target) (the text only).
#pragma once
#include <string>
#include <string_view>

namespace ketlo::mkman {

// The roff of the whole document.
std::string man_from_markdown(std::string_view markdown);

// One line of text with its inline markup as roff: escapes for backslashes and characters
// outside ASCII, font changes for code and emphasis. The result never begins a roff request.
std::string man_inline(std::string_view text);

// The template with its line "@MARKDOWN@" replaced by the converted document; the template
// unchanged when it has no such line.
std::string fill_template(std::string_view templ, std::string_view markdown);

}  // namespace ketlo::mkman
