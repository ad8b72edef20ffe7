#include "sweep/origin.h"

#include <cstdint>

#include "common/workload.h"
#include "record/json.h"

namespace sweep {

namespace {

using rec::json::quote;

std::string number_or_null(std::int64_t v, std::int64_t none) { return v == none ? "null" : std::to_string(v); }
std::string text_or_null(const std::string& s) { return s.empty() ? "null" : quote(s); }

// A field's text as a JSON number, as the worker reads it: the text is
// data, never spliced in, and what is no plain number is null. A field
// that may be signed (the seed) keeps its sign, as it was given.
std::string number_of(const rav::field& f, const std::string& text) {
  const bool neg = f.sign && text.size() > 1 && text[0] == '-';
  std::uint64_t v = 0;
  if (!rav::plain_number(text.c_str() + (neg ? 1 : 0), neg ? rav::fields_of::i32_max + 1 : UINT64_MAX, v))
    return "null";
  return (neg && v ? "-" : "") + std::to_string(v);
}

}  // namespace

std::string workload_json(const std::vector<std::string>& args) {
  std::string s = "{";
  for (int i = 0; i < rav::workload_fields; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    s += std::string(i ? ",\"" : "\"") + rav::fields[i].key + "\":" +
         (k < args.size() ? number_of(rav::fields[i], args[k]) : "null");
  }
  s += ",\"devices\":[";
  for (std::size_t k = rav::workload_fields; k < args.size(); ++k)
    s += (k > rav::workload_fields ? "," : "") + quote(args[k]);
  return s + "]}";
}

std::string about_json(const plat::system_about& s,
                       const std::vector<std::pair<std::string, plat::device_about>>& devs) {
  std::string j = "{\"system\":" + text_or_null(s.os) + ",\"cpu\":{\"model\":" + text_or_null(s.cpu) +
                  ",\"count\":" + number_or_null(s.cpus, 0) + "},\"devices\":[";
  for (std::size_t i = 0; i < devs.size(); ++i) {
    const auto& [path, d] = devs[i];
    using what = plat::device_about::what;
    const char* type = d.is == what::block ? "\"block\"" : d.is == what::file ? "\"file\"" : "null";
    const char* rot = d.rotates == 1 ? "true" : d.rotates == 0 ? "false" : "null";
    const char* cache = d.write_back == 1 ? "\"write back\"" : d.write_back == 0 ? "\"write through\"" : "null";
    j += std::string(i ? "," : "") + "{\"path\":" + quote(path) + ",\"type\":" + type +
         ",\"size\":" + number_or_null(d.size, -1) + ",\"device\":" + text_or_null(d.device) +
         ",\"logical_block_size\":" + number_or_null(d.logical, 0) +
         ",\"physical_block_size\":" + number_or_null(d.physical, 0) + ",\"rotational\":" + rot +
         ",\"model\":" + text_or_null(d.model) + ",\"scheduler\":" + text_or_null(d.scheduler) +
         ",\"nr_requests\":" + number_or_null(d.nr_requests, 0) + ",\"write_cache\":" + cache + "}";
  }
  return j + "]}";
}

std::string about_here(const std::vector<std::string>& devs) {
  std::vector<std::pair<std::string, plat::device_about>> about;
  for (const std::string& d : devs) about.emplace_back(d, plat::about_device(d));
  return about_json(plat::about_system(), about);
}

std::vector<std::string> told_apart(const std::vector<std::string>& names) {
  std::vector<std::string> out = names;
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t k = 0; k < names.size(); ++k)
      if (k != i && names[k] == names[i]) {
        out[i] = names[i] + ":" + std::to_string(i);
        break;
      }
  return out;
}

std::string hosts_json(const std::vector<std::string>& names, const std::vector<std::string>& each) {
  std::string s = "[";
  for (std::size_t i = 0; i < each.size(); ++i) {
    const std::string& t = each[i];
    rec::json::value v;
    std::string why;
    const bool one = t.find_first_of("\r\n") == std::string::npos && rec::json::parse(t, v, why) &&
                     v.t == rec::json::value::type::object && !v.members.empty() && t.front() == '{';
    const std::string name = i < names.size() ? names[i] : "";
    s += (i ? "," : "") + (one ? "{\"host\":" + quote(name) + "," + t.substr(1) : std::string("null"));
  }
  return s + "]";
}

}  // namespace sweep
