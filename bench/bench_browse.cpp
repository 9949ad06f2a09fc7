// Browsing: from a selection in the entry list until the page it shows has
// been painted, in-process on the offscreen platform.
//
// One benchmark per list entry. Every sample runs in a fresh main window,
// so each page is measured at its first switch to it: built then (the
// window builds only the About page before it is first shown), its picture
// decoded, its text blocks laid out for the first time. The window is
// built, shown and painted, the entry above is selected and painted (the
// way a user walks down the list), and then the timed step selects the
// entry and delivers the posted events, which build the page and paint the
// window's changed parts. The page must have received its paint event by
// then, or the sample is an error. The counter "built" tells whether the
// page was built within the timed step (1), or already (the About page, 0).
//
// Run with --benchmark_repetitions=N; bench/run-all.sh pools the samples
// of all entries for the median.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <chrono>
#include <memory>
#include <string>

#include "app/catalogue/catalogue.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "platform/application.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/page.h"
#include "toolkit/widgets/pagecontrol.h"

using namespace zelvanor;

namespace {

class TPaintCount final : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Delivers every posted event, the window's paint included.
void Settle()
{
    QCoreApplication::sendPostedEvents();
}

// Before the measured step: everything pending is done, window system
// events (a late expose) included, so that none of it is measured.
void SettleFully()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

bool ShowAndPaint(TForm1& form)
{
    form.show();
    for (int i = 0; i < 1000 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    SettleFully();
    return form.windowHandle() && form.windowHandle()->isExposed();
}

// The measured step, a function of its own so that a profiler can single
// it out (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*SelectAndPaint*').
[[gnu::noinline]] void SelectAndPaint(TForm1& form, int position)
{
    form.ListBox1->setCurrentRow(position);
    Settle();
}

void BM_SelectEntry(benchmark::State& state)
{
    const int position = int(state.range(0));
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>();
        if (!ShowAndPaint(*form)) {
            state.SkipWithError("the window was not exposed");
            return;
        }
        if (position > 0) {
            form->ListBox1->setCurrentRow(position - 1);
            SettleFully();
        }
        TPaintCount watch;
        // The page as the control holds it, not built by asking for it.
        auto* page = static_cast<TPage*>(form->PageControl1->Page(position));
        const bool builtBefore = page->Built();
        page->installEventFilter(&watch);

        const auto start = std::chrono::steady_clock::now();
        SelectAndPaint(*form, position);
        const auto end = std::chrono::steady_clock::now();

        page->removeEventFilter(&watch);
        if (form->PageControl1->ActiveIndex() != position || watch.Paints == 0) {
            state.SkipWithError("the selected page was not shown and painted");
            return;
        }
        if (!page->Built()) {
            state.SkipWithError("the selected page was not built");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["built"] = builtBefore ? 0 : 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpProgram(app);
    for (int i = 0; i < kPageCount; ++i) {
        const std::string name = "BM_SelectEntry/" + std::string(PageAt(i)->ListText);
        benchmark::RegisterBenchmark(name.c_str(), BM_SelectEntry)
            ->Arg(i)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
