// The edition this program is built as: 2, "MIM Kelvora 2003".
#pragma once

namespace mimkelv {

inline constexpr int kEdition = 2;

// The names the editions go by, as their windows are captioned.
inline constexpr char kZipEditionName[] = "ZIP Kelvora 2003";
inline constexpr char kProEditionName[] = "Kelvora Pro 2003";
inline constexpr char kMimEditionName[] = "MIM Kelvora 2003";
inline constexpr char kYencEditionName[] = "yEnc Kelvora 2003";

// The help pages of edition 0 to 3; another number is taken as this program's edition.
inline const char* EditionHelpFile(int edition) {
  static constexpr const char* kHelpFiles[] = {"zipkelv.hlp", "kelvpro.hlp", "mimkelv.hlp",
                                               "yenckelv.hlp"};
  return kHelpFiles[edition >= 0 && edition <= 3 ? edition : kEdition];
}

}  // namespace mimkelv
