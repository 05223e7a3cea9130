// The exit status of a sanitizer stop in the sanitizer build of every executable. The runtimes
// default to 1, which ropebox-sim also uses for a failed expectation, so a memory fault or
// undefined behaviour would read as an ordinary test failure; 70 (internal software error) tells
// them apart. The runtimes call these hooks at start; options in ASAN_OPTIONS and UBSAN_OPTIONS
// still apply on top. In a build without sanitizers nothing calls them.
extern "C" {
const char* __asan_default_options();
const char* __ubsan_default_options();

const char* __asan_default_options() {
    return "exitcode=70";
}
const char* __ubsan_default_options() {
    return "exitcode=70:print_stacktrace=1";
}
}
