#include "platform/board.h"

// A copy's parent_start() tells the first copy's creation as finely as a
// board would: nothing is shared.
namespace plat {

start_board::~start_board() = default;
std::string start_board::tell(const std::string&, std::int64_t) { return ""; }
std::int64_t start_board::earliest() const { return 0; }
void start_board::unname() {}

}  // namespace plat
