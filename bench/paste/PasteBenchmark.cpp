// Time of one paste of a megabyte into the prototype size, from Ctrl+V until
// the field and every dependent field hold their new text, for Ruvello's main
// window and for the floor (a bare QLineEdit wired the naive way). Ruvello's
// field takes the whole text, not QLineEdit's first 32767 characters, so the
// floor's field is given the same room here. Prints each Ruvello case as a
// ratio to the floor's paste of the same text, so what Qt's line edit costs
// and what Ruvello adds stand apart.

#include "FloorWindow.h"
#include "TApplication.h"
#include "TRxCalcEdit.h"
#include "Unit1.h"
#include "Unit2.h"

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
#include <vector>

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
// every iteration does the same work.
void pasteOver(QLineEdit* field, const QString& text, benchmark::State& state)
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

struct RuvelloWindow
{
    RuvelloWindow()
    {
        ruvello::AboutBox = &about;
        ruvello::Form1 = &form;
    }
    ~RuvelloWindow()
    {
        ruvello::Form1 = nullptr;
        ruvello::AboutBox = nullptr;
    }
    ruvello::TAboutBox about;
    ruvello::TForm1 form;
};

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

// Keeps each case's median time per paste over the repetitions, to print the
// ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end() && items->second.value > 0)
                m_seconds[run.run_name.function_name] = 1.0 / items->second.value;
        }
    }

    void PrintRatios() const
    {
        std::printf("\nper paste, median, ratio to the floor's paste of the same text:\n");
        for (const char* text : {"Letters", "Decimals"}) {
            const auto floor = m_seconds.find(std::string("BM_Floor") + text);
            const auto ruvello = m_seconds.find(std::string("BM_Ruvello") + text);
            if (floor == m_seconds.end() || ruvello == m_seconds.end())
                continue;
            std::printf("  %-9s Ruvello %9.2f ms, floor %9.2f ms  %6.2fx\n", text,
                        ruvello->second * 1e3, floor->second * 1e3,
                        ruvello->second / floor->second);
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ruvello::TApplication::CommandLine commandLine(argv[0]);
    ruvello::TApplication application(commandLine);
    application.SetTitle(QStringLiteral("Ruvello"));
    application.Fields().SetSeparators({u'.', u','});

    // The machine is noisy: by default repeat each case, interleaved in a
    // random order, and compare medians. Flags on the command line win.
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    for (std::string* flag : {&repetitions, &interleaving, &aggregatesOnly})
        arguments.insert(arguments.begin() + 1, flag->data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
