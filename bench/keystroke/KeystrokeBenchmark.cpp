// Time of one keystroke, from the key press until every dependent field or
// figure holds its new text and the window has repainted, for Ruvello's main
// window and for the floor (a bare Qt window wired the naive way). Prints each
// Ruvello case as a ratio to the floor's keystroke.

#include "BenchApplication.h"
#include "FloorWindow.h"
#include "MedianRuns.h"
#include "RuvelloWindow.h"
#include "TRxCalcEdit.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

using ruvello::TForm1;

// Digit, then Backspace: the text returns to where it was, so every iteration
// does the same work. Each of the two keys changes the text and converts.
void typeAndTakeBack(QWidget* field, benchmark::State& state)
{
    for (auto _ : state) {
        QTest::keyClick(field, Qt::Key_7);
        QCoreApplication::processEvents();
        QTest::keyClick(field, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void focus(QWidget* window, QWidget* page, QTabWidget* tabs, QWidget* field)
{
    window->show();
    tabs->setCurrentWidget(page);
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

void BM_FloorKeystroke(benchmark::State& state)
{
    ruvello::floor::FloorWindow window;
    QLineEdit* field = window.prototypeField();
    focus(&window, field->parentWidget(), window.tabs(), field);
    QTest::keyClicks(field, QStringLiteral("1000"));
    typeAndTakeBack(field, state);
}

using ruvello::bench::RuvelloWindow;

void BM_RuvelloForwardKeystroke(benchmark::State& state)
{
    RuvelloWindow window;
    TForm1& form = window.form;
    focus(&form, form.TabSheet1, form.PageControl1, form.orig);
    QTest::keyClicks(form.orig, QStringLiteral("1000"));
    typeAndTakeBack(form.orig, state);
}

void BM_RuvelloSpeedKeystroke(benchmark::State& state)
{
    RuvelloWindow window;
    TForm1& form = window.form;
    focus(&form, form.TabSheet2, form.PageControl1, form.origed);
    QTest::keyClicks(form.origed, QStringLiteral("100"));
    typeAndTakeBack(form.origed, state);
}

// Enter in the Z field: back conversion plus the nested forward conversion.
// Between two Enters the Z field alternates between 4.55 and 4.56, so each
// Enter really changes the prototype size; that set-up is not timed.
void BM_RuvelloBackConversionEnter(benchmark::State& state)
{
    RuvelloWindow window;
    TForm1& form = window.form;
    focus(&form, form.TabSheet1, form.PageControl1, form.zedi);
    bool high = false;
    for (auto _ : state) {
        state.PauseTiming();
        form.zedi->selectAll();
        QTest::keyClicks(form.zedi, high ? QStringLiteral("4.56") : QStringLiteral("4.55"));
        high = !high;
        state.ResumeTiming();
        QTest::keyClick(form.zedi, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FloorKeystroke);
BENCHMARK(BM_RuvelloForwardKeystroke);
BENCHMARK(BM_RuvelloSpeedKeystroke);
BENCHMARK(BM_RuvelloBackConversionEnter);

// Prints each case's median time per keystroke and its ratio to the floor's.
void printRatios(const std::map<std::string, double>& secondsPerKey)
{
    const auto floor =
        std::find_if(secondsPerKey.begin(), secondsPerKey.end(), [](const auto& entry) {
            return entry.first.starts_with("BM_FloorKeystroke");
        });
    if (floor == secondsPerKey.end())
        return;
    std::printf("\nper keystroke, median, ratio to the floor (%.1f us):\n", floor->second * 1e6);
    for (const auto& [name, seconds] : secondsPerKey)
        std::printf("  %-50s %8.1f us  %5.2fx\n", name.c_str(), seconds * 1e6,
                    seconds / floor->second);
}

} // namespace

int main(int argc, char** argv)
{
    ruvello::bench::BenchApplication application(argv[0]);

    // The machine is noisy: by default repeat each case, interleaved in a
    // random order, and compare medians. Flags on the command line win.
    printRatios(ruvello::bench::RunForMedians(
        argc, argv,
        {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
         "--benchmark_min_time=0.2", "--benchmark_report_aggregates_only=true"}));
    return 0;
}
