// Text blocks: a message body held as a chain of bounded buffers that grow in place up to a
// limit and are then continued by a further block, so that long texts are built by many small
// appends without copying the whole text again or one allocation of the full size. The
// writing commands hand the blocks to the layer one by one.
//
// A TextBlocks value owns its blocks (copying copies the text, moving hands it on). A
// default-made TextBlocks has no block at all (a message loaded for display); appending to it
// does nothing, as appending to no chain did. Block sizes follow the numbers given when the
// chain is made, not the allocator: a block's capacity counts its text and one terminator.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ketlo {

struct TxtBlock {
  std::string text;       // the block's bytes
  uint32_t capacity = 0;  // bytes the block holds before it grows: text + terminator
  uint32_t growth = 0;    // bytes added at each growth; capacity of a continuing block
  uint32_t limit = 0;     // largest capacity this block may grow to

  uint32_t used() const { return static_cast<uint32_t>(text.size()); }
};

class TextBlocks {
 public:
  // No block: empty() is true and every change does nothing.
  TextBlocks() = default;
  // One empty block of this capacity (at least 1).
  TextBlocks(uint32_t capacity, uint32_t growth, uint32_t limit);

  // True when the chain has no block (not: when it holds no text; see length()).
  bool empty() const { return blocks_.empty(); }
  const std::vector<TxtBlock>& blocks() const { return blocks_; }

  // Appends length bytes (-1: the text's string length) to the last block, growing it by its
  // growth (raised to the length + 10 when the text is longer) or, when that would pass the
  // limit, starting a new block. No text, or an empty text with a length other than 1,
  // appends nothing; an empty text with length 1 appends a NUL.
  void append(const char* text, long length = -1);
  // The last character of the text; 0 when there is none.
  char last_char() const;
  void drop_last();
  // Replaces the last character; a chain without text gets it appended.
  void set_last(char c);
  // Replaces every block's text by what change makes of it (a character-set conversion); a
  // block whose text grew takes the capacity of its new text and terminator.
  void change_each(const std::function<std::string(const std::string&)>& change);
  // Merges the last block into the one before it when it holds fewer than size bytes; the
  // last block afterwards (the one that holds the end of the text), or none without a block.
  TxtBlock* compact(uint32_t size);
  // The first block, for changes at the start of the text; none without a block.
  TxtBlock* first_block() { return blocks_.empty() ? nullptr : &blocks_.front(); }
  // Puts the blocks of front before this chain's blocks (a note at the top of a text). A
  // chain without a block takes front's blocks.
  void put_in_front(TextBlocks&& front);
  // The whole text (for callers that need it in one piece).
  std::string text() const;
  // Total bytes of text.
  uint32_t length() const;

 private:
  // The block that holds the last character: the last one, or the one before when it is empty.
  TxtBlock* block_with_last_char();

  std::vector<TxtBlock> blocks_;
};

// Writes the chain's bytes to path (created or emptied, owner read/write); 0, or -1 after a box.
int write_blocks(const TextBlocks& chain, const std::string& path);
// Reads a text file into a new chain, each line followed by CR; nothing after a box when the
// file cannot be opened or holds nothing.
std::optional<TextBlocks> blocks_from_file(const std::string& path);

}  // namespace ketlo
