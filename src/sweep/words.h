// The workload in words, as the charts' titles and keys name it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sweep {

// The workload in words, for a title: "70% reads, 100% random, 4 KiB
// blocks, blocks 0-65535, 20000 ops per copy, on /dev/loop3" (the ops left
// out where the iters are ""), with ", seed 7" after the blocks where
// `seed`; the bare values where they are no workload the sweep could have
// run.
std::string words(const std::vector<std::string>& fields, const std::string& devices, bool seed = false);

// A matrix's workload in words, its block size left to each cell: "70%
// reads, 100% random, the first 256 MiB, 20000 ops per copy, on
// /dev/loop3", the region in bytes as its runs all cover it.
std::string matrix_words(const std::vector<std::string>& fields, const std::string& devices);

// `fields` with the iters left out, "" in their place: of a title over
// runs of several iters.
std::vector<std::string> without_iters(std::vector<std::string> fields);

// A read mix and random share in words: "70% reads, 100% random".
std::string mix_text(int read_pct, int rand_pct);

// A block's size in words: "4 KiB", "1 MiB", "512 bytes".
std::string size_text(std::uint64_t b);

}  // namespace sweep
