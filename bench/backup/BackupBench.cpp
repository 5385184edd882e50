// Backing up and restoring the generated ten-year diary against the 7z program on the same files in
// the same run, each figure beside its bound:
//   BM_SevenZipAdd      7z a at the 7z level of the default compression level (the base)
//   BM_Backup           the job "all entries" at the default level: written, read back, renamed
//                       (ratio to 7z a, bound 1.2)
//   BM_SevenZipExtract  7z x of the backup into an empty folder (the base)
//   BM_Restore          the restore into an empty user folder (ratio to 7z x, bound 1.5)
// Archive sizes are printed as counters. Run bin/lrvzq_backup_bench from a Release build.
#include "bench/entries/DiaryGenerator.h"

#include "backup/BackupArchive.h"
#include "backup/BackupJobs.h"
#include "settings/UserSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace lrvzq;

namespace {

constexpr double kBackupBound = 1.2;
constexpr double kRestoreBound = 1.5;
// Used for both the 7z run and the backup, so their ratio compares the same compression setting.
const int kDefaultLevel = UserKeys::compressionlevel.defaultInt();

const bench::GeneratedDiary &diary()
{
    static const bench::GeneratedDiary d = bench::generatedDiary();
    return d;
}

// Created at first use and shared by the benchmarks: the archive BM_Backup leaves here is the
// input of the two reading ones. The folder is removed when the program ends.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString target()
{
    return scratch().path() + QStringLiteral("/target/");
}

// Built the same way each time, so backupArchivePath() gives the reading benchmarks the file that
// BM_Backup wrote.
JobInfo allEntriesJob()
{
    JobInfo job;
    job.name = QStringLiteral("bench");
    job.mode = 0;
    job.entriesToSave = 0;
    job.targetDir = target();
    return job;
}

// Waits without a time limit. A 7z that can't be started, crashes or returns a nonzero code gives
// false.
bool runSevenZip(const QStringList &args, const QString &workingDir)
{
    QProcess p;
    p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral("7z"), args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Average times of the two 7z runs, the base for the ratios. They stay 0 when a base benchmark
// fails or is filtered out, and the ratio is then reported as 0. The base has to be registered
// before the benchmark that divides by it.
double g_sevenZipAddMs = 0;
double g_sevenZipExtractMs = 0;

void freshFolder(const QString &path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

void BM_SevenZipAdd(benchmark::State &state)
{
    const QString archive = scratch().path() + QStringLiteral("/seven.7z");
    // The same day folders the job selects, so both sides pack the same entries.
    const QStringList days
        = backuparchive::selectedDayFolders(diary().user.userdir, allEntriesJob());
    const QString level = QStringLiteral("-mx=%1").arg(backuparchive::sevenZipLevel(kDefaultLevel));
    double total = 0;
    for (auto _ : state) {
        // 7z a updates an existing archive, so without the removal later passes would not measure
        // a full write.
        QFile::remove(archive);
        QElapsedTimer clock;
        clock.start();
        if (!runSevenZip(QStringList{"a", "-t7z", level, "-bd", archive} + days,
                         diary().user.userdir)) {
            state.SkipWithError("7z a failed");
            return;
        }
        const double s = clock.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
    }
    // Average per pass in milliseconds: 6 s over 3 passes give 2000.
    g_sevenZipAddMs = total * 1000 / double(state.iterations());
    state.counters["archiveMB"] = QFileInfo(archive).size() / 1e6;
    state.counters["dayFolders"] = double(days.size());
}
// UseManualTime makes the reported figure the one from SetIterationTime, which leaves the removal
// of the old archive out. Three fixed passes keep the long runs limited.
BENCHMARK(BM_SevenZipAdd)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_Backup(benchmark::State &state)
{
    const JobInfo job = allEntriesJob();
    // The target folder is made once, outside the measured time.
    QDir().mkpath(target());
    double total = 0;
    backuparchive::WriteResult r;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        r = backuparchive::writeArchive(job, diary().user.userdir, kDefaultLevel);
        const double s = clock.nsecsElapsed() / 1e9;
        // Checked after the clock was read; a failed pass ends the benchmark and adds nothing to
        // the total.
        if (r.status != backuparchive::WriteStatus::Written) {
            state.SkipWithError(r.error.toUtf8().constData());
            return;
        }
        total += s;
        state.SetIterationTime(s);
    }
    const double ms = total * 1000 / double(state.iterations());
    state.counters["archiveMB"] = QFileInfo(r.archivePath).size() / 1e6;
    state.counters["files"] = double(r.files);
    // A backup of 2400 ms against a base of 2000 ms gives 1.2, exactly the bound. The bound is
    // only printed beside it; exceeding it doesn't fail the run.
    state.counters["ratio"] = g_sevenZipAddMs > 0 ? ms / g_sevenZipAddMs : 0;
    state.counters["bound"] = kBackupBound;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_SevenZipExtract(benchmark::State &state)
{
    // Exists only if BM_Backup has run earlier in this process, because the scratch folder is new
    // for each start.
    const QString archive = backupArchivePath(allEntriesJob());
    const QString out = scratch().path() + QStringLiteral("/extracted/");
    double total = 0;
    for (auto _ : state) {
        // Emptied before the clock starts, so each pass writes all files anew and the deletion
        // isn't counted.
        freshFolder(out);
        QElapsedTimer clock;
        clock.start();
        // The switch -y answers any question of 7z with yes; nobody is there to reply, and the
        // wait has no time limit.
        if (!runSevenZip({"x", "-y", "-bd", QStringLiteral("-o") + out, archive}, out)) {
            state.SkipWithError("7z x failed");
            return;
        }
        const double s = clock.nsecsElapsed() / 1e9;
        total += s;
        state.SetIterationTime(s);
    }
    g_sevenZipExtractMs = total * 1000 / double(state.iterations());
    state.counters["archiveMB"] = QFileInfo(archive).size() / 1e6;
}
BENCHMARK(BM_SevenZipExtract)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_Restore(benchmark::State &state)
{
    const QString archive = backupArchivePath(allEntriesJob());
    const QString user = scratch().path() + QStringLiteral("/restored/anna/");
    double total = 0;
    backuparchive::RestoreReport r;
    for (auto _ : state) {
        freshFolder(user);
        QElapsedTimer clock;
        clock.start();
        r = backuparchive::restoreArchive(archive, user, {});
        const double s = clock.nsecsElapsed() / 1e9;
        // Restoring nothing counts as a failure too, as it would otherwise show up as a very good
        // time.
        if (!r.error.isEmpty() || r.restored == 0) {
            state.SkipWithError("restore failed");
            return;
        }
        total += s;
        state.SetIterationTime(s);
    }
    const double ms = total * 1000 / double(state.iterations());
    state.counters["files"] = double(r.restored);
    state.counters["ratio"] = g_sevenZipExtractMs > 0 ? ms / g_sevenZipExtractMs : 0;
    state.counters["bound"] = kRestoreBound;
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object, which picks its platform plugin when constructed; the
    // benchmark then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    diary(); // generated (or found in the cache) before any clock runs
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
