// Entry point of every benchmark program: a headless GL context first, then the benchmarks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/HeadlessGLContext.h"
#include "engine/runtime/Director.h"

int main(int argc, char** argv) {
    std::string error;
    std::unique_ptr<desktop::HeadlessGLContext> context = desktop::HeadlessGLContext::create(64, 64, &error);
    if (!context) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    engine::Director::shared().setGLContext(context.get());
    engine::Director::shared().setGLDefaultValues();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
