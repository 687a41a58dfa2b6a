// The version line every host shows: the terminal's --version and the
// window's About box say the same, from the one number the build sets.
#pragma once

inline constexpr char TolvaneVersionLine[] = "Tolvane version " TOLVANE_VERSION_TEXT;
