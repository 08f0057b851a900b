/*
 * Draws a text map of the flash. Pieces sorts the partitions by start and adds gap pieces, and
 * ShareColumns divides the 72-column bar among them. FlashMap then writes a heading, the bar, a
 * row of marks under it, a row of start and end addresses, a key for shortened names and a legend
 * of the marks drawn.
 */
#include <algorithm>
#include <cstdio>

#include "updater/flash_report.h"

namespace vemo::updater {
namespace {

// Columns of the bar between its outer edges.
constexpr int kWidth = 72;

// A stretch of the bar: a partition (index into the partitions) or a gap (-1).
struct Piece {
  // -1 marks a gap; otherwise an index into the caller's partitions.
  int partition;
  uint64_t start;
  uint64_t end;
  int columns = 0;  // its separator '|' and at least one more
};

// Splits the flash into pieces in flash order; an overlapped part is drawn once.
std::vector<Piece> Pieces(const std::vector<MapPartition>& partitions, uint64_t span) {
  // The sort is stable, so partitions with equal starts keep their input order.
  std::vector<int> order(partitions.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<int>(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return partitions[static_cast<size_t>(a)].start < partitions[static_cast<size_t>(b)].start;
  });
  std::vector<Piece> pieces;
  uint64_t at = 0;
  for (int index : order) {
    const MapPartition& p = partitions[static_cast<size_t>(index)];
    // Any space between the end of the previous piece and this partition's start becomes a gap
    // piece.
    if (p.start > at) {
      pieces.push_back({-1, at, p.start});
    }
    // An overlap is clipped to start where the previous piece ended, and the end never falls
    // before the start. With A at 0..100 and B at 50..80, B becomes the empty piece 100..100.
    const uint64_t start = std::max(at, p.start);
    const uint64_t end = std::max(start, p.start + p.size);
    pieces.push_back({index, start, end});
    at = end;
  }
  // A trailing gap fills the bar out to the end of the flash.
  if (at < span) {
    pieces.push_back({-1, at, span});
  }
  return pieces;
}

// Shares the bar's columns out in proportion to the pieces' lengths, two at least.
void ShareColumns(std::vector<Piece>* pieces, uint64_t span) {
  int used = 0;
  for (Piece& piece : *pieces) {
    const uint64_t length = piece.end - piece.start;
    // Rounded share, at least two columns: with span 1000 a 250-byte piece gets (18000 + 500) /
    // 1000 = 18.
    piece.columns = std::max<int>(2, static_cast<int>((length * kWidth + span / 2) / span));
    used += piece.columns;
  }
  // The first widest piece gains or loses one column at a time until the total is exactly 72.
  // Shrinking stops once every piece is down to two.
  while (used != kWidth) {
    auto widest =
        std::max_element(pieces->begin(), pieces->end(),
                         [](const Piece& a, const Piece& b) { return a.columns < b.columns; });
    if (used > kWidth && widest->columns <= 2) {
      break;  // more pieces than the bar can show at two columns each
    }
    widest->columns += used > kWidth ? -1 : 1;
    used += used > kWidth ? -1 : 1;
  }
}

// The key of partition `index` when its name does not fit: 0-9, then a-z.
char KeyOf(int index) {
  // Indexes past 35 wrap, so partitions 10 and 36 both get 'a'.
  return static_cast<char>(index < 10 ? '0' + index : 'a' + (index - 10) % 26);
}

}  // namespace

std::string FlashMap(const std::vector<MapPartition>& partitions, const std::vector<MapMark>& marks,
                     uint64_t span, uint64_t block) {
  // A zero span would divide by zero below, so it draws nothing.
  if (span == 0) {
    return "";
  }
  std::vector<Piece> pieces = Pieces(partitions, span);
  ShareColumns(&pieces, span);

  std::string bar;
  std::string under;
  std::string key;
  for (const Piece& piece : pieces) {
    // One of the piece's columns is its '|' separator; the rest hold the label and fill.
    const int fill = piece.columns - 1;
    std::string label;
    if (piece.partition >= 0) {
      const std::string& name = partitions[static_cast<size_t>(piece.partition)].name;
      // A name longer than the fill is replaced by its key character and listed in the key as
      // "<char> <name>".
      label = static_cast<int>(name.size()) <= fill ? name : std::string(1, KeyOf(piece.partition));
      if (label != name) {
        key += std::string(key.empty() ? "" : ", ") + label + " " + name;
      }
    }
    // Gaps are padded with '.' and partitions with spaces. The label never exceeds the fill, since
    // every piece has at least one fill column.
    bar += '|' + label +
           std::string(static_cast<size_t>(fill) - label.size(), piece.partition >= 0 ? ' ' : '.');
    // The mark row puts a space under each separator to keep its columns aligned with the bar.
    under += ' ';
    const uint64_t length = piece.end - piece.start;
    for (int column = 0; column < fill; ++column) {
      // Column c covers bytes [from, to): a 100-byte piece with fill 4 gives column 1 the bytes
      // 25..50.
      const uint64_t from = piece.start + length * static_cast<uint64_t>(column) / fill;
      const uint64_t to = piece.start + length * static_cast<uint64_t>(column + 1) / fill;
      char mark = ' ';
      for (const MapMark& m : marks) {
        // std::max(to, from + 1) makes a column of zero bytes still test one byte. The first mark
        // that overlaps the column is drawn.
        if (m.start < std::max(to, from + 1) && from < m.start + m.size) {
          mark = m.mark;
          break;
        }
      }
      under += mark;
    }
  }
  bar += '|';

  char heading[160];
  // With a block size of 0, the erase-block count is shown as 0 rather than dividing by zero.
  std::snprintf(heading, sizeof heading,
                "Flash map (%s bytes, %llu erase blocks of %s; partitions to scale):\n",
                HexWord(span).c_str(),
                block != 0 ? static_cast<unsigned long long>(span / block) : 0ULL,
                HexWord(block).c_str());
  std::string text = heading + bar + "\n";
  // The mark row appears only when some mark was drawn, and its trailing spaces are cut.
  if (under.find_first_not_of(' ') != std::string::npos) {
    text += under.substr(0, under.find_last_not_of(' ') + 1) + "\n";
  }
  const std::string first = HexWord(0);
  const std::string last = HexWord(span);
  // The start address sits at the left edge and the span address ends under the bar's closing '|'.
  text += first + std::string(bar.size() - first.size() - last.size(), ' ') + last + "\n";
  if (!key.empty()) {
    text += "key: " + key + "\n";
  }
  std::string legend;
  // Each mark character is listed once, with its first meaning, and only when it appears in the
  // mark row.
  for (size_t i = 0; i < marks.size(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < i; ++j) {
      seen = seen || marks[j].mark == marks[i].mark;
    }
    if (!seen && under.find(marks[i].mark) != std::string::npos) {
      legend += std::string(legend.empty() ? "" : ", ") + marks[i].mark + " " + marks[i].meaning;
    }
  }
  if (!legend.empty()) {
    text += "marks: " + legend + "\n";
  }
  return text;
}

}  // namespace vemo::updater
