// Where a sweep's runs were made: the hosts by name, told apart where
// ranks share one; and what its JSON lines say of a run beside its
// figures, the workload by name and each host's system and devices, so
// that a result read months later still says what it came from.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/about.h"

namespace sweep {

// The workload and devices of `args` (as the driver got them) as named
// fields: {"read_pct":70,...,"iters":10,"devices":[...]}; a field whose
// argument is not a plain number is null.
std::string workload_json(const std::vector<std::string>& args);

// One host's system and its devices, by path, as an object without the
// host's name: {"system":...,"cpu":{...},"devices":[...]}; what is not
// known is null.
std::string about_json(const plat::system_about& s,
                       const std::vector<std::pair<std::string, plat::device_about>>& devs);
// The same of this host, of devices `devs`.
std::string about_here(const std::vector<std::string>& devs);

// The hosts' names in host order (an MPI job's ranks), each that more
// than one rank shares told apart by its rank: "node1:0", "node1:1".
std::vector<std::string> told_apart(const std::vector<std::string>& names);

// The hosts' objects, gathered on the lead host, as one array with each
// host's name (`names`, in the same order) first in its object; null in
// place of one that is not one object on one line.
std::string hosts_json(const std::vector<std::string>& names, const std::vector<std::string>& each);

}  // namespace sweep
