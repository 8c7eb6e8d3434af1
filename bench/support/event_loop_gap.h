// The longest gap between the ticks of a 1 ms timer while the event loop runs from start until
// it is told to quit: the longest time the interface thread did not answer. *took is the whole
// time the loop ran.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace mimkelv::bench {

inline qint64 LongestGap(const std::function<void(QEventLoop&)>& start, qint64* took) {
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  QEventLoop loop;
  clock.start();
  tick.start(1);
  start(loop);
  loop.exec();
  *took = clock.elapsed();
  return longest;
}

}  // namespace mimkelv::bench
