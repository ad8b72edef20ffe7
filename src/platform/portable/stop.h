// The file a stopped copy removes on its way out (see remove_on_stop() in
// self.h): kept where the platform's stop handlers, which may do next to
// nothing, read it. Internal to the platform layer.
#pragma once

namespace plat {

// The path, or "" for none.
extern char stop_path[4096];

}  // namespace plat
