// Lets the compiler check printf-style formats of the project's own routines.
#pragma once

#if defined(__GNUC__)
#define TOLVANE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define TOLVANE_PRINTF(fmt, args)
#endif
