// The toolkit keeps font lists of a shell's resources after its
// application context is destroyed; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libXm.so\nleak:libXt.so\n"; }
