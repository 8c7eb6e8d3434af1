// main of the window test programs: GoogleTest's, and the application ended after the tests.
#include <gtest/gtest.h>

#include "support/qt_app.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  mimkelv::testing::EndQtApp();
  return result;
}
