// One QApplication for a window test program (the platform is offscreen under ctest). A
// critical Qt message (such as a window asked for a control it does not have) fails the running
// test, unless a CriticalMessages guard collects it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

namespace mimkelv::testing {

// Collects the critical messages of its lifetime instead of failing the test with them.
class CriticalMessages {
 public:
  CriticalMessages() : outer_(Current()) { Current() = this; }
  ~CriticalMessages() { Current() = outer_; }
  CriticalMessages(const CriticalMessages&) = delete;
  CriticalMessages& operator=(const CriticalMessages&) = delete;

  static CriticalMessages*& Current() {
    static CriticalMessages* current = nullptr;
    return current;
  }

  std::vector<std::string> messages;

 private:
  CriticalMessages* outer_;
};

inline void FailOnCriticalMessages(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  if (type != QtCriticalMsg && type != QtFatalMsg) {
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    return;
  }
  // Qt ends the process after a fatal message: its reason is written out first.
  if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
  if (CriticalMessages* collect = CriticalMessages::Current()) {
    collect->messages.push_back(msg.toStdString());
    return;
  }
  ADD_FAILURE() << "critical Qt message: " << msg.toStdString();
}

inline QApplication*& QtAppSlot() {
  static QApplication* app = nullptr;
  return app;
}

inline QApplication& EnsureQtApp() {
  static int argc = 1;
  static char name[] = "mimkelv-tests";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication*& app = QtAppSlot();
  if (!app) {
    qInstallMessageHandler(FailOnCriticalMessages);
    app = new QApplication(argc, argv);
  }
  return *app;
}

// The window test programs' main ends the application after the last test, so that Qt frees
// what it holds for the application's lifetime (font engines, the fontconfig set-up) and the
// leak checker sees only what was really lost.
inline void EndQtApp() {
  delete QtAppSlot();
  QtAppSlot() = nullptr;
}

}  // namespace mimkelv::testing

namespace mimkelv::testing {

// Delivers what is posted by now: queued calls and signals (those of finished worker threads
// too) and the deletions asked for with deleteLater. It waits for nothing that is still to come.
inline void DeliverPostedEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A first member of a fixture that holds windows: the application exists before them.
struct QtAppGuard {
  QtAppGuard() { EnsureQtApp(); }
};

}  // namespace mimkelv::testing
