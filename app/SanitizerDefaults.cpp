// What the sanitized builds let pass, compiled into each sanitized program
// (the game, the test programs) so that every run of them agrees: a test, a
// developer playing the ASan build in a window.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    // SDL's D-Bus connection (the screen saver, input methods): libdbus keeps
    // what it allocates until the process ends, by design.
    return "leak:libdbus-1.so\n";
}
