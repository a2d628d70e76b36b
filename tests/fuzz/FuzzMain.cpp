// The main of every fuzz target. `--replay PATH...` runs each file (or every
// file of each folder) once through the target and its oracle, as ctest does
// in every build; otherwise, in a build with libFuzzer, the arguments go to
// libFuzzer, which fuzzes.

#include "FuzzKit.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));
#if defined(ORVO_FUZZ_DRIVER)
extern "C" int LLVMFuzzerRunDriver(int *argc, char ***argv, int (*callback)(const std::uint8_t *, std::size_t));
#endif

namespace {

// A replayed file that takes longer than this has gone far past what its
// size allows (a quadratic step): the bound is generous for a loaded machine
// and a sanitizer build.
constexpr qint64 kReplayBoundMs = 60000;

QStringList replayFiles(int argc, char **argv, int from)
{
    QStringList files;
    for (int i = from; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            QStringList inFolder;
            QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                inFolder.append(it.next());
            std::sort(inFolder.begin(), inFolder.end());
            files += inFolder;
        } else {
            files.append(path);
        }
    }
    return files;
}

int replay(int argc, char **argv)
{
    const QStringList files = replayFiles(argc, argv, 2);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no corpus files to replay\n");
        return 1;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
        QElapsedTimer clock;
        clock.start();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
        const qint64 took = clock.elapsed();
        if (took > kReplayBoundMs) {
            std::fprintf(stderr, "ORACLE FAILED: %s took %lld ms, over the bound of %lld ms\n", qPrintable(path),
                         static_cast<long long>(took), static_cast<long long>(kReplayBoundMs));
            return 1;
        }
    }
    std::fprintf(stderr, "replayed %lld files\n", static_cast<long long>(files.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--replay") == 0) {
        if (LLVMFuzzerInitialize)
            LLVMFuzzerInitialize(&argc, &argv);
        return replay(argc, argv);
    }
#if defined(ORVO_FUZZ_DRIVER)
    return LLVMFuzzerRunDriver(&argc, &argv, &LLVMFuzzerTestOneInput);
#else
    std::fprintf(stderr, "This build has no fuzzer (it needs Clang with libFuzzer): use --replay PATH...\n");
    return 2;
#endif
}
