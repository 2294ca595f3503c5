// Reading and writing one key of a large config file: both are one pass over the file, so the
// time per byte stays flat from 1 MB to 10 MB.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/cini_file.h"
#include "settings/private_profile.h"

namespace {

// A file of about `bytes` bytes: many sections of ordinary keys, the wanted section last.
QByteArray BigFile(qsizetype bytes) {
    QByteArray content;
    content.reserve(bytes + 64);
    for (int section = 0; content.size() < bytes; ++section) {
        content.append("[section" + QByteArray::number(section) + "]\r\n");
        for (int key = 0; key < 20; ++key) {
            content.append("key" + QByteArray::number(key) + " = some ordinary value\r\n");
        }
    }
    content.append("[information]\r\ntext1=\xca\xa5\xb5\xae\xbf\xec\xc0\xd6\r\n");
    return content;
}

void BM_FindValue(benchmark::State& state) {
    const QByteArray content = BigFile(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile::FindValue(content, "information", "text1"));
    }
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(BM_FindValue)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_GetIniKeyFromFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    const QByteArray content = BigFile(state.range(0));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    CINIFile ini;
    ini.setINIFileName(path);
    for (auto _ : state) benchmark::DoNotOptimize(ini.GetIniKey("information", "text1"));
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(BM_GetIniKeyFromFile)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_EditContent(benchmark::State& state) {
    const QByteArray content = BigFile(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            profile::EditContent(content, "information", QByteArrayView("text1"), "new"));
    }
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(BM_EditContent)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
