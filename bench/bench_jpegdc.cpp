// One 12-megapixel JPEG reduced to 1/8 of its size, CPU time per picture on one thread:
// TurboJPEG's DCT-scaled decode (as JpegReader does it, which still decodes every
// coefficient) against the DC-only decoder (which only skips the AC codes), and the full
// decode for scale; and the two reduced decodes paired on each picture in turn, whose
// ratio the shared machine's load moves least. The pictures are the picture browser
// benchmark's: pages of text (0) and busy photographs (1), baseline and without EXIF as
// the suite's snapshots.

#include "jpeg/jpegdcdecoder.h"
#include "jpeg/jpegreader.h"
#include "benchpictures.h"
#include "cputime.h"
#include "repeatedrun.h"

#include <QGuiApplication>

#include <map>
#include <string>
#include <vector>

namespace {

enum Kind { Pages, Photographs };
const char *const KindNames[] = {"pages", "photographs"};
const int Distinct = 4; // pictures per kind, decoded in turn

const std::vector<QByteArray> &pictures(int kind)
{
    static std::map<int, std::vector<QByteArray>> made;
    auto &list = made[kind];
    for (int seed = int(list.size()); seed < Distinct; ++seed)
        list.push_back(kind == Pages ? BenchPictures::pageJpeg(seed) : BenchPictures::encode(BenchPictures::photo(seed)));
    return list;
}

template<typename Decode>
void decodeInTurn(benchmark::State &state, Decode decode)
{
    const auto &list = pictures(int(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        const QImage image = decode(list[next]);
        if (image.isNull()) {
            state.SkipWithError("not decoded");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
        next = (next + 1) % list.size();
    }
}

void BM_TurboJpegEighth(benchmark::State &state)
{
    decodeInTurn(state, [](const QByteArray &data) { return JpegReader::read(data, 8); });
}

void BM_DcOnly(benchmark::State &state)
{
    decodeInTurn(state, [](const QByteArray &data) { return JpegDcDecoder::decode(data); });
}

void BM_TurboJpegFull(benchmark::State &state)
{
    decodeInTurn(state, [](const QByteArray &data) { return JpegReader::read(data, 1); });
}

// Both reduced decodes of each picture in turn, in one loop: on a shared machine whose
// load comes and goes, the two see the same load, and their ratio is steadier than
// that of two figures taken apart.
void BM_Paired(benchmark::State &state)
{
    const auto &list = pictures(int(state.range(0)));
    double dc = 0, eighth = 0;
    size_t next = 0;
    for (auto _ : state) {
        const QByteArray &data = list[next];
        next = (next + 1) % list.size();
        const double start = threadMs();
        const QImage ours = JpegDcDecoder::decode(data);
        const double between = threadMs();
        const QImage theirs = JpegReader::read(data, 8);
        dc += between - start;
        eighth += threadMs() - between;
        if (ours.isNull() || theirs.isNull()) {
            state.SkipWithError("not decoded");
            break;
        }
    }
    state.counters["dc_ms"] = dc / double(state.iterations());
    state.counters["eighth_ms"] = eighth / double(state.iterations());
    state.counters["dc_per_eighth"] = dc / eighth;
}

// The DC-only decode's CPU time against TurboJPEG's 1/8 and full decodes, by medians.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            std::string name = r.benchmark_name();
            name = name.substr(0, name.find("_median"));
            cpu[name] = r.GetAdjustedCPUTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (int kind : {Pages, Photographs}) {
            const std::string k = "/" + std::to_string(kind);
            const double dc = cpu["BM_DcOnly" + k], eighth = cpu["BM_TurboJpegEighth" + k],
                         full = cpu["BM_TurboJpegFull" + k];
            if (dc > 0 && eighth > 0 && full > 0)
                std::printf("%-12s DC only %6.2f ms, TurboJPEG 1/8 %6.2f ms, full %6.2f ms: "
                            "DC/eighth %.3f, DC/full %.3f, eighth/full %.3f\n",
                            KindNames[kind], dc, eighth, full, dc / eighth, dc / full, eighth / full);
        }
    }

private:
    std::map<std::string, double> cpu;
};

} // namespace

BENCHMARK(BM_TurboJpegEighth)->Arg(Pages)->Arg(Photographs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DcOnly)->Arg(Pages)->Arg(Photographs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paired)->Arg(Pages)->Arg(Photographs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegFull)->Arg(Pages)->Arg(Photographs)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the pages
    for (int kind : {Pages, Photographs})
        pictures(kind); // made before any figure is taken
    RatioReporter reporter;
    runRepeated(argc, argv, reporter);
    return 0;
}
