// Goals: any document the renderer accepts is printed in under 1 s; 1 MB of
// ordinary text in under 0.5 s. Measured on the printing itself (what the
// renderer runs on its thread pool), for the largest payloads it accepts:
// a letter of 1,000,000 characters of words, eight unbroken runs of 125,000,
// a call sheet's note as one run of 1,000,000, and a crew of 2,000.
#include "localbackend/documents/DocumentsPrint.h"


#include <benchmark/benchmark.h>

namespace {

using namespace orvo::localbackend;

// Builds letters and call sheets of extreme size and times the printing alone, with no server or
// network. The letter benchmarks pass a generated body through letterWith to printOrRefuse, which
// checks the cap before it times anything; the call sheet benchmarks fill a SheetPrint themselves
// and print it in their own loops. The input is built once, outside the timed loop, and has no
// randomness, so runs are comparable.
QString ordinaryText(qsizetype characters)
{
    QString text;
    // The loop stops at the first word that reaches the target, so the text can overshoot by part
    // of a word; the 64 spare characters absorb that without a reallocation. For 10 characters it
    // builds "word0 word1 " and left cuts it to "word0 word".
    text.reserve(characters + 64);
    for (int i = 0; text.size() < characters; ++i)
        text += QStringLiteral("word%1 ").arg(i % 977) + (i % 17 == 16 ? QStringLiteral("\n") : QString());
    return text.left(characters);
}

QString unbrokenRuns(int runs, qsizetype each)
{
    QString text;
    // The newline counts towards each: 8 runs of 124,000 give 123,999 letters and a newline
    // apiece, 992,000 characters in all. Run r uses the r-th letter from a, so 8 runs end at h.
    for (int r = 0; r < runs; ++r)
        text += QString(each - 1, QChar(u'a' + r)) + QLatin1Char('\n');
    return text;
}

LetterPrint letterWith(const QString &body)
{
    LetterPrint letter;
    letter.bearerName = QStringLiteral("Inès Duval");
    letter.projectTitle = QStringLiteral("Salt & Cedar");
    letter.issuedOn = QStringLiteral("2031-03-14");
    letter.signatoryName = QStringLiteral("Édith Marchand");
    letter.bodyText = body;
    return letter;
}

void printOrRefuse(benchmark::State &state, const LetterPrint &letter)
{
    if (printRefusal(letter)) {
        state.SkipWithError("refused: over the cap");
        return;
    }
    qsizetype bytes = 0;
    // A print that yields no value counts as 0 bytes, so a failure shows as pdf_kb 0 and not as an
    // error.
    for (auto _ : state)
        bytes = printLetter(letter).value_or(QByteArray()).size();
    state.counters["pdf_kb"] = double(bytes) / 1024;
}

void BM_LetterOfOrdinaryText1MB(benchmark::State &state)
{
    // The 200 characters held back leave room under the cap for the names, title and date that
    // letterWith adds.
    printOrRefuse(state, letterWith(ordinaryText(kPrintCharacterCap - 200)));
}
BENCHMARK(BM_LetterOfOrdinaryText1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LetterOfEightUnbrokenRuns(benchmark::State &state)
{
    printOrRefuse(state, letterWith(unbrokenRuns(8, 124'000)));
}
BENCHMARK(BM_LetterOfEightUnbrokenRuns)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CallSheetNoteOfOneRun(benchmark::State &state)
{
    SheetPrint sheet;
    sheet.title = QStringLiteral("Salt & Cedar day");
    sheet.date = QStringLiteral("2031-03-14");
    sheet.timezone = QStringLiteral("Europe/Paris");
    // One word with no space or newline, so the layout finds no ordinary place to break a line.
    sheet.weatherNote = QString(kPrintCharacterCap - 200, u'w');
    if (printRefusal(sheet)) {
        state.SkipWithError("refused: over the cap");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(printCallSheet(sheet));
}
BENCHMARK(BM_CallSheetNoteOfOneRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CallSheetCrewOf2000(benchmark::State &state)
{
    SheetPrint sheet;
    sheet.title = QStringLiteral("Salt & Cedar day");
    sheet.date = QStringLiteral("2031-03-14");
    sheet.generalCall = QStringLiteral("07:30");
    for (int i = 0; i < 2000; ++i) {
        SheetPrint::Person person;
        person.roleKey = QStringLiteral("photo_assistant");
        person.slot = i + 1;
        person.name = QStringLiteral("Crew member %1").arg(i + 1);
        // Pads the index to four digits, so person 7 in the loop gets a number ending in 0007 and
        // all 2,000 numbers are distinct and equally long.
        person.phone = QStringLiteral("+33 6 00 00 %1").arg(i, 4, 10, QLatin1Char('0'));
        person.callTime = QStringLiteral("08:00");
        sheet.team.append(person);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(printCallSheet(sheet));
}
BENCHMARK(BM_CallSheetCrewOf2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
