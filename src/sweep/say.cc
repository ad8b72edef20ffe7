#include "sweep/say.h"

#include "common/text.h"

namespace sweep {

void put(std::FILE* to, const std::string& text) { std::fputs(rav::escaped(text).c_str(), to); }

void say(const std::string& what) { put(stderr, "ravelor-sweep: " + what + "\n"); }

}  // namespace sweep
