// main of the window test programs: GoogleTest's, and the application ended after the tests.
#include <gtest/gtest.h>

#include "base/thread_handover.h"
#include "support/qt_app.h"

#ifdef MIMKELV_THREAD_SANITIZER
// Window tests run Qt's own threads too (the pool its painting and image conversions split
// their work over, its event queue). Qt is not instrumented: its own loads and stores are never
// seen, and its calls of malloc, free and memcpy are not checked either, or every piece of
// memory Qt hands between its threads under its unseen locks would be reported. Its locks that
// ThreadSanitizer does see still order our threads; all of our own accesses are checked.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  mimkelv::testing::EndQtApp();
  return result;
}
