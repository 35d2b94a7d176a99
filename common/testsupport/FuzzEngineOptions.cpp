// Linked into the libFuzzer programs only (not into the corpus tests of the test build).
//
// Under libFuzzer every input allocates afresh; AddressSanitizer's default quarantine (256 MB
// of freed memory kept poisoned) then turns most of a run into page faults. A small one still
// catches a use after free within an input, at several times the inputs per second. An
// ASAN_OPTIONS given on the command line overrides these.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:max_malloc_fill_size=0";
}

// The font system keeps what it reads of the installed fonts for the life of the process,
// unreachable from the program: a target that lays out a window meets that once, with its
// first input, and it is no leak of the input's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
