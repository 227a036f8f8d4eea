#pragma once

// The benchmark programs' shared start: the machine is shared, so unless the command
// line says otherwise every figure is repeated five times and compared by its median.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

inline void runRepeated(int argc, char **argv, benchmark::BenchmarkReporter &reporter)
{
    std::vector<char *> args(argv, argv + argc);
    bool repetitions = false;
    for (char *a : args)
        repetitions |= std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    char defaultRepetitions[] = "--benchmark_repetitions=5";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        args.push_back(defaultRepetitions);
        args.push_back(aggregatesOnly);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
