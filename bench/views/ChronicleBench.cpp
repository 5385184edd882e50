// The chronicle of all 10,000 entries of the generated diary, beside its bounds:
//   BM_ChronicleFirstScreen   from the command to a screen of loaded cards (bound 0.3 s)
//   BM_ChronicleScrollAll     scrolls through every card a screen at a time, waiting for each
//                             screen's cards: every task of the user-interface thread (each
//                             scroll step and each event: loaded cards, layout steps, painting)
//                             by its 99th percentile, the longest and how many took over the
//                             bound of 50 ms; the same for the thread's processor time, which
//                             leaves out the time the thread waited while others ran (the machine
//                             is shared: over the bound by the clock but not by the processor is
//                             a task the scheduler stretched); the resident memory afterwards,
//                             with the window still open and once it is closed, beside twice the
//                             memory after the login (measured at start, before any chronicle)
#include "bench/entries/DiaryGenerator.h"

#include "entries/EntryBody.h"
#include "entries/EntryStore.h"
#include "views/ui/Toverview1.h"
#include "views/ui/Toverview1Frame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace lrvzq;

namespace {

constexpr double kFirstScreenBoundMs = 300;
constexpr double kStepBoundMs = 50;

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Times a task by the clock and by the thread's processor time.
class TaskTimer
{
public:
    TaskTimer()
        : m_cpuStart(threadCpuMs())
    {
        m_clock.start();
    }
    double ms() const { return m_clock.nsecsElapsed() / 1e6; }
    double cpuMs() const { return threadCpuMs() - m_cpuStart; }

private:
    QElapsedTimer m_clock;
    double m_cpuStart;
};

// Times every event the user-interface thread handles at the top level: one that takes long is a
// stall the user sees, whatever else waits in the queue.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    std::vector<double> tasksMs;
    std::vector<double> tasksCpuMs;
    std::map<int, int> overBoundByEvent; // event type -> tasks over the bound (-1: scroll steps)
    bool recording = false;

    void record(const TaskTimer &task, int eventType)
    {
        const double ms = task.ms();
        tasksMs.push_back(ms);
        tasksCpuMs.push_back(task.cpuMs());
        if (ms > kStepBoundMs)
            ++overBoundByEvent[eventType];
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Events the workers send among their own objects are not the window's.
        if (!recording || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        const TaskTimer task;
        const bool done = QApplication::notify(receiver, event);
        record(task, int(event->type()));
        --m_depth;
        return done;
    }

private:
    int m_depth = 0;
};

TimingApplication *timingApp()
{
    return static_cast<TimingApplication *>(QCoreApplication::instance());
}

struct Session
{
    bench::GeneratedDiary diary;
    std::unique_ptr<QMainWindow> window;
    double loginMb = 0;
};

Session &session()
{
    static Session s;
    return s;
}

// What a login leaves: the main window with the last entry open in its editor.
void logIn()
{
    Session &s = session();
    s.diary = bench::generatedDiary();
    s.window = std::make_unique<QMainWindow>();
    auto *editor = new QTextEdit;
    s.window->setCentralWidget(editor);
    const EntryStore store(s.diary.user);
    (void)store.loadEntryInto(editor->document(), 0, s.diary.last);
    s.window->resize(1280, 800);
    s.window->show();
    QApplication::processEvents();
    s.loginMb = residentMb();
}

bool screenLoaded(const Toverview1 &view)
{
    const int top = view.scrollBox()->verticalScrollBar()->value();
    const int bottom = top + view.scrollBox()->viewport()->height();
    for (int p : view.madeCards()) {
        const Toverview1Frame *card = view.card(p);
        const int y = card->y();
        if (y + card->height() > top && y < bottom && !card->isLoaded())
            return false;
    }
    return true;
}

// Lets the workers' results arrive until the cards in view are loaded; false after 10 s.
bool waitForScreen(const Toverview1 &view)
{
    QElapsedTimer waited;
    waited.start();
    while (!screenLoaded(view)) {
        if (waited.elapsed() > 10000)
            return false;
        QApplication::processEvents();
        QThread::usleep(100);
    }
    return true;
}

std::unique_ptr<Toverview1> openAll()
{
    Session &s = session();
    const EntryStore store(s.diary.user);
    std::unique_ptr<Toverview1> view(
        showChronicle(s.window.get(), store, QString(), QDate(), QDate()));
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!waitForScreen(*view))
        std::fputs("the first screen did not load\n", stderr);
    return view;
}

void BM_ChronicleFirstScreen(benchmark::State &state)
{
    int cards = 0;
    double listedMs = 0;
    for (auto _ : state) {
        QElapsedTimer opened;
        opened.start();
        const std::unique_ptr<Toverview1> view = openAll();
        // The rest of the period is listed while the window is in use: timed apart.
        state.PauseTiming();
        while (!view->isListed())
            QApplication::processEvents();
        listedMs += opened.nsecsElapsed() / 1e6;
        cards = view->cardCount();
        state.ResumeTiming();
    }
    state.counters["cards"] = cards;
    state.counters["allListedMs"] = listedMs / double(state.iterations());
    state.counters["boundMs"] = kFirstScreenBoundMs;
}
BENCHMARK(BM_ChronicleFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ChronicleScrollAll(benchmark::State &state)
{
    std::vector<double> &tasks = timingApp()->tasksMs;
    std::vector<double> &cpu = timingApp()->tasksCpuMs;
    for (auto _ : state) {
        const std::unique_ptr<Toverview1> view = openAll();
        QScrollBar *bar = view->scrollBox()->verticalScrollBar();
        const int page = view->scrollBox()->viewport()->height();
        tasks.clear();
        cpu.clear();
        timingApp()->overBoundByEvent.clear();
        timingApp()->recording = true;
        for (int y = 0; y < bar->maximum(); y += page) {
            const TaskTimer step;
            bar->setValue(y); // as a wheel event would: cards for the new slots are made here
            timingApp()->record(step, -1);
            if (!waitForScreen(*view))
                state.SkipWithError("a screen of cards did not load");
        }
        timingApp()->recording = false;
        state.counters["openAfterScrollMB"] = residentMb();
    }
    const double afterMb = residentMb(); // the window closed
    const auto report = [&](std::vector<double> &times, const std::string &prefix) {
        std::sort(times.begin(), times.end());
        const auto over = std::count_if(times.begin(), times.end(),
                                        [](double ms) { return ms > kStepBoundMs; });
        state.counters[prefix + "p99TaskMs"] = times.empty() ? 0 : times[times.size() * 99 / 100];
        state.counters[prefix + "longestTaskMs"] = times.empty() ? 0 : times.back();
        state.counters[prefix + "tasksOverBound"] = double(over);
    };
    state.counters["tasks"] = double(tasks.size());
    report(tasks, "");
    report(cpu, "cpu_");
    state.counters["taskBoundMs"] = kStepBoundMs;
    // Which tasks went over: scroll steps, metacalls (loaded cards), timers (layout steps), ...
    for (const auto &[type, count] : timingApp()->overBoundByEvent)
        state.counters["over_" + std::string(type < 0 ? "scroll" : std::to_string(type))] = count;
    state.counters["loginMB"] = session().loginMb;
    state.counters["afterScrollMB"] = afterMb;
    state.counters["boundMB"] = 2 * session().loginMb;
}
BENCHMARK(BM_ChronicleScrollAll)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TimingApplication app(argc, argv);
    logIn();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session().window.reset();
    return 0;
}
