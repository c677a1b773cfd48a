// Time of one paste of a megabyte into the prototype size, from Ctrl+V until
// the field and every dependent field hold their new text, for Ruvello's main
// window and for the floor (a bare QLineEdit wired the naive way). Ruvello's
// field takes the whole text, not QLineEdit's first 32767 characters, so the
// floor's field is given the same room here. Prints each Ruvello case as a
// ratio to the floor's paste of the same text, so what Qt's line edit costs
// and what Ruvello adds stand apart.

#include "BenchApplication.h"
#include "FloorWindow.h"
#include "MedianRuns.h"
#include "RuvelloWindow.h"
#include "TRxCalcEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

namespace {

constexpr qsizetype kMegabyte = 1 << 20;

// Refused by Ruvello (a beep, and the text before comes back all selected);
// the floor takes it as it stands.
QString letters()
{
    return QString(kMegabyte, u'x');
}

// Taken by both: a number with a megabyte of decimals.
QString decimals()
{
    return QStringLiteral("0.") + QString(kMegabyte, u'3');
}

// Each paste replaces "1" all selected, put back untimed with one key, so
// every iteration does the same work. Field: a QLineEdit or Ruvello's field.
template <typename Field> void pasteOver(Field* field, const QString& text, benchmark::State& state)
{
    QGuiApplication::clipboard()->setText(text);
    for (auto _ : state) {
        state.PauseTiming();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_1);
        field->selectAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keySequence(field, QKeySequence::Paste);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void show(QWidget* window, QWidget* page, QTabWidget* tabs, QWidget* field)
{
    window->show();
    tabs->setCurrentWidget(page);
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

void floorPaste(benchmark::State& state, const QString& text)
{
    ruvello::floor::FloorWindow window;
    QLineEdit* field = window.prototypeField();
    field->setMaxLength(std::numeric_limits<int>::max());
    show(&window, field->parentWidget(), window.tabs(), field);
    pasteOver(field, text, state);
}

using ruvello::bench::RuvelloWindow;

void ruvelloPaste(benchmark::State& state, const QString& text)
{
    RuvelloWindow window;
    ruvello::TForm1& form = window.form;
    show(&form, form.TabSheet1, form.PageControl1, form.orig);
    pasteOver(form.orig, text, state);
}

void BM_FloorLetters(benchmark::State& state)
{
    floorPaste(state, letters());
}
void BM_RuvelloLetters(benchmark::State& state)
{
    ruvelloPaste(state, letters());
}
void BM_FloorDecimals(benchmark::State& state)
{
    floorPaste(state, decimals());
}
void BM_RuvelloDecimals(benchmark::State& state)
{
    ruvelloPaste(state, decimals());
}

BENCHMARK(BM_FloorLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuvelloLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDecimals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuvelloDecimals)->Unit(benchmark::kMillisecond);

// Prints each text's median time per paste and Ruvello's ratio to the floor.
void printRatios(const std::map<std::string, double>& secondsPerPaste)
{
    std::printf("\nper paste, median, ratio to the floor's paste of the same text:\n");
    for (const char* text : {"Letters", "Decimals"}) {
        const auto floor = secondsPerPaste.find(std::string("BM_Floor") + text);
        const auto ruvello = secondsPerPaste.find(std::string("BM_Ruvello") + text);
        if (floor == secondsPerPaste.end() || ruvello == secondsPerPaste.end())
            continue;
        std::printf("  %-9s Ruvello %9.2f ms, floor %9.2f ms  %6.2fx\n", text,
                    ruvello->second * 1e3, floor->second * 1e3, ruvello->second / floor->second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    ruvello::bench::BenchApplication application(argv[0]);

    // The machine is noisy: by default repeat each case, interleaved in a
    // random order, and compare medians. Flags on the command line win.
    printRatios(ruvello::bench::RunForMedians(argc, argv,
                                              {"--benchmark_repetitions=5",
                                               "--benchmark_enable_random_interleaving=true",
                                               "--benchmark_report_aggregates_only=true"}));
    return 0;
}
