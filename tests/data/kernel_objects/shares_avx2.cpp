// A kernel file that breaks both rules: the inline function below is emitted as a weak symbol,
// which a file without the vector flags could end up calling, and an object is made at start-up.
#include <cstdlib>

[[gnu::noinline]] inline int SharedTwice(int x) { return 2 * x; }

int UsesTheSharedOne(int x) { return SharedTwice(x) + 1; }

extern const char* const kHomeAtStartUp;
const char* const kHomeAtStartUp = std::getenv("HOME");
