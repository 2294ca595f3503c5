#include "ui/scene_window/frame_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>

namespace {
constexpr qint64 kMs = 1000000;

// The system's steady clock, and Qt's event loop.
class QtTime final : public FrameClock::Time {
  public:
    QtTime() {
        clock_.start();
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
    }

    qint64 Now() override { return clock_.nsecsElapsed(); }

    void HandleEvents(qint64 until, const bool& running) override {
        // Each wait is one pass of the event loop that blocks until something happens: an
        // event, or the timer that bounds it. No nested loop, so nothing has to wake it up to
        // end it. A late frame still handles what is pending, without waiting.
        if (until <= Now()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        for (qint64 wait = until - Now(); wait > 0 && running; wait = until - Now()) {
            if (!timer_.isActive()) {
                // Timers count whole milliseconds: never less than what is left.
                timer_.start(static_cast<int>((wait + kMs - 1) / kMs));
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        timer_.stop();
    }

  private:
    QElapsedTimer clock_;
    QTimer timer_;
};

double Ms(qint64 ns) {
    return static_cast<double>(ns) / kMs;
}

// The value below which that share of the sorted values lies.
qint64 Share(const std::vector<qint64>& sorted, double share) {
    const auto at = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}
}  // namespace

void FrameIntervals::Note(qint64 intervalNs, qint64 lateNs) {
    intervals_.push_back(intervalNs);
    if (lateNs >= 0) {
        late_.push_back(lateNs);
    }
}

QString FrameIntervals::Summary() {
    if (intervals_.empty()) {
        late_.clear();
        return {};
    }
    std::sort(intervals_.begin(), intervals_.end());
    const auto over = std::count_if(intervals_.begin(), intervals_.end(),
                                    [](qint64 ns) { return ns > 12 * kMs; });
    QString text = QStringLiteral(
                       "frame intervals: min %1, median %2, 90% %3, max %4 ms, "
                       "%5 over 12 ms, of %6")
                       .arg(Ms(intervals_.front()), 0, 'f', 1)
                       .arg(Ms(Share(intervals_, 0.5)), 0, 'f', 1)
                       .arg(Ms(Share(intervals_, 0.9)), 0, 'f', 1)
                       .arg(Ms(intervals_.back()), 0, 'f', 1)
                       .arg(over)
                       .arg(intervals_.size());
    if (!late_.empty()) {
        std::sort(late_.begin(), late_.end());
        text += QStringLiteral("; woke late: median %1, 90% %2, max %3 ms")
                    .arg(Ms(Share(late_, 0.5)), 0, 'f', 1)
                    .arg(Ms(Share(late_, 0.9)), 0, 'f', 1)
                    .arg(Ms(late_.back()), 0, 'f', 1);
    }
    intervals_.clear();
    late_.clear();
    return text;
}

FrameClock::FrameClock(int framesPerSecond) : FrameClock(framesPerSecond, *new QtTime) {
    ownTime_.reset(&time_);
}

FrameClock::FrameClock(int framesPerSecond, Time& time)
    : time_(time),
      period_(1000 * kMs / framesPerSecond),
      start_(time.Now()),
      nextDue_(start_),
      report_(qEnvironmentVariableIsSet("DRIFTMERE_REPORT_FRAMES")),
      nextReport_(start_) {}

FrameClock::~FrameClock() = default;

void FrameClock::Step(const bool& running) {
    const qint64 now = time_.Now();
    ++frames_;
    Report(now);
    // The next frame is due a period after the last was, however late that one came: a late
    // wake is made up by the next wait, or by no wait at all. Only a stall of more than
    // kCatchUp frames starts the clock anew, with the next frame now.
    nextDue_ += period_;
    if (now - nextDue_ > kCatchUp * period_) {
        nextDue_ = now;
    }
    const bool waits = nextDue_ > now;
    time_.HandleEvents(nextDue_, running);
    if (report_) {
        const qint64 after = time_.Now();
        if (lastStep_ >= 0) {
            intervals_.Note(now - lastStep_, waits ? after - nextDue_ : -1);
        }
    }
    lastStep_ = now;
}

void FrameClock::Report(qint64 now) {
    if (!report_ || now < nextReport_) {
        return;
    }
    std::fprintf(stderr, "driftmere: %d frames after %lld ms\n", frames_,
                 static_cast<long long>((now - start_) / kMs));
    const QString spread = intervals_.Summary();
    if (!spread.isEmpty()) {
        std::fprintf(stderr, "driftmere: %s\n", qPrintable(spread));
    }
    std::fflush(stderr);
    nextReport_ = now + 5000 * kMs;
}
