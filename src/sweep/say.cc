/*
 * voiced() joins the raw text, and put() escapes it as it is written; say() chains the two.
 */
#include "sweep/say.h"

#include "common/text.h"
#include "sweep/hosts.h"

namespace sweep {

void put(std::FILE* to, const std::string& text) { std::fputs(rav::escaped(text).c_str(), to); }

std::string voiced(const std::string& what) { return program() + std::string(": ") + what; }

void say(const std::string& what) { put(stderr, voiced(what) + "\n"); }

}  // namespace sweep
