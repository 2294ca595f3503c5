// Frame pacing (FrameClock) on a scripted time: frames are due on a fixed clock, so that a wait
// that ends late costs no frame, and a long stall does not make the show race to catch up. And
// the summary of the frames' intervals that the frame reports give. And the loop the clock paces
// (FrameLoop): a frame of every window, then an event step, until a stop.
#include <QTest>
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "ui/scene_window/frame_clock.h"
#include "ui/scene_window/frame_loop.h"

Q_DECLARE_METATYPE(std::vector<qint64>)

namespace {
constexpr qint64 kMs = 1000000;

// A time that moves only when the clock waits (to when it asked, and as late as scripted) and
// when a frame does its work.
class ScriptedTime final : public FrameClock::Time {
  public:
    qint64 Now() override { return now; }
    void HandleEvents(qint64 until, const bool&) override {
        ++handled;
        if (onEvents) {
            onEvents();
        }
        if (until > now) {
            now = until + (until < lateUntil && !late.empty() ? late[waits++ % late.size()] : 0);
        }
    }

    qint64 now = 0;
    // How late each wait ends, in turn and over again, for the waits until lateUntil; on time
    // after.
    std::vector<qint64> late;
    qint64 lateUntil = 0;
    size_t waits = 0;
    int handled = 0;
    // What the event step handles (a close request, say).
    std::function<void()> onEvents;
};

// Runs frames of `work` each, with an event step after each, until `end`; returns when each
// frame started.
std::vector<qint64> Run(FrameClock& clock, ScriptedTime& time, qint64 work, qint64 end) {
    std::vector<qint64> starts;
    const bool running = true;
    while (time.now < end) {
        starts.push_back(time.now);
        time.now += work;
        clock.Step(running);
    }
    return starts;
}

int StartedBefore(const std::vector<qint64>& starts, qint64 end) {
    return static_cast<int>(
        std::count_if(starts.begin(), starts.end(), [end](qint64 t) { return t < end; }));
}
}  // namespace

class TstFrameClock : public QObject {
    Q_OBJECT
  private slots:
    void loopRunsUntilStop_data();
    void loopRunsUntilStop();
    void stopBeforeTheFirstFrameKeepsTheLoopFromStarting();
    void framesFollowEachOtherByThePeriod();
    void lateWakesCostNoFrame_data();
    void lateWakesCostNoFrame();
    void aLongStallStartsTheClockAnew();
    void theSummaryGivesTheSpreadOfTheIntervals();
};

void TstFrameClock::framesFollowEachOtherByThePeriod() {
    ScriptedTime time;
    time.now = 5 * kMs;
    FrameClock clock(100, time);
    const std::vector<qint64> starts = Run(clock, time, 3 * kMs, 1005 * kMs);
    QCOMPARE(starts.size(), size_t(100));
    for (size_t i = 0; i < starts.size(); ++i) {
        QCOMPARE(starts[i], qint64(5 + 10 * i) * kMs);
    }
    QCOMPARE(time.handled, 100);
    QCOMPARE(clock.Frames(), 100);
}

void TstFrameClock::lateWakesCostNoFrame_data() {
    QTest::addColumn<qint64>("work");
    QTest::addColumn<std::vector<qint64>>("late");
    QTest::addColumn<qint64>("until");  // the waits up to then end late
    // A late wake that leaves no time for the next frame's wait, and one that ends after the next
    // frame was due.
    QTest::newRow("one wake 9 ms late")
        << 3 * kMs << std::vector<qint64>{0, 0, 0, 9 * kMs} << 50 * kMs;
    QTest::newRow("one wake 25 ms late")
        << 2 * kMs << std::vector<qint64>{0, 0, 0, 25 * kMs} << 50 * kMs;
    // A loaded machine's scheduler holds the program back.
    QTest::newRow("one wake 80 ms late")
        << 1 * kMs << std::vector<qint64>{0, 0, 0, 80 * kMs} << 50 * kMs;
    // Timers as coarse as Windows' default tick: waits that end anywhere up to 15 ms late.
    std::vector<qint64> coarse;
    for (int i = 0; i < 16; ++i) {
        coarse.push_back((i * 7 % 16) * kMs);
    }
    QTest::newRow("every wake up to 15 ms late") << 1 * kMs << coarse << 1000 * kMs;
    QTest::newRow("every wake 8 ms late, 3 ms frames")
        << 3 * kMs << std::vector<qint64>{8 * kMs} << 1000 * kMs;
}

// However late the waits of the first second end, as long as the frames fit into the periods on
// the whole, 100 frames start in it; and in the next second, where the waits end on time, every
// frame starts on the clock once the late ones have caught up.
void TstFrameClock::lateWakesCostNoFrame() {
    QFETCH(qint64, work);
    QFETCH(std::vector<qint64>, late);
    QFETCH(qint64, until);
    ScriptedTime time;
    time.late = late;
    time.lateUntil = until;
    FrameClock clock(100, time);
    const std::vector<qint64> starts = Run(clock, time, work, 2000 * kMs);
    QCOMPARE(StartedBefore(starts, 1000 * kMs), 100);
    QCOMPARE(StartedBefore(starts, 2000 * kMs), 200);
    for (qint64 start : starts) {
        QVERIFY2(start < 1050 * kMs || start % (10 * kMs) == 0,
                 qPrintable(QStringLiteral("a frame starts at %1 ms").arg(double(start) / kMs)));
    }
}

// A frame whose event step took half a second (a modal dialog): the frames after it follow
// each other by the period again, without a burst of the fifty frames missed.
void TstFrameClock::aLongStallStartsTheClockAnew() {
    ScriptedTime time;
    time.late = {0, 0, 0, 500 * kMs};
    time.lateUntil = 50 * kMs;
    FrameClock clock(100, time);
    const std::vector<qint64> starts = Run(clock, time, 2 * kMs, 1000 * kMs);
    const auto stall = std::adjacent_find(starts.begin(), starts.end(),
                                          [](qint64 a, qint64 b) { return b - a > 100 * kMs; });
    QVERIFY(stall != starts.end());
    const qint64 resumed = *(stall + 1);
    // At most the frame that woke late and one right after it; then by the period.
    QVERIFY2(StartedBefore(starts, resumed + 100 * kMs) - StartedBefore(starts, resumed) <= 11,
             "the show raced to catch up after the stall");
    for (auto it = stall + 2; it + 1 != starts.end(); ++it) {
        QCOMPARE(*(it + 1) - *it, 10 * kMs);
    }
}

// 90 intervals of 10 ms and 10 of 20 ms, in any order: the summary names their spread and how
// many were over 12 ms, and starts anew.
void TstFrameClock::theSummaryGivesTheSpreadOfTheIntervals() {
    std::vector<qint64> intervals(90, 10 * kMs);
    intervals.insert(intervals.end(), 10, 20 * kMs);
    std::shuffle(intervals.begin(), intervals.end(), std::mt19937(7));
    FrameIntervals spread;
    for (qint64 interval : intervals) {
        spread.Note(interval, interval == 20 * kMs ? 9 * kMs : 100000);
    }
    QCOMPARE(spread.Summary(),
             QStringLiteral("frame intervals: min 10.0, median 10.0, 90% 10.0, max 20.0 ms, 10 "
                            "over 12 ms, of 100; woke late: median 0.1, 90% 0.1, max 9.0 ms"));
    QCOMPARE(spread.Summary(), QString());
    spread.Note(11 * kMs, -1);
    QCOMPARE(spread.Summary(), QStringLiteral("frame intervals: min 11.0, median 11.0, 90% 11.0, "
                                              "max 11.0 ms, 0 over 12 ms, of 1"));
}

void TstFrameClock::loopRunsUntilStop_data() {
    QTest::addColumn<int>("stopAt");
    QTest::newRow("first step") << 1;
    QTest::newRow("25th step") << 25;
}

void TstFrameClock::loopRunsUntilStop() {
    QFETCH(int, stopAt);
    ScriptedTime time;
    int frames = 0;
    FrameLoop loop([&frames] { ++frames; }, &time);
    int framesAtStop = -1;
    time.onEvents = [&] {
        if (time.handled == stopAt) {
            loop.Stop();
            framesAtStop = frames;
        }
    };
    loop.Run();
    QCOMPARE(framesAtStop, stopAt);
    // No frame after the event step in which the stop came.
    QCOMPARE(frames, stopAt);
    QCOMPARE(loop.FramesDrawn(), stopAt);
    QVERIFY(!loop.Running());
}

void TstFrameClock::stopBeforeTheFirstFrameKeepsTheLoopFromStarting() {
    ScriptedTime time;
    int frames = 0;
    FrameLoop loop([&frames] { ++frames; }, &time);
    loop.StartAfter(5);
    QVERIFY(loop.StartTimer().isActive());
    loop.Stop();
    QVERIFY(!loop.StartTimer().isActive());
    loop.Run();
    QCOMPARE(frames, 0);
}

QTEST_MAIN(TstFrameClock)
#include "tst_frame_clock.moc"
