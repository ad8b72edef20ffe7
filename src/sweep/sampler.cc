/*
 * Keeps a growing series of device counter readings, taken on a background thread until the run
 * ends. The constructor fills got_ and lost_ before it starts that thread, and stop() joins the
 * thread before it touches them again, so they need no lock of their own.
 */
#include "sweep/sampler.h"

#include <chrono>
#include <utility>

#include "platform/interrupt.h"
#include "platform/steady.h"

namespace sweep {

sampler::sampler(const std::vector<disk_use>& disks, std::int64_t at_ns, std::int64_t every_ns)
    : every_ns_(every_ns) {
  if (disks.empty()) return;
  got_.at_ns.push_back(at_ns);
  for (const disk_use& d : disks) got_.disks.push_back({d.name, d.first, {d.n}});
  // One flag per device: a single failed reading sets it for good, and stop() then drops that
  // device's whole series.
  lost_.assign(disks.size(), false);
  t_ = std::thread([this] { loop(); });
}

sampler::~sampler() { stop(); }

void sampler::read() {
  const std::int64_t at = plat::now_ns();
  got_.at_ns.push_back(at);
  for (std::size_t i = 0; i < got_.disks.size(); ++i) {
    plat::disk_counts c;
    if (!plat::disk_counts_of(got_.disks[i].name, c)) lost_[i] = true;
    got_.disks[i].n.push_back(c);
  }
}

void sampler::loop() {
  plat::leave_stop_to_others();
  // On a steady beat from the first reading: a late one does not move the
  // next.
  const auto first = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> l(m_);
  for (std::int64_t k = 1;; ++k) {
    if (cv_.wait_until(l, first + std::chrono::nanoseconds(k * every_ns_), [this] { return stop_; })) return;
    read();
  }
}

disk_readings sampler::stop() {
  if (!t_.joinable()) return std::move(got_);
  {
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
  }
  cv_.notify_one();
  t_.join();
  // Runs on the caller's thread, after the join, so nothing else is appending.
  read();
  disk_readings out;
  out.at_ns = std::move(got_.at_ns);
  for (std::size_t i = 0; i < got_.disks.size(); ++i)
    if (!lost_[i]) out.disks.push_back(std::move(got_.disks[i]));
  got_ = {};
  return out;
}

}  // namespace sweep
