#include "standin.h"

namespace standin {

bool signals_default() { return true; }

void stall_driver(int) {}

}  // namespace standin
