// The instruction set the tokenizer recognises: two-letter mnemonics and their codes.
#pragma once

#include <array>

namespace hpgl {

// A mnemonic L1 L2 has the code p(L1) * 100 + p(L2), with p(A) = 1 ... p(Z) = 26.
constexpr int Code(const char (&m)[3]) { return (m[0] - 'A' + 1) * 100 + (m[1] - 'A' + 1); }

inline constexpr const char* kMnemonics[] = {
    "AA", "AC", "AD", "AR", "AT", "BP", "CF", "CI", "CP", "CR", "CT", "DC", "DF", "DI", "DL", "DP", "DR",
    "DT", "DV", "EA", "EC", "EP", "ER", "ES", "FC", "FI", "FN", "FP", "FR", "FT", "IN", "IP", "IR", "IW",
    "LA", "LB", "LO", "LT", "MC", "MG", "MT", "NP", "NR", "OD", "OE", "OH", "OI", "OP", "OS", "PA", "PC",
    "PD", "PE", "PG", "PJ", "PM", "PR", "PS", "PU", "PW", "QQ", "RA", "RF", "RO", "RP", "RR", "RT", "SA",
    "SB", "SC", "SD", "SH", "SI", "SL", "SM", "SP", "SR", "SS", "ST", "SV", "TD", "TR", "UL", "VS", "WG",
    "WU"};
static_assert(std::size(kMnemonics) == 86);

// Codes used only inside PE data.
inline constexpr int kPeFractionalBits = 16051;  // ">"
inline constexpr int kPeSevenBit = 16057;        // "7"

// Pair of upper-case letters to code; 0 for a pair that is no instruction. SH selects a pen exactly as
// SP does, so it shares SP's code.
struct MnemonicTable {
  std::array<std::array<short, 26>, 26> code{};
  constexpr MnemonicTable() {
    for (const char* m : kMnemonics) {
      int c = (m[0] - 'A' + 1) * 100 + (m[1] - 'A' + 1);
      if (m[0] == 'S' && m[1] == 'H') c = Code("SP");
      code[m[0] - 'A'][m[1] - 'A'] = static_cast<short>(c);
    }
  }
};
inline constexpr MnemonicTable kMnemonicTable{};

}  // namespace hpgl
