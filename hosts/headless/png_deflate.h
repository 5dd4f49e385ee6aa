// A zlib stream (deflate with dynamic Huffman codes) made for the pixel rows of a text
// screen: rows of 8-pixel glyph cells, where the bytes worth matching sit whole rows or
// whole text rows above, or at the same offset in a cell seen earlier. General-purpose
// compressors search every byte alike and were either too slow or too large on these
// pictures (bench/png/README.md); this one looks first where such pictures repeat, for
// short matches at any byte only where that finds little, and checks every match
// against the real bytes, so any input still round-trips.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

class RowDeflater {
  public:
    // `row_bytes` is a pixel row as stored (PNG's filter byte, then 4 bytes a cell) and
    // `rows_per_text_row` the font height: the distances worth trying first.
    RowDeflater(size_t row_bytes, int rows_per_text_row);

    // Begins a new stream, keeping the memory of the last (a picture after another
    // costs no allocation).
    void restart(size_t row_bytes, int rows_per_text_row);

    // Adds uncompressed bytes, any amount at a time.
    void add(const uint8_t* data, size_t size);
    // Ends the stream: the last block and the Adler-32 of everything added.
    void finish();

    // The compressed bytes made so far; the caller may take and clear them at any time.
    std::vector<uint8_t>& output() { return out_; }

    static constexpr size_t kWindow = 32768;

  private:
    struct Symbol {
        uint16_t litlen; // a literal byte, or a match length 3 to 258
        uint16_t dist;   // 0 for a literal
    };
    struct Match {
        size_t length = 0;
        size_t dist = 0;
    };

    void compress_until(size_t limit);
    Match find_match(size_t at, size_t offset) const;
    void insert_cell(size_t at);
    void insert_cells(size_t from, size_t to, size_t offset);
    void insert_bytes(size_t from, size_t to);
    void advance(size_t count);
    void literal(uint8_t byte);
    void match(size_t length, size_t dist);
    void flush_block(bool last);
    struct Frequencies {
        uint32_t lit[286] = {};
        uint32_t dist[30] = {};
    };
    void count(size_t begin, size_t end, Frequencies& freq) const;
    struct BlockCode;
    void write_blocks(size_t begin, size_t end, bool last, int splits, const Frequencies& freq,
                      const BlockCode& whole);
    void write_block(const BlockCode& code, size_t begin, size_t end, bool last);
    void put_bits(uint32_t bits, int count);
    void align_to_byte();

    size_t row_bytes_ = 1;
    size_t hint_[3]; // distances tried at every position: whole rows and a text row above

    std::vector<uint8_t> buf_; // the window: bytes before pos_ kept for matches
    size_t pos_ = 0;           // next byte to encode, an index in buf_
    size_t pos_offset_ = 0;    // where pos_ is in its row
    size_t end_ = 0;           // bytes held in buf_
    uint64_t base_ = 0;        // stream offset of buf_[0]
    size_t last_dist_ = 0;     // distance of the last match: runs tend to continue

    // Hash chains of stream offsets + 1 (0 is empty): recent cell starts by their next 8
    // bytes.
    std::vector<uint32_t> head8_;
    std::vector<uint32_t> prev8_; // the cell start before with the same 8 bytes, by offset / 4
    std::vector<uint32_t> head3_; // any byte by its next 3, where literals and short
    std::vector<uint32_t> prev3_; // matches are: the places cells did not help

    std::vector<Symbol> symbols_; // the block being gathered
    Frequencies freq_;            // of symbols_

    uint32_t adler_ = 1; // Adler-32 of the bytes added
    uint64_t bit_buf_ = 0;
    int bit_count_ = 0;
    std::vector<uint8_t> out_;
    bool header_written_ = false;
    bool finished_ = false;
};

} // namespace render
