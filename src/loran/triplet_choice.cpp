// The triplet choice: the chain window, then the pair window of the chosen chain.
#include "loran/dialogs.h"

namespace qf {

const std::array<ChainChoice, 15> kChainChoices = {{
    {"4990 - Central Pacific     ", true, 1, {"X and Y"}},
    {"5930 - Canadian East Coast ", false, 3, {"X and Y", "X and Z", "Y and Z"}},
    {"5970 - Old Southest        ", false, 3, {"W and X", "W and Z", "X and Z"}},
    {"5990 - Canadian West Coast ", false, 3, {"Y and X", "X and Z", "Z and Y"}},
    {"7930 - Labrador Sea        ", true, 1, {"W and X"}},
    {"7960 - Gulf of Alaska      ", true, 1, {"X and Y"}},
    {"7970 - Norwegian Sea       ",
     false,
     6,
     {"W and X", "W and Y", "W and Z", "X and Y", "X and Z", "Z and Y"}},
    {"7980 - Southeast USA       ",
     false,
     6,
     {"W and Y", "W and X", "W and Z", "Y and X", "X and Z", "Y and Z"}},
    {"7990 - Mediterranian Sea   ", false, 3, {"Y and X", "X and Z", "Y and Z"}},
    {"8970 - Great Lakes         ", false, 3, {"W and X", "W and Y", "X and Y"}},
    {"9940 - US West Coast       ", false, 3, {"W and X", "W and Y", "X and Y"}},
    {"9960 - Northeast US        ",
     false,
     6,
     {"W and Y", "X and W", "W and Z", "Y and X", "Z and X", "Y and Z"}},
    {"9970 - Northwest Pacific   ",
     false,
     6,
     {"W and Y", "X and W", "X and Y", "Z and W", "X and Z", "Y and Z"}},
    {"9980 - Iclandic Sea        ", true, 1, {"W and X"}},
    {"9990 - North Pacific       ", false, 3, {"Y and X", "X and Z", "Y and Z"}},
}};

}  // namespace qf
