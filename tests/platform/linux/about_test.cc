#include "platform/linux/about.h"

#include <gtest/gtest.h>

namespace {

TEST(cpuinfo_model, the_first_processors_by_the_line_that_names_it) {
  struct row {
    const char* text;
    const char* want;
  };
  const row rows[] = {
      {"processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 25\nmodel\t\t: 1\n"
       "model name\t: AMD EPYC 7763 64-Core Processor\nstepping\t: 1\n\nprocessor\t: 1\n"
       "model name\t: another\n",
       "AMD EPYC 7763 64-Core Processor"},
      // Where there is no model name: an old ARM's, a MIPS's, a POWER's.
      {"Processor\t: ARMv7 Processor rev 4 (v7l)\nBogoMIPS\t: 38.40\n", "ARMv7 Processor rev 4 (v7l)"},
      {"system type\t\t: MT7621\ncpu model\t\t: MIPS 1004Kc V2.15\n", "MIPS 1004Kc V2.15"},
      {"processor\t: 0\ncpu\t\t: POWER9 (architected), altivec supported\nclock\t\t: 2750.000000MHz\n",
       "POWER9 (architected), altivec supported"},
      // "model name" wins wherever it stands; an empty one is none.
      {"cpu\t: x\nmodel name\t: y\n", "y"},
      {"model name\t:\ncpu\t: z\n", "z"},
      // No line that names it (arm64 gives only numbers), or no text.
      {"processor\t: 0\nCPU implementer\t: 0x41\nCPU part\t: 0xd0c\n", ""},
      {"", ""},
  };
  for (const row& r : rows) EXPECT_EQ(plat::cpuinfo_model(r.text), r.want) << r.text;
}

}  // namespace
