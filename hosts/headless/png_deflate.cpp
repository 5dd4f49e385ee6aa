#include "hosts/headless/png_deflate.h"

#include <algorithm>
#include <cstring>
#include "platform/simd.h"

namespace render {
namespace {

constexpr size_t kMaxMatch = 258;
constexpr size_t kMinMatch = 3;
// A 3-byte match this far back costs more than three literals.
constexpr size_t kFarForThree = 4096;
// Bytes kept ahead of the position being encoded while more input may come: a match
// and the 8 bytes hashed at a cell start, with room to spare.
constexpr size_t kLookahead = 2 * kMaxMatch + 16;
// The window's buffer, and 8 bytes more so that 8 can be read at any place in it.
constexpr size_t kBufferSize = 3 * RowDeflater::kWindow;
constexpr uint32_t kNoEntry = 0;
constexpr int kHashBits = 14;
// The search, tuned on the art (bench/png/README.md): how many earlier cells
// with the same 8 bytes and bytes with the same 3 are tried, the length that ends the
// search of cells and the one that skips the byte search, the matches short enough
// (and the tail of longer ones) whose bytes go into the byte hash, and the matches
// long enough that only the cells of their head and tail go into the cell hash (their
// middle is in the window already, where they were copied from).
constexpr int kCellChain = 12;
constexpr int kByteChain = 6;
constexpr size_t kNiceCells = 32;
constexpr size_t kNiceBytes = 8;
constexpr size_t kShortMatch = 32;
constexpr size_t kMatchTail = 8;
constexpr size_t kLongMatch = 64;
constexpr size_t kLongMatchHead = 8;
constexpr size_t kLongMatchTail = 32;
// Symbols gathered before a block is written; it is halved up to kBlockSplits times
// where the halves' own code tables make it smaller (pictures change from part to
// part), never below kMinSplit symbols. Halving again and again saved 0.3 % of the
// bytes for 4 % of the time.
constexpr size_t kBlockSymbols = 32768;
constexpr int kBlockSplits = 1;
constexpr size_t kMinSplit = 1024;
// A match one byte longer is worth this many bits of distance (log2 of it) more.
constexpr int kBitsPerByte = 4;

// Deflate's length and distance codes (RFC 1951, 3.2.5).
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code length code's lengths are stored in.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

struct CodeTables {
    uint8_t length_code[kMaxMatch + 1]; // match length -> index into kLengthBase
    uint8_t dist_code[512];             // distance - 1 below 256, else 256 + (distance - 1) >> 7
    CodeTables() {
        for (int c = 0; c < 29; ++c) {
            const int top = c == 28 ? 258 : kLengthBase[c] + (1 << kLengthExtra[c]) - 1;
            for (int len = kLengthBase[c]; len <= top && len <= 258; ++len)
                length_code[len] = static_cast<uint8_t>(c);
        }
        length_code[258] = 28; // 258 has its own code, not 227 + 31
        for (int c = 0; c < 30; ++c) {
            for (int d = kDistBase[c]; d < kDistBase[c] + (1 << kDistExtra[c]); ++d) {
                if (d <= 256)
                    dist_code[d - 1] = static_cast<uint8_t>(c);
                else
                    dist_code[256 + ((d - 1) >> 7)] = static_cast<uint8_t>(c);
            }
        }
    }
    int dist_index(size_t dist) const {
        return dist <= 256 ? dist_code[dist - 1] : dist_code[256 + ((dist - 1) >> 7)];
    }
};
const CodeTables kCodes;

// Huffman code lengths for `n` symbols of the given frequencies, none longer than
// `max_bits`; unused symbols get 0. At least two symbols get a code, so every decoder
// accepts the table even when one symbol (or none) is used.
void code_lengths(const uint32_t* freq, int n, int max_bits, uint8_t* lengths) {
    struct Leaf {
        uint32_t freq;
        uint16_t symbol;
    };
    Leaf leaves[288];
    int used = 0;
    for (int s = 0; s < n; ++s) {
        lengths[s] = 0;
        if (freq[s]) leaves[used++] = {freq[s], static_cast<uint16_t>(s)};
    }
    for (int s = 0; used < 2; ++s) // pad with unused symbols of frequency 0
        if (!freq[s]) leaves[used++] = {0, static_cast<uint16_t>(s)};
    std::sort(leaves, leaves + used, [](const Leaf& a, const Leaf& b) {
        return a.freq != b.freq ? a.freq < b.freq : a.symbol < b.symbol;
    });

    // Minimum-redundancy lengths in place over the sorted weights (Moffat and
    // Katajainen): a[i] ends as the depth of the i-th lightest leaf.
    uint32_t a[288];
    for (int i = 0; i < used; ++i)
        a[i] = leaves[i].freq;
    a[0] += a[1];
    int root = 0, leaf = 2;
    for (int next = 1; next < used - 1; ++next) {
        if (leaf >= used || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = static_cast<uint32_t>(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= used || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = static_cast<uint32_t>(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    a[used - 2] = 0;
    for (int next = used - 3; next >= 0; --next)
        a[next] = a[a[next]] + 1;
    int avail = 1, taken = 0;
    uint32_t depth = 0;
    root = used - 2;
    int next = used - 1;
    while (avail > 0) {
        while (root >= 0 && a[root] == depth) {
            ++taken;
            --root;
        }
        while (avail > taken) {
            a[next--] = depth;
            --avail;
        }
        avail = 2 * taken;
        ++depth;
        taken = 0;
    }

    // Too long codes become max_bits; then the shortest codes that overfill the code
    // space are lengthened until it is exactly full again.
    int count[33] = {};
    for (int i = 0; i < used; ++i)
        ++count[std::min<uint32_t>(a[i], static_cast<uint32_t>(max_bits))];
    uint32_t total = 0;
    for (int len = 1; len <= max_bits; ++len)
        total += static_cast<uint32_t>(count[len]) << (max_bits - len);
    while (total > (1u << max_bits)) {
        --count[max_bits];
        for (int len = max_bits - 1; len > 0; --len) {
            if (count[len]) {
                --count[len];
                count[len + 1] += 2;
                break;
            }
        }
        --total;
    }
    // The lightest leaves take the longest codes.
    int i = 0;
    for (int len = max_bits; len >= 1; --len)
        for (int k = 0; k < count[len]; ++k)
            lengths[leaves[i++].symbol] = static_cast<uint8_t>(len);
}

// Canonical codes for the lengths, bit-reversed as deflate sends them.
void make_codes(const uint8_t* lengths, int n, uint16_t* codes) {
    int count[16] = {};
    for (int s = 0; s < n; ++s)
        ++count[lengths[s]];
    count[0] = 0;
    int next[16] = {};
    for (int len = 1, code = 0; len < 16; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (!len) continue;
        int code = next[len]++, reversed = 0;
        for (int b = 0; b < len; ++b, code >>= 1)
            reversed = (reversed << 1) | (code & 1);
        codes[s] = static_cast<uint16_t>(reversed);
    }
}

size_t common_length(const uint8_t* a, const uint8_t* b, size_t max) {
    size_t n = 0;
#if NOCTURNIX_SSE2
    while (n + 16 <= max) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if (same != 0xFFFFu) return n + static_cast<size_t>(__builtin_ctz(~same));
        n += 16;
    }
#endif
    while (n + 8 <= max) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + static_cast<size_t>(__builtin_ctzll(x ^ y) >> 3);
        n += 8;
    }
    while (n < max && a[n] == b[n])
        ++n;
    return n;
}

uint32_t hash8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return static_cast<uint32_t>((v * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
}

uint32_t hash3(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4); // the buffer has room past its end
    v &= 0xFFFFFF;
    return (v * 2654435761u) >> (32 - kHashBits);
}

// Adler-32 (RFC 1950) of more bytes. zlib's own is a byte at a time and took a tenth of
// the writer's time; this one takes 16 bytes a step where SSE2 is there. Over `n`
// bytes after (a, b): a += the byte sum, b += n * a + the sum of each byte times the
// bytes from it to the end.
uint32_t adler32_more(uint32_t adler, const uint8_t* p, size_t n) {
    constexpr uint32_t kBase = 65521;
    constexpr size_t kMost = 5552; // bytes before the sums could overflow 32 bits
    uint64_t a = adler & 0xFFFF, b = adler >> 16;
    while (n > 0) {
        size_t chunk = std::min(n, kMost);
        n -= chunk;
#if NOCTURNIX_SSE2
        const size_t blocks = chunk / 16;
        if (blocks) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i weights_lo = _mm_set_epi16(9, 10, 11, 12, 13, 14, 15, 16);
            const __m128i weights_hi = _mm_set_epi16(1, 2, 3, 4, 5, 6, 7, 8);
            __m128i sum = zero, sum_before = zero, weighted = zero;
            for (size_t k = 0; k < blocks; ++k, p += 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                sum_before = _mm_add_epi64(sum_before, sum);
                sum = _mm_add_epi64(sum, _mm_sad_epu8(x, zero));
                weighted =
                    _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weights_lo));
                weighted =
                    _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weights_hi));
            }
            uint64_t s[2], before[2];
            uint32_t w[4];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(s), sum);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(before), sum_before);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w), weighted);
            const uint64_t bytes = 16 * blocks;
            b += bytes * a + 16 * (before[0] + before[1]) + w[0] + w[1] + w[2] + w[3];
            a += s[0] + s[1];
            chunk -= bytes;
        }
#endif
        for (; chunk > 0; --chunk) {
            a += *p++;
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
    return static_cast<uint32_t>(b << 16 | a);
}

// About the bits a distance costs beyond the nearest ones.
int distance_bits(size_t dist) {
    const int bits = 31 - __builtin_clz(static_cast<unsigned>(dist - 1) | 1);
    return bits & -static_cast<int>(dist > 4);
}

} // namespace

RowDeflater::RowDeflater(size_t row_bytes, int rows_per_text_row)
    : buf_(kBufferSize + 8), head8_(size_t{1} << kHashBits, kNoEntry),
      prev8_(kWindow / 4, kNoEntry), head3_(size_t{1} << kHashBits, kNoEntry),
      prev3_(kWindow, kNoEntry) {
    symbols_.reserve(kBlockSymbols);
    restart(row_bytes, rows_per_text_row);
}

void RowDeflater::restart(size_t row_bytes, int rows_per_text_row) {
    // Stream offsets go on from the last stream's, a window apart: what the hash tables
    // hold is then out of reach, and they need no clearing.
    base_ += end_ + kWindow + 1;
    pos_ = end_ = pos_offset_ = last_dist_ = 0;
    row_bytes_ = std::max<size_t>(row_bytes, 1);
    const size_t text_row = row_bytes_ * static_cast<size_t>(std::max(rows_per_text_row, 1));
    hint_[0] = row_bytes_;
    hint_[1] = 2 * row_bytes_;
    hint_[2] = text_row;
    symbols_.clear();
    freq_ = Frequencies{};
    adler_ = 1;
    bit_buf_ = 0;
    bit_count_ = 0;
    out_.clear();
    header_written_ = false;
    finished_ = false;
}

void RowDeflater::add(const uint8_t* data, size_t size) {
    if (!header_written_) {
        put_bits(0x78, 8); // deflate, 32 KB window
        put_bits(0xDA, 8); // best compression; the check bits make 0x78DA a multiple of 31
        header_written_ = true;
    }
    adler_ = adler32_more(adler_, data, size);
    while (size > 0) {
        if (end_ == kBufferSize) {
            // Encode what has enough lookahead, then drop what is out of the window.
            compress_until(end_ - kLookahead);
            const size_t drop = pos_ - kWindow;
            std::memmove(buf_.data(), buf_.data() + drop, end_ - drop);
            pos_ -= drop;
            end_ -= drop;
            base_ += drop;
        }
        const size_t n = std::min(size, kBufferSize - end_);
        std::memcpy(buf_.data() + end_, data, n);
        end_ += n;
        data += n;
        size -= n;
    }
    if (end_ >= pos_ + 2 * kLookahead) compress_until(end_ - kLookahead);
}

void RowDeflater::finish() {
    if (finished_) return;
    if (!header_written_) add(nullptr, 0);
    compress_until(end_);
    flush_block(true);
    align_to_byte();
    for (int shift = 24; shift >= 0; shift -= 8)
        out_.push_back(static_cast<uint8_t>(adler_ >> shift));
    finished_ = true;
}

// Moves the position on, keeping where it is in its row.
void RowDeflater::advance(size_t count) {
    pos_ += count;
    pos_offset_ += count;
    if (pos_offset_ >= row_bytes_) pos_offset_ %= row_bytes_;
}

void RowDeflater::insert_cell(size_t at) {
    const auto stamp = static_cast<uint32_t>(base_ + at + 1);
    uint32_t& head = head8_[hash8(&buf_[at])];
    prev8_[(stamp >> 2) & (kWindow / 4 - 1)] = head;
    head = stamp;
}

// Cell starts are the bytes after the filter byte, every 4 bytes of a row; `offset` is
// where `from` is in its row.
void RowDeflater::insert_cells(size_t from, size_t to, size_t offset) {
    to = std::min(to, end_ >= 8 ? end_ - 7 : 0);
    size_t at = from;
    if (offset == 0) {
        at += 1;
        offset = 1;
    } else if ((offset - 1) % 4) { // the next cell start
        at += 4 - (offset - 1) % 4;
        offset += 4 - (offset - 1) % 4;
    }
    while (at < to) {
        if (offset >= row_bytes_) { // past the row's end: the next row's first cell
            at = at + row_bytes_ + 1 - offset;
            offset = 1;
            continue;
        }
        insert_cell(at);
        at += 4;
        offset += 4;
    }
}

void RowDeflater::insert_bytes(size_t from, size_t to) {
    to = std::min(to, end_ >= 3 ? end_ - 2 : 0);
    for (size_t at = from; at < to; ++at) {
        const auto stamp = static_cast<uint32_t>(base_ + at + 1);
        uint32_t& head = head3_[hash3(&buf_[at])];
        prev3_[stamp & (kWindow - 1)] = head;
        head = stamp;
    }
}

// The best match at `at` (`offset` into its row) among the places these pictures
// repeat; every one is checked against the bytes, so a wrong guess costs only time.
RowDeflater::Match RowDeflater::find_match(size_t at, size_t offset) const {
    Match best;
    const size_t max_len = std::min(kMaxMatch, end_ - at);
    if (max_len < kMinMatch) return best;
    const size_t history = std::min(kWindow, at);
    const uint8_t* here = &buf_[at];
    long best_gain = -(1L << 30); // the best match's bytes in bits, less its distance's
    // Every place is measured in full (its first 8 bytes in one step) and the best kept
    // without branches: which place wins is not predictable, and a mispredicted branch
    // cost more than the bytes compared.
    auto consider = [&](size_t dist) __attribute__((always_inline)) {
        if (dist - 1 >= history) return; // 0 or out of the window
        const uint8_t* there = here - dist;
        uint64_t x, y;
        std::memcpy(&x, here, 8);
        std::memcpy(&y, there, 8);
        const uint64_t diff = x ^ y;
        // The equal bytes before the first that differs, 8 when none does.
        size_t len = static_cast<size_t>(
            (__builtin_ctzll(diff | uint64_t{1} << 63) + static_cast<int>(diff == 0)) >> 3);
        if (len == 8 && max_len > 8) len += common_length(here + 8, there + 8, max_len - 8);
        len = std::min(len, max_len);
        // Longest wins, unless a shorter match saves more bits of distance than the
        // bytes it leaves would cost.
        const long gain = static_cast<long>(len) * kBitsPerByte - distance_bits(dist);
        const bool better =
            (len > 0) & ((gain > best_gain) | ((len == best.length) & (dist < best.dist)));
        best.length = better ? len : best.length;
        best.dist = better ? dist : best.dist;
        best_gain = better ? gain : best_gain;
    };
    // The last distance, then whole rows and a text row above, then runs.
    consider(last_dist_);
    for (size_t d : hint_)
        consider(d);
    consider(1);

    // Earlier cells with the same bytes as the next cell start, tried from here.
    const uint64_t g = base_ + at;
    size_t ahead = offset == 0 ? 1 : (4 - (offset - 1) % 4) % 4;
    if (offset + ahead >= row_bytes_) ahead = row_bytes_ - offset + 1;
    if (best.length < max_len && at + ahead + 8 <= end_) {
        const auto cell_stamp = static_cast<uint32_t>(g + ahead + 1);
        uint32_t stamp = head8_[hash8(here + ahead)];
        for (int step = 0;
             step < kCellChain && stamp != kNoEntry && best.length < std::min(max_len, kNiceCells);
             ++step) {
            const uint32_t dist = cell_stamp - stamp;
            if (dist > history) break;
            consider(dist);
            stamp = prev8_[(stamp >> 2) & (kWindow / 4 - 1)];
        }
    }
    // Short matches at any byte, where cells found nothing long.
    if (best.length < kNiceBytes && at + 3 <= end_) {
        const auto my_stamp = static_cast<uint32_t>(g + 1);
        uint32_t stamp = head3_[hash3(here)];
        for (int step = 0; step < kByteChain && stamp != kNoEntry && best.length < max_len;
             ++step) {
            const uint32_t dist = my_stamp - stamp;
            if (dist > history || dist == 0) break;
            consider(dist);
            stamp = prev3_[stamp & (kWindow - 1)];
        }
    }
    if (best.length == 3 && best.dist > kFarForThree) best.length = 0;
    if (best.length < kMinMatch) best.length = 0;
    return best;
}

void RowDeflater::compress_until(size_t limit) {
    while (pos_ < limit) {
        // Greedy: a step of lazy matching (a longer match a byte later) took a fifth of
        // the time to save 0.6 % of the bytes, less than measuring every place in full.
        const Match m = find_match(pos_, pos_offset_);
        if (m.length == 0) {
            literal(buf_[pos_]);
            insert_bytes(pos_, pos_ + 1);
            if (pos_offset_ % 4 == 1 && pos_ + 8 <= end_) insert_cell(pos_); // a cell start
            advance(1);
            continue;
        }
        match(m.length, m.dist);
        if (m.length < kShortMatch)
            insert_bytes(pos_, pos_ + m.length);
        else
            insert_bytes(pos_ + m.length - kMatchTail, pos_ + m.length);
        if (m.length <= kLongMatch) {
            insert_cells(pos_, pos_ + m.length, pos_offset_);
        } else {
            insert_cells(pos_, pos_ + kLongMatchHead, pos_offset_);
            const size_t tail = m.length - kLongMatchTail;
            insert_cells(pos_ + tail, pos_ + m.length, (pos_offset_ + tail) % row_bytes_);
        }
        advance(m.length);
    }
}

void RowDeflater::literal(uint8_t byte) {
    symbols_.push_back({byte, 0});
    ++freq_.lit[byte];
    if (symbols_.size() == kBlockSymbols) flush_block(false);
}

void RowDeflater::match(size_t length, size_t dist) {
    last_dist_ = dist;
    symbols_.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(dist)});
    ++freq_.lit[257 + kCodes.length_code[length]];
    ++freq_.dist[kCodes.dist_index(dist)];
    if (symbols_.size() == kBlockSymbols) flush_block(false);
}

// The Huffman codes of one block and how its header stores them.
struct RowDeflater::BlockCode {
    uint8_t lit_len[286], dist_len[30];
    uint16_t lit_code[286] = {}, dist_code[30] = {};
    int hlit = 286, hdist = 30, hclen = 19;
    struct Run {
        uint8_t symbol, extra;
    };
    Run runs[286 + 30];
    int nruns = 0;
    uint8_t cl_len[19];
    uint16_t cl_code[19] = {};
    uint64_t bits = 0; // the whole block, header and symbols

    BlockCode(const uint32_t* lit_freq, const uint32_t* dist_freq) {
        code_lengths(lit_freq, 286, 15, lit_len);
        code_lengths(dist_freq, 30, 15, dist_len);
        make_codes(lit_len, 286, lit_code);
        make_codes(dist_len, 30, dist_code);
        while (hlit > 257 && !lit_len[hlit - 1])
            --hlit;
        while (hdist > 1 && !dist_len[hdist - 1])
            --hdist;
        // Both length lists as one run-length coded sequence: 16 repeats the previous
        // length 3-6 times, 17 and 18 are runs of zeros of 3-10 and 11-138.
        uint8_t all[286 + 30];
        std::memcpy(all, lit_len, static_cast<size_t>(hlit));
        std::memcpy(all + hlit, dist_len, static_cast<size_t>(hdist));
        const int total = hlit + hdist;
        for (int i = 0; i < total;) {
            const uint8_t len = all[i];
            int run = 1;
            while (i + run < total && all[i + run] == len)
                ++run;
            i += run;
            if (len == 0) {
                while (run >= 11) {
                    const int n = std::min(run, 138);
                    runs[nruns++] = {18, static_cast<uint8_t>(n - 11)};
                    run -= n;
                }
                if (run >= 3) {
                    runs[nruns++] = {17, static_cast<uint8_t>(run - 3)};
                    run = 0;
                }
            } else {
                runs[nruns++] = {len, 0};
                --run;
                while (run >= 3) {
                    const int n = std::min(run, 6);
                    runs[nruns++] = {16, static_cast<uint8_t>(n - 3)};
                    run -= n;
                }
            }
            while (run-- > 0)
                runs[nruns++] = {len, 0};
        }
        uint32_t cl_freq[19] = {};
        for (int r = 0; r < nruns; ++r)
            ++cl_freq[runs[r].symbol];
        code_lengths(cl_freq, 19, 7, cl_len);
        make_codes(cl_len, 19, cl_code);
        while (hclen > 4 && !cl_len[kCodeLengthOrder[hclen - 1]])
            --hclen;

        bits = 3 + 5 + 5 + 4 + 3 * static_cast<uint64_t>(hclen);
        for (int r = 0; r < nruns; ++r) {
            const uint8_t sym = runs[r].symbol;
            bits += cl_len[sym] + (sym == 16 ? 2 : sym == 17 ? 3 : sym == 18 ? 7 : 0);
        }
        for (int i = 0; i < 286; ++i)
            bits += static_cast<uint64_t>(lit_freq[i]) *
                    (lit_len[i] + (i > 256 ? kLengthExtra[i - 257] : 0));
        for (int i = 0; i < 30; ++i)
            bits += static_cast<uint64_t>(dist_freq[i]) * (dist_len[i] + kDistExtra[i]);
    }
};

// Symbol frequencies of symbols_[begin, end), the end of block included.
void RowDeflater::count(size_t begin, size_t end, Frequencies& freq) const {
    freq = Frequencies{};
    for (size_t i = begin; i < end; ++i) {
        const Symbol& s = symbols_[i];
        if (s.dist == 0) {
            ++freq.lit[s.litlen];
        } else {
            ++freq.lit[257 + kCodes.length_code[s.litlen]];
            ++freq.dist[kCodes.dist_index(s.dist)];
        }
    }
    freq.lit[256] = 1;
}

// Writes symbols_[begin, end), of frequencies `freq`, as one block, or as two halves
// (each maybe halved again) where their own code tables make them smaller: pictures
// change from part to part.
void RowDeflater::write_blocks(size_t begin, size_t end, bool last, int splits,
                               const Frequencies& freq, const BlockCode& whole) {
    const size_t mid = begin + (end - begin) / 2;
    if (splits > 0 && end - begin >= 2 * kMinSplit) {
        Frequencies first, second;
        count(begin, mid, first);
        for (int i = 0; i < 286; ++i)
            second.lit[i] = freq.lit[i] - first.lit[i];
        for (int i = 0; i < 30; ++i)
            second.dist[i] = freq.dist[i] - first.dist[i];
        second.lit[256] = 1;
        const BlockCode first_code(first.lit, first.dist), second_code(second.lit, second.dist);
        if (first_code.bits + second_code.bits < whole.bits) {
            write_blocks(begin, mid, false, splits - 1, first, first_code);
            write_blocks(mid, end, last, splits - 1, second, second_code);
            return;
        }
    }
    write_block(whole, begin, end, last);
}

void RowDeflater::flush_block(bool last) {
    freq_.lit[256] = 1;
    const BlockCode whole(freq_.lit, freq_.dist);
    write_blocks(0, symbols_.size(), last, kBlockSplits, freq_, whole);
    symbols_.clear();
    freq_ = Frequencies{};
}

void RowDeflater::write_block(const BlockCode& c, size_t begin, size_t end, bool last) {
    put_bits(last ? 1 : 0, 1);
    put_bits(2, 2); // dynamic Huffman codes
    put_bits(static_cast<uint32_t>(c.hlit - 257), 5);
    put_bits(static_cast<uint32_t>(c.hdist - 1), 5);
    put_bits(static_cast<uint32_t>(c.hclen - 4), 4);
    for (int i = 0; i < c.hclen; ++i)
        put_bits(c.cl_len[kCodeLengthOrder[i]], 3);
    for (int r = 0; r < c.nruns; ++r) {
        const BlockCode::Run& run = c.runs[r];
        put_bits(c.cl_code[run.symbol], c.cl_len[run.symbol]);
        if (run.symbol == 16) put_bits(run.extra, 2);
        if (run.symbol == 17) put_bits(run.extra, 3);
        if (run.symbol == 18) put_bits(run.extra, 7);
    }
    // The symbols through a local 64-bit buffer straight into out_, sized for the whole
    // block: a symbol is at most 48 bits, so one store after each keeps under 64.
    while (bit_count_ >= 8) {
        out_.push_back(static_cast<uint8_t>(bit_buf_));
        bit_buf_ >>= 8;
        bit_count_ -= 8;
    }
    const size_t at = out_.size();
    out_.resize(at + c.bits / 8 + 16);
    uint8_t* p = out_.data() + at;
    uint64_t bits = bit_buf_;
    int n = bit_count_;
    for (size_t i = begin; i < end; ++i) {
        const Symbol& s = symbols_[i];
        if (s.dist == 0) {
            bits |= static_cast<uint64_t>(c.lit_code[s.litlen]) << n;
            n += c.lit_len[s.litlen];
        } else {
            const int lc = kCodes.length_code[s.litlen];
            bits |= static_cast<uint64_t>(c.lit_code[257 + lc]) << n;
            n += c.lit_len[257 + lc];
            bits |= static_cast<uint64_t>(s.litlen - kLengthBase[lc]) << n;
            n += kLengthExtra[lc];
            const int dc = kCodes.dist_index(s.dist);
            bits |= static_cast<uint64_t>(c.dist_code[dc]) << n;
            n += c.dist_len[dc];
            bits |= static_cast<uint64_t>(s.dist - kDistBase[dc]) << n;
            n += kDistExtra[dc];
        }
        std::memcpy(p, &bits, 8);
        p += n >> 3;
        bits >>= n & ~7;
        n &= 7;
    }
    out_.resize(static_cast<size_t>(p - out_.data()));
    bit_buf_ = bits;
    bit_count_ = n;
    put_bits(c.lit_code[256], c.lit_len[256]);
}

void RowDeflater::put_bits(uint32_t bits, int count) {
    bit_buf_ |= static_cast<uint64_t>(bits) << bit_count_;
    bit_count_ += count;
    if (bit_count_ >= 32) {
        const auto word = static_cast<uint32_t>(bit_buf_);
        const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                  static_cast<uint8_t>(word >> 16),
                                  static_cast<uint8_t>(word >> 24)};
        out_.insert(out_.end(), bytes, bytes + 4);
        bit_buf_ >>= 32;
        bit_count_ -= 32;
    }
}

void RowDeflater::align_to_byte() {
    while (bit_count_ > 0) {
        out_.push_back(static_cast<uint8_t>(bit_buf_));
        bit_buf_ >>= 8;
        bit_count_ -= 8;
    }
    bit_buf_ = 0;
    bit_count_ = 0;
}

} // namespace render
