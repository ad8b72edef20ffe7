// What about.h reads on Linux that can be told apart from the system:
// the processor's model in /proc/cpuinfo, and a device's facts in a sysfs
// tree. Internal to the Linux files of the platform layer.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/about.h"

namespace plat {

// What the sysfs tree at `sys` ("/sys"; a test's own) tells of the block
// device `no` into `d`: its name, its size where `sized`, and its queue's
// and model's, a partition's its whole disk's. Nothing where it has no
// folder there.
void about_sysfs(const std::string& sys, dev_t no, device_about& d, bool sized);

// The scheduler in use of a queue's "scheduler" file, the one in brackets
// ("none [mq-deadline] kyber"), or its one name where it offers no other;
// "" if it tells none.
std::string scheduler_in_use(std::string_view text);

// The first processor's model: its "model name" line, or on systems that
// have none the line that names it there ("Processor", "cpu model",
// "cpu"); "" if none does.
std::string cpuinfo_model(std::string_view text);

}  // namespace plat
