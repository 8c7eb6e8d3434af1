// One QApplication for a window test program (the platform is offscreen under ctest).
#pragma once

#include <QApplication>
#include <cstdlib>

namespace mimkelv::testing {

inline QApplication& EnsureQtApp() {
  static int argc = 1;
  static char name[] = "mimkelv-tests";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace mimkelv::testing

namespace mimkelv::testing {

// A first member of a fixture that holds windows: the application exists before them.
struct QtAppGuard {
  QtAppGuard() { EnsureQtApp(); }
};

}  // namespace mimkelv::testing
