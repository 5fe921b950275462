// Label benchmarks: what setString of a typical title costs, with the caches
// of shaped paragraphs and glyph bitmaps on and off, side by side.
//
//   build/bench/label_bench --benchmark_filter=SetString
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Label.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/TextShaper.h"

using namespace engine;

namespace {

void setTextCaches(bool enabled) {
    text::setShapeCacheEnabled(enabled);
    text::GlyphCache::shared().setEnabled(enabled);
}

// Alternates between two titles of a language, as a screen does when it shows
// one and then the next: every call renders, none is skipped as unchanged.
void setStringOfTitles(benchmark::State& state, const std::vector<std::string>& titles) {
    const bool cached = state.range(0) != 0;
    setTextCaches(cached);
    Label* label = Label::create(titles[0], "system", 48, Size(600, 0), TextHAlignment::Centre, TextVAlignment::Centre);
    label->setPixelDensity(1.40625f);   // a 1080-pixel screen showing the 768-point design
    label->retain();
    size_t next = 1;
    for (auto _ : state) {
        label->setString(titles[next]);
        next = (next + 1) % titles.size();
        AutoreleasePool::shared().drain();   // the frame ends: the replaced texture goes
    }
    label->release();
    AutoreleasePool::shared().drain();
    setTextCaches(true);
    state.SetLabel(cached ? "cached" : "uncached");
}

}   // namespace

static void BM_SetStringLatinTitle(benchmark::State& state) {
    setStringOfTitles(state, {"Colouring Book", "Pick a picture!"});
}
BENCHMARK(BM_SetStringLatinTitle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_SetStringJapaneseTitle(benchmark::State& state) {
    setStringOfTitles(state, {"ぬりえ", "ほぞんしたよ！"});
}
BENCHMARK(BM_SetStringJapaneseTitle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_SetStringArabicTitle(benchmark::State& state) { setStringOfTitles(state, {"كتاب التلوين", "لون جميل"}); }
BENCHMARK(BM_SetStringArabicTitle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
