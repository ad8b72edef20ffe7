/*
 * Lays a matrix's tallies out as text. Both layouts of grid_tables walk the lists they are given,
 * not the tallies, and look each cell up by its coordinates, so a cell without a tally keeps its
 * place and shows "-". The narrow layout, cell_head and cell_row share one set of columns, which
 * keeps their lines aligned. grid_saturation does the same lookup but gathers a workload's counts
 * into rows for saturation_line.
 */
#include "sweep/grid.h"

#include <algorithm>

#include "sweep/cell.h"
#include "sweep/saturation.h"
#include "sweep/spell.h"
#include "sweep/table.h"
#include "sweep/words.h"

namespace sweep {

namespace {

// The tables' columns: the copies, then for each block size its ops/s
// and MiB/s side by side, a gap before each size.
constexpr std::size_t copies_w = 6, ops_w = 11, mibs_w = 9, gap = 2, cell_w = ops_w + 1 + mibs_w;

// A cell line's columns: header and width.
struct col {
  const char* head;
  std::size_t w;
};
// Matched by position with the values figures() puts together: a new column needs its value at the
// same place there.
constexpr col cell_cols[] = {{"reads", 5}, {"random", 6}, {"block", 10}, {"copies", 6},
                             {"runs", 5},  {"ops/s", 11}, {"MiB/s", 10}, {"p99 ms", 9}};

// A row may hold fewer values than there are columns and then ends early, but never more, as each
// value's index picks its width.
std::string line(const std::vector<std::string>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + pad(v[i], cell_cols[i].w);
  return s + "\n";
}

std::string mibs(const count_row& c) { return num(c.kib / 1024, 1); }
std::string p99(const count_row& c) { return ms3(static_cast<double>(c.lat.p99)); }

// The tally of cell `at`; none where it was not run.
const count_row* find(const std::vector<tallied>& cells, const cell& at) {
  // The pointer goes into the caller's vector and holds only while that is unchanged.
  const auto it = std::find_if(cells.begin(), cells.end(), [&](const tallied& t) { return t.at == at; });
  return it == cells.end() ? nullptr : &it->c;
}

// A cell in its line: "-" for its figures where it was not run.
std::string figures(const cell& at, const count_row* c) {
  std::vector<std::string> v = {std::to_string(at.read_pct) + "%", std::to_string(at.rand_pct) + "%",
                                size_text(at.blksz), std::to_string(at.copies)};
  // Without a good run the line stops after six of its eight values, as there is no MiB/s or p99
  // to give.
  if (!c)
    v.insert(v.end(), {"-", "-"});
  else if (c->good == 0)
    v.insert(v.end(), {std::to_string(c->good) + "/" + std::to_string(c->runs), "failed"});
  else
    v.insert(v.end(), {std::to_string(c->good) + "/" + std::to_string(c->runs), num(c->ops, 1), mibs(*c), p99(*c)});
  return line(v);
}

// A line of a table without the blanks that end it; none if it is blank.
std::string trimmed(std::string s) {
  // npos means empty or all blanks: the p99 line under a row without a good cell vanishes instead
  // of leaving a gap.
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.erase(end + 1) + "\n";
}

// The table of one read mix and random share.
std::string table(int r, int d, const std::vector<std::uint32_t>& sizes, const std::vector<int>& copies,
                  const std::vector<tallied>& cells) {
  const std::string lead(copies_w, ' '), sep(gap, ' ');
  std::string s = mix_text(r, d) + "\n";
  std::string sized = pad("copies", copies_w), heads = lead;
  for (const std::uint32_t bs : sizes) {
    sized += sep + pad(size_text(bs), cell_w);
    heads += sep + pad("ops/s", ops_w) + " " + pad("MiB/s", mibs_w);
  }
  s += sized + "\n" + heads + "\n";
  std::string partly;
  for (const int n : copies) {
    std::string row = pad(std::to_string(n), copies_w), under = lead;
    for (const std::uint32_t bs : sizes) {
      const count_row* c = find(cells, cell{r, d, bs, n});
      const bool good = c && c->good > 0;
      // A cell that ran but had no good run says "failed" once and leaves its MiB/s blank; one not
      // run has "-" in both.
      row += sep + pad(!c ? "-" : good ? num(c->ops, 1) : "failed", ops_w) + " " +
             pad(good ? mibs(*c) : !c ? "-" : "", mibs_w);
      under += sep + pad(good ? "p99 " + p99(*c) + " ms" : "", cell_w);
      if (good && c->good < c->runs)
        partly += (partly.empty() ? "" : ", ") + std::to_string(n) + (n == 1 ? " copy" : " copies") + " at " +
                  size_text(bs) + " (" + std::to_string(c->good) + " of " + std::to_string(c->runs) + " good)";
    }
    s += trimmed(row) + trimmed(under);
  }
  if (!partly.empty()) s += "cells where some runs failed, their figures of the good runs alone: " + partly + "\n";
  return s;
}

}  // namespace

std::string grid_tables(const std::vector<int>& reads, const std::vector<int>& rands,
                        const std::vector<std::uint32_t>& sizes, const std::vector<int>& copies,
                        const std::vector<tallied>& cells, int width) {
  // Each size takes 23 columns (a gap of 2, then 11 + 1 + 9) after the 6 of the copies: three
  // sizes need 75 and fit in 80, four need 98 and do not.
  const std::size_t wide = copies_w + sizes.size() * (gap + cell_w);
  std::string s;
  if (width > 0 && wide > static_cast<std::size_t>(width)) {
    // Too wide for the terminal: a line a cell, in the order of the lists.
    s = cell_head();
    for (const int r : reads)
      for (const int d : rands)
        for (const std::uint32_t bs : sizes)
          for (const int n : copies) {
            const cell at{r, d, bs, n};
            s += figures(at, find(cells, at));
          }
    return s;
  }
  for (const int r : reads)
    for (const int d : rands) s += (s.empty() ? "" : "\n") + table(r, d, sizes, copies, cells);
  return s;
}

std::string cell_head() {
  std::vector<std::string> h;
  for (const col& c : cell_cols) h.emplace_back(c.head);
  return line(h);
}

std::string cell_row(const tallied& t) { return figures(t.at, &t.c) + failed_lines(t.c, cell_cols[0].w + 1); }

std::string grid_saturation(const std::vector<int>& reads, const std::vector<int>& rands,
                            const std::vector<std::uint32_t>& sizes, const std::vector<int>& copies,
                            const std::vector<tallied>& cells) {
  // One workload in all; an empty list makes the product 0, and the loops then give an empty text.
  const bool plain = reads.size() * rands.size() * sizes.size() == 1;
  std::string s;
  for (const int r : reads)
    for (const int d : rands)
      for (const std::uint32_t bs : sizes) {
        // Holds only the counts that have a tally, so it can be shorter than `copies`, or empty.
        std::vector<count_row> rows;
        for (const int n : copies)
          if (const count_row* c = find(cells, cell{r, d, bs, n})) {
            rows.push_back(*c);
            // The cell's own count is written over the tally's, so the row carries the count it
            // was looked up by.
            rows.back().copies = n;
          }
        // Returned without a name in front, even for a single copy count, which the next line
        // would leave out.
        if (plain) return saturation_line(rows);
        if (copies.size() > 1) s += cell_words(cell{r, d, bs, 0}) + ": " + saturation_line(rows);
      }
  return s;
}

}  // namespace sweep
