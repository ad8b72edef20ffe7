// The board's name, where the stop handlers of self.cc can remove it: ""
// for none. Internal to the Linux platform files.
#pragma once

namespace plat {

extern char board_path[256];

}  // namespace plat
