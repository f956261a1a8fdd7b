// The built-in LORAN-C chains: master position, then each secondary's letter, coding delay and
// position. Positions are PackedDms on WGS 72, west positive. A station that serves several
// chains has the same position in each row, except the Z rows of 8970 and 9970: they keep an
// older configuration of those chains, which TDs recorded then still rely on.
#include "loran/chain_table.h"

namespace qf {

// clang-format off
const ChainTable kChainTable = {{
    {"4990",  2, 16.44440,    169.30312,     {{
        {'X', 11000, 20.144916,   155.53097},
        {'Y', 29000, 28.234177,   178.17302}}}},
    {"5930",  3, 46.4827199,  67.5537713,    {{
        {'X', 11000, 41.151193,   69.583909},
        {'Y', 25000, 46.46322,    53.10282},
        {'Z', 38000, 52.22352,    55.42284}}}},
    {"5970",  3, 36.110579,   -129.2027279,  {{
        {'W', 11000, 42.4437104,  -143.4309245},
        {'X', 31000, 35.0223871,  -126.322674},
        {'Z', 42000, 26.3624975,  -128.0856445}}}},
    {"5990",  3, 51.575878,   122.220225,    {{
        {'X', 11000, 55.2620851,  131.1519648},
        {'Y', 27000, 47.034799,   119.443953},
        {'Z', 41000, 50.3629731,  127.2129043}}}},
    {"7930",  2, 52.22352,    55.42284,      {{
        {'W', 11000, 46.46322,    53.10282},
        {'X', 26000, 59.59173,    45.10275}}}},
    // Five characters: no four-character designator ever selects this row.
    {"*7930", 3, 24.170788,   -153.585323,   {{
        {'X', 11000, 42.4437104,  -143.4309245},
        {'Y', 30000, 26.3624975,  -128.0856445},
        {'Z', 49000, 9.3245789,   -138.095497}}}},
    {"7960",  2, 63.1942814,  142.48319,     {{
        {'X', 11000, 57.262021,   152.2211225},
        {'Y', 26000, 55.2620851,  131.1519648}}}},
    {"7970",  4, 62.175964,   7.0426538,     {{
        {'W', 26000, 54.4829872,  -8.1736312},
        {'X', 11000, 68.380615,   -14.2747},
        {'Y', 46000, 64.542658,   23.552175},
        {'Z', 60000, 70.545261,   8.435869}}}},
    {"7980",  4, 30.59387,    85.10093,      {{
        {'W', 11000, 30.43330,    90.49436},
        {'X', 23000, 26.31550,    97.50001},
        {'Y', 43000, 27.01584,    80.06534},
        {'Z', 59000, 34.03461,    77.54467}}}},
    {"7990",  3, 38.5220587,  -16.4306159,   {{
        {'X', 11000, 35.3120787,  -12.3130245},
        {'Y', 29000, 40.582095,   -27.520152},
        {'Z', 47000, 42.0336515,  -3.1215512}}}},
    {"8970",  4, 39.51075,    87.29121,      {{
        {'W', 11000, 30.59387,    85.10093},
        {'X', 28000, 42.42506,    76.49339},
        {'Y', 44000, 48.36498,    94.33185},
        {'Z', 72000, 38.56582,    74.52016}}}},
    {"9940",  3, 39.33066,    118.49564,     {{
        {'W', 11000, 47.0348,     119.44395},
        {'X', 27000, 38.4657,     122.29445},
        {'Y', 40000, 35.19182,    114.48174}}}},
    {"9960",  4, 42.42506,    76.49339,      {{
        {'W', 11000, 46.48272,    67.55377},
        {'X', 25000, 41.15119,    69.58391},
        {'Y', 39000, 34.03461,    77.54467},
        {'Z', 54000, 39.51075,    87.29121}}}},
    {"9970",  4, 24.48036,    -141.19303,    {{
        {'W', 11000, 24.17079,    -153.58532},
        {'X', 30000, 42.44371,    -143.43092},
        {'Y', 55000, 26.36250,    -128.08564},
        {'Z', 75000, 09.32458,    -138.095}}}},
    {"9980",  2, 64.54266,    23.55218,      {{
        {'W', 11000, 59.59173,    45.10275},
        {'X', 30000, 62.17596,    07.04265}}}},
    {"9990",  3, 57.09123,    170.15068,     {{
        {'X', 11000, 52.4944,     -173.1049},
        {'Y', 29000, 65.14403,    166.53126},
        {'Z', 43000, 57.26202,    152.22113}}}},
}};
// clang-format on

// The chain window's lines, in list order, and the pairs each chain offers.
// clang-format off
const std::array<ChainChoice, 15> kChainChoices = {{
    {"4990 - Central Pacific     ", true,  1, {"X and Y"}},
    {"5930 - Canadian East Coast ", false, 3, {"X and Y", "X and Z", "Y and Z"}},
    {"5970 - Old Southeast       ", false, 3, {"W and X", "W and Z", "X and Z"}},
    {"5990 - Canadian West Coast ", false, 3, {"Y and X", "X and Z", "Z and Y"}},
    {"7930 - Labrador Sea        ", true,  1, {"W and X"}},
    {"7960 - Gulf of Alaska      ", true,  1, {"X and Y"}},
    {"7970 - Norwegian Sea       ", false, 6, {"W and X", "W and Y", "W and Z", "X and Y", "X and Z", "Z and Y"}},
    {"7980 - Southeast USA       ", false, 6, {"W and Y", "W and X", "W and Z", "Y and X", "X and Z", "Y and Z"}},
    {"7990 - Mediterranean Sea   ", false, 3, {"Y and X", "X and Z", "Y and Z"}},
    {"8970 - Great Lakes         ", false, 3, {"W and X", "W and Y", "X and Y"}},
    {"9940 - US West Coast       ", false, 3, {"W and X", "W and Y", "X and Y"}},
    {"9960 - Northeast US        ", false, 6, {"W and Y", "X and W", "W and Z", "Y and X", "Z and X", "Y and Z"}},
    {"9970 - Northwest Pacific   ", false, 6, {"W and Y", "X and W", "X and Y", "Z and W", "X and Z", "Y and Z"}},
    {"9980 - Icelandic Sea       ", true,  1, {"W and X"}},
    {"9990 - North Pacific       ", false, 3, {"Y and X", "X and Z", "Y and Z"}},
}};
// clang-format on

}  // namespace qf
