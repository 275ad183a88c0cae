// The standalone program: everything is in the library.
#include "app/ui/program.h"

#if defined(__SANITIZE_ADDRESS__)
// The toolkit keeps what it allocates for the shell's resources to the end;
// those blocks are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libXm.so\nleak:libXt.so\n"; }
#endif

int main(int argc, char** argv) { return broma_main(argc, argv); }
