#pragma once
// How the link's state follows the code of each operation.

namespace camlink {

// The state that `code` leads to from `state`: 0 ready; 1, 2, 3, 5, 6, 13
// and 19 keep the state; 20 camera off; every other code error. Only the
// states ready and error take it, and busy unless the code is 12 (no answer).
int link_next_state(int state, int code);

}  // namespace camlink
