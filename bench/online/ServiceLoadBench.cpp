// 50 clients against a real lrvzq_service on 127.0.0.1, each with its own account: log in, then
// create, list and delete a note in a loop (logging in again every 20 rounds), each request on a
// new TLS connection as the diary makes them. Reports requests per second, the 99th-percentile
// latency per kind and everything that went missing.

#include "online/WebClient.h"
#include "online/WebRequest.h"

#include "tests/online/ServiceProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace lrvzq;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClients = 50;
constexpr int kRoundsPerLogin = 20;
constexpr int kMaxRounds = 100000; // per client, whatever the duration
// Set by main from --duration before the benchmarks run, kept within 1 to 30; no client thread
// reads it, since each gets its finished end time instead.
int g_seconds = 30;

// One per client, written only by that client's thread, so it needs no lock. BM_ServiceLoad adds
// them up once the threads have been joined.
struct Tally
{
    std::vector<double> loginMs, createMs, listMs, deleteMs;
    long requests = 0;
    long failed = 0;     // transfer failures, error words, unparsable answers
    long notSeen = 0;    // a created note missing from its day's list
    long notDeleted = 0; // a delete that did not say success
    long leftOver = 0;   // notes still there at the end
};

WebClientSetup setupFor(const test::ServiceProcess &service, int client)
{
    WebClientSetup s;
    s.settings.endpoint = service.baseUrl();
    s.settings.caFile = service.caFile();
    s.userName = QStringLiteral("client%1").arg(client);
    return s;
}

// One request; false (and counted) unless it came back as an accepted XML answer.
bool ask(const WebClientSetup &setup, int task, const WebFields &fields, std::vector<double> *ms,
         Tally *tally, AnswerElement *root)
{
    const Clock::time_point start = Clock::now();
    const WebReply reply
        = performWebRequest(setup, WebRequest{task, fields, WebRequest::FormEncoded, {}, {}});
    // Taken before the answer is checked, so failed requests count in the latencies and in
    // requests too, while parsing time stays out.
    ms->push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ++tally->requests;
    QString message;
    if (!reply.ok || !checkResponse(reply.body, &message) || !parseAnswer(reply.body, root)) {
        ++tally->failed;
        return false;
    }
    return true;
}

// Returns -1 when the request fails, so callers take any value above 0 as a usable id.
int login(const WebClientSetup &setup, int client, Tally *tally)
{
    AnswerElement root;
    if (!ask(setup, 2, {{"mail", QStringLiteral("client%1@load").arg(client)}, {"abc", "load pw"}},
             &tally->loginMs, tally, &root))
        return -1;
    return root.childInt("id");
}

// The end time is looked at only between rounds: a round begun just before it still runs to its
// last request, and the closing check comes after that.
void runClient(const test::ServiceProcess &service, int client, Clock::time_point end, Tally *tally)
{
    const WebClientSetup setup = setupFor(service, client);
    // Stays within 1 to 28: client 27 gets day 28, client 28 starts again at day 1. Clients
    // sharing a day do not meet, as each has its own account.
    const WebFields day{
        {"day", QString::number(client % 28 + 1)}, {"month", "6"}, {"year", "2026"}};
    int kid = -1;
    for (int round = 0; round < kMaxRounds && Clock::now() < end; ++round) {
        // Rounds 0, 20, 40 and so on fetch a new id; the others stop at the first condition and
        // keep the one they have.
        if (round % kRoundsPerLogin == 0 && (kid = login(setup, client, tally)) <= 0)
            continue;
        const WebFields withKid = day + WebFields{{"KID", QString::number(kid)}};
        AnswerElement root;
        if (!ask(setup, 4, withKid + WebFields{{"contenttyp", "0"}, {"content", "load note"}},
                 &tally->createMs, tally, &root))
            continue;
        // Copied out now because the next request parses its answer into the same root.
        const QString id = root.child("info") ? root.child("info")->childText("id") : QString();
        if (ask(setup, 3, withKid, &tally->listMs, tally, &root)) {
            const bool seen
                = std::any_of(root.children.begin(), root.children.end(),
                              [&](const AnswerElement &n) { return n.childText("id") == id; });
            tally->notSeen += seen ? 0 : 1;
        }
        // Sent even when the list request failed, so that the note does not stay behind. A delete
        // that fails as a request counts in failed, not in notDeleted.
        if (ask(setup, 6, withKid + WebFields{{"noteid", id}}, &tally->deleteMs, tally, &root)
            && root.child("info")->childText("deletedbresult") != "success")
            ++tally->notDeleted;
    }
    // Nothing may be left on the service.
    AnswerElement root;
    // If this login or the month's list fails, leftOver stays 0 and only failed shows it. The time
    // of this list goes in with the day lists.
    if ((kid = login(setup, client, tally)) > 0
        && ask(setup, 7, {{"month", "6"}, {"year", "2026"}, {"KID", QString::number(kid)}},
               &tally->listMs, tally, &root))
        for (const AnswerElement &d : root.children)
            tally->leftOver += std::max(0, d.childInt("count"));
}

// Takes a copy because it sorts. No samples give 0; 200 samples give index 198, the second
// largest, and 50 give index 49, the largest.
double p99(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

void BM_ServiceLoad(benchmark::State &state)
{
    // Declared before the service, so it is destroyed after it and the folder outlasts the service
    // object.
    QTemporaryDir folder;
    test::ServiceProcess service(QStringLiteral(LRVZQ_SERVICE_PATH), folder.path());
    if (!service.isRunning()) {
        state.SkipWithError(service.problem().toStdString().c_str());
        return;
    }
    // Mail and password must match what login() sends.
    for (int c = 0; c < kClients; ++c)
        if (!service.addUser(QStringLiteral("client%1@load").arg(c), "load pw")) {
            state.SkipWithError("accounts could not be added");
            return;
        }
    // Sized once before the threads start: they hold pointers to the elements, which growing the
    // vector would invalidate.
    std::vector<Tally> tallies(kClients);
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const Clock::time_point end = start + std::chrono::seconds(g_seconds);
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back(runClient, std::cref(service), c, end, &tallies[c]);
        for (std::thread &t : clients)
            t.join();
        // Taken after the joins, so it covers the rounds that ran past the end and the closing
        // checks, whose requests are counted as well.
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    Tally all;
    for (const Tally &t : tallies) {
        all.loginMs.insert(all.loginMs.end(), t.loginMs.begin(), t.loginMs.end());
        all.createMs.insert(all.createMs.end(), t.createMs.begin(), t.createMs.end());
        all.listMs.insert(all.listMs.end(), t.listMs.begin(), t.listMs.end());
        all.deleteMs.insert(all.deleteMs.end(), t.deleteMs.begin(), t.deleteMs.end());
        all.requests += t.requests;
        all.failed += t.failed;
        all.notSeen += t.notSeen;
        all.notDeleted += t.notDeleted;
        all.leftOver += t.leftOver;
    }
    // The overall percentile needs all samples together; it cannot be worked out from the
    // percentiles of the kinds.
    std::vector<double> every = all.loginMs;
    for (const auto *v : {&all.createMs, &all.listMs, &all.deleteMs})
        every.insert(every.end(), v->begin(), v->end());
    state.counters["clients"] = kClients;
    state.counters["requests"] = double(all.requests);
    state.counters["requestsPerSecond"] = all.requests / seconds;
    state.counters["p99Ms"] = p99(every);
    state.counters["p99LoginMs"] = p99(all.loginMs);
    state.counters["p99CreateMs"] = p99(all.createMs);
    state.counters["p99ListMs"] = p99(all.listMs);
    state.counters["p99DeleteMs"] = p99(all.deleteMs);
    state.counters["failed"] = double(all.failed);
    // One note can count more than once: a refused delete adds to notDeleted, and again to
    // leftOver if the note is still there.
    state.counters["lost"] = double(all.notSeen + all.notDeleted + all.leftOver);
}
// One iteration is already a full timed run. Real time is used because the work happens in the
// client threads while this one waits in join.
BENCHMARK(BM_ServiceLoad)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--duration=", 11) == 0) {
            // Text that is not a number reads as 0 and becomes 1; 90 becomes 30.
            g_seconds = std::clamp(std::atoi(argv[i] + 11), 1, 30);
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            // The next argument has moved into this slot, so the index steps back to have it
            // looked at too.
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
