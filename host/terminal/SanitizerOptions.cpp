// In a sanitizer build, a sanitizer report ends the process with status 86:
// the default (1) is the status of a syntax error, so a test that expects one
// could not tell the two apart. 86 is none of the documented statuses
// (0 to 4, 130, 240).
#ifdef TOLVANE_SANITIZER_BUILD
extern "C" const char* __asan_default_options()
{
    return "exitcode=86";
}
extern "C" const char* __ubsan_default_options()
{
    return "exitcode=86:print_stacktrace=1";
}
#endif
