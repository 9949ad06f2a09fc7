// The find over the catalogue, without a window: making its index (what
// the first query, typed or on the command line, pays once) and answering
// one query, for queries of each kind. Figures only; a query should take
// well under a millisecond.
#include <benchmark/benchmark.h>

#include <QString>

#include "app/findcatalogue.h"
#include "base/find.h"

using namespace zelvanor;

namespace {

void BM_MakeIndex(benchmark::State& state)
{
    for (auto _ : state) {
        const TFindIndex index(CatalogueFindChips());
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(BM_MakeIndex)->Unit(benchmark::kMicrosecond);

// Ten thousand characters of words that are not in the catalogue.
QString LongQuery()
{
    QString text;
    for (int i = 0; text.size() < 10000; ++i)
        text += QStringLiteral("слово%1 ").arg(i % 97);
    return text.left(10000);
}

void BM_Find(benchmark::State& state, const QString& query, TFindMode mode)
{
    const TFindIndex& index = CatalogueFinder();
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<TFindMatch> matches = index.Find(query, mode);
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["found"] = double(found);
}

const TFindMode kWhole = TFindMode::Whole;
const TFindMode kTyped = TFindMode::AsTyped;
BENCHMARK_CAPTURE(BM_Find, model, QStringLiteral("6300"), kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, brand_and_variant, QStringLiteral("Nokia 3110c"), kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, symptom, QStringLiteral("не видит симку"), kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, two_stems, QStringLiteral("карта памяти"), kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, word_on_every_page, QStringLiteral("Nokia"), kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, model_and_symptom, QStringLiteral("6300 подсветка"), kWhole)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, nothing, QStringLiteral("утюг"), kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, typed_word_begun, QStringLiteral("не видит си"), kTyped)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, typed_digit, QStringLiteral("6"), kTyped)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, ten_thousand_characters, LongQuery(), kWhole)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
