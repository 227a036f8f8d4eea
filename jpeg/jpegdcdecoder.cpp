#include "jpegdcdecoder.h"

#include "jpegbitreader.h"
#include "jpegblockstart.h"
#include "jpegscandata.h"
#include "jpegscansetup.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Past this many blocks per component (a picture of about a gigapixel) the planes are
// not worth their memory: the caller's usual path refuses such pictures too.
const qint64 MaxBlocks = 16 * 1024 * 1024;

// One component's DC coefficients, a value per block, over whole MCUs.
struct Plane
{
    int width = 0, height = 0; // in blocks
    int h = 1, v = 1;
    int quantizer = 1;
    std::unique_ptr<qint16[]> dc; // every block written by the scan: left uninitialized
    size_t blocks() const { return size_t(width) * size_t(height); }
};

// A block of the MCU: whose it is, where it goes, and its tables.
struct UnitBlock
{
    int component;
    qint16 *plane;
    size_t unitRow, unitColumn; // an MCU's share of the plane: h × v blocks
    size_t offset;              // within that share
    const JpegBlockStart *start;
    const HuffmanSkipTable *dc, *ac;
};

class ScanDecoder
{
public:
    explicit ScanDecoder(const JpegScanSetup &setup) : setup(setup), tables(*setup.tables) {}

    bool decode(const QByteArray &data, std::vector<Plane> &planes)
    {
        if (!layOut(planes))
            return false;
        const JpegScanData scan(data, setup.scanStart);
        const auto &intervals = scan.intervals();
        const int units = unitsAcross * unitsDown;
        const int perInterval = setup.restartInterval ? setup.restartInterval : units;
        if (intervals.size() < size_t((units + perInterval - 1) / perInterval))
            return false; // restart markers missing: damaged or cut short
        for (size_t i = 0; i * perInterval < size_t(units); ++i) {
            const JpegScanData::Interval &interval = intervals[i];
            if (interval.marker != (i == 0 ? -1 : int(i - 1) & 7))
                return false;
            JpegBitReader reader(scan.bytes() + interval.begin, interval.length);
            const int first = int(i) * perInterval;
            if (!decodeUnits(reader, first, std::min(units, first + perInterval)))
                return false;
            // Each interval holds exactly its MCUs (and the fill bits of its last byte).
            if (setup.restartInterval && !reader.atEnd())
                return false;
        }
        return true;
    }

private:
    // MCUs from first to end, each predictor starting at 0 as every interval does.
    bool decodeUnits(JpegBitReader &reader, int first, int end)
    {
        int predictions[3] = {0, 0, 0};
        size_t x = size_t(first % unitsAcross), y = size_t(first / unitsAcross);
        for (int n = first; n < end; ++n) {
            for (const UnitBlock &b : unit) {
                int difference = 0;
                if (!block(reader, b, difference))
                    return false;
                // Wraps as a decoder's 16-bit coefficients do, whatever a damaged file adds up to.
                int &prediction = predictions[b.component];
                prediction = qint16(prediction + difference);
                b.plane[y * b.unitRow + x * b.unitColumn + b.offset] = qint16(prediction);
            }
            if (reader.overrun())
                return false; // the data ended inside this MCU
            if (int(++x) == unitsAcross) {
                x = 0;
                ++y;
            }
        }
        return true;
    }

    // The MCU's blocks and the planes' sizes. A single component is scanned block by
    // block over the picture's own blocks; interleaved ones MCU by MCU, each
    // component's h × v blocks in turn.
    bool layOut(std::vector<Plane> &planes)
    {
        const QSize size = setup.size;
        int hMax = 1, vMax = 1;
        for (const auto &c : setup.components) {
            hMax = std::max(hMax, c.h);
            vMax = std::max(vMax, c.v);
        }
        const bool single = setup.scanOrder.size() == 1;
        unitsAcross = single ? (size.width() + 7) / 8 : (size.width() + 8 * hMax - 1) / (8 * hMax);
        unitsDown = single ? (size.height() + 7) / 8 : (size.height() + 8 * vMax - 1) / (8 * vMax);
        planes.resize(size_t(setup.components.size()));
        for (int i = 0; i < setup.components.size(); ++i) {
            const auto &c = setup.components[i];
            Plane &p = planes[size_t(i)];
            p.h = single ? 1 : c.h;
            p.v = single ? 1 : c.v;
            p.width = unitsAcross * p.h;
            p.height = unitsDown * p.v;
            p.quantizer = c.quantizer;
            if (qint64(p.width) * p.height > MaxBlocks)
                return false;
            p.dc.reset(new qint16[p.blocks()]);
        }
        for (int index : setup.scanOrder) {
            const auto &c = setup.components[index];
            Plane &p = planes[size_t(index)];
            for (int dy = 0; dy < p.v; ++dy) {
                for (int dx = 0; dx < p.h; ++dx)
                    unit.push_back(UnitBlock{index, p.dc.get(), size_t(p.v) * size_t(p.width), size_t(p.h),
                                             size_t(dy) * size_t(p.width) + size_t(dx), startFor(c),
                                             &tables[size_t(c.dcTable)], &tables[size_t(c.acTable)]});
            }
        }
        return true;
    }

    // One block: its DC difference read, its AC codes skipped.
    static bool block(JpegBitReader &reader, const UnitBlock &b, int &difference)
    {
        reader.refill();
        const quint64 bits = reader.peek();
        const JpegBlockStart::Entry start = b.start->lookup(bits);
        int codeBits = start.codeBits(), magnitude = start.magnitude();
        if (codeBits == 0) {
            const HuffmanSkipTable::Entry e = b.dc->slow(bits);
            if (!e.bits)
                return false;
            codeBits = e.bits;
            magnitude = e.value;
        }
        if (magnitude) {
            const int value = int((bits << codeBits) >> (64 - magnitude));
            // A leading 0 marks a negative value, counted from -(2^n - 1).
            difference = value < 1 << (magnitude - 1) ? value - (1 << magnitude) + 1 : value;
        }
        if (start.block) {
            reader.drop(start.block);
            return true;
        }
        reader.drop(codeBits + magnitude);
        return skipAc(reader, *b.ac);
    }

    // Over the block's 63 AC coefficients: each code's run and magnitude bits only
    // dropped, until the end of block or the last coefficient. One refill serves several
    // lookups of whole runs of codes, keeping the refill's load off most steps' path.
    static bool skipAc(JpegBitReader &reader, const HuffmanSkipTable &table)
    {
        constexpr int RunsPerRefill = 56 / HuffmanSkipTable::MaxRunBits;
        int k = 1;
        for (;;) {
            reader.refill();
            for (int run = 0; run < RunsPerRefill; ++run) {
                // Several codes at once while they stay inside the block.
                const HuffmanSkipTable::Run r = table.run(reader.peek());
                if (k + (r.step & ~HuffmanSkipTable::EndOfBlock) < 64) {
                    reader.drop(r.bits);
                    if (r.step & HuffmanSkipTable::EndOfBlock)
                        return true;
                    k += r.step;
                    continue;
                }
                // One code, with up to 26 bits: the window topped up first.
                reader.refill();
                HuffmanSkipTable::Entry e = table.lookup(reader.peek());
                if (!e.bits && !(e = table.slow(reader.peek())).bits)
                    return false;
                reader.drop(e.bits);
                if (e.value == HuffmanSkipTable::EndOfBlock)
                    return true;
                k += e.value;
                if (k >= 64)
                    return k == 64; // past the last coefficient: damaged
                break;
            }
        }
    }

    // One per pair of tables the components use.
    const JpegBlockStart *startFor(const JpegScanSetup::Component &c)
    {
        auto &start = starts[size_t(c.dcTable * 8 + c.acTable)];
        if (!start)
            start = std::make_unique<JpegBlockStart>(tables[size_t(c.dcTable)], tables[size_t(c.acTable)]);
        return start.get();
    }

    const JpegScanSetup &setup;
    const std::array<HuffmanSkipTable, 8> &tables;
    std::array<std::unique_ptr<JpegBlockStart>, 32> starts;
    std::vector<UnitBlock> unit;
    int unitsAcross = 0, unitsDown = 0;
};

// The blocks' mean samples: a DC coefficient dequantized is eight times its block's
// mean, around 128. Beyond ±2047 any quantizer saturates the sample, so the product
// stays within 32 bits.
std::vector<uchar> samples(const Plane &p)
{
    std::vector<uchar> means(p.blocks());
    for (size_t i = 0; i < means.size(); ++i) {
        const int dc = std::clamp<int>(p.dc[i], -2048, 2047) * p.quantizer;
        means[i] = uchar(std::clamp(((dc + 4) >> 3) + 128, 0, 255));
    }
    return means;
}

// YCbCr to RGB as JFIF has it, in 16-bit fixed point.
QRgb rgb(int y, int cb, int cr)
{
    cb -= 128;
    cr -= 128;
    const int r = y + ((91881 * cr + 32768) >> 16);
    const int g = y + ((-22554 * cb - 46802 * cr + 32768) >> 16);
    const int b = y + ((116130 * cb + 32768) >> 16);
    return qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// One component's samples for a row of the 1/8 picture. A component sampled at half
// the rate has a block for two pixels. At half the rate both ways (4:2:0 chroma) the
// reduced decode this stands in for shows the colour's detail within each block; here
// the blocks' means, taken as lying at their centres, are weighed 3:1 with the next
// block's for the pixel on its side, which follows a smooth picture's colour as closely.
void componentRow(const std::vector<uchar> &means, const Plane &p, bool halfX, bool halfY, int y, int width,
                  int *out)
{
    const int row = halfY ? y >> 1 : y;
    const uchar *a = means.data() + size_t(row) * size_t(p.width);
    if (!halfX || !halfY) {
        for (int x = 0; x < width; ++x)
            out[x] = a[halfX ? x >> 1 : x];
        return;
    }
    const int nearby = y & 1 ? std::min(row + 1, p.height - 1) : std::max(row - 1, 0);
    const uchar *b = means.data() + size_t(nearby) * size_t(p.width);
    for (int x = 0; x < width; ++x) {
        const int column = x >> 1;
        const int side = x & 1 ? std::min(column + 1, p.width - 1) : std::max(column - 1, 0);
        const int near = 3 * a[column] + b[column], far = 3 * a[side] + b[side];
        out[x] = (3 * near + far + 8) >> 4;
    }
}

QImage picture(const JpegScanSetup &setup, const std::vector<Plane> &planes)
{
    const int width = (setup.size.width() + 7) / 8, height = (setup.size.height() + 7) / 8;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    int hMax = 1, vMax = 1;
    for (const Plane &p : planes) {
        hMax = std::max(hMax, p.h);
        vMax = std::max(vMax, p.v);
    }
    std::vector<uchar> means[3];
    for (size_t i = 0; i < planes.size(); ++i)
        means[i] = samples(planes[i]);
    std::vector<int> rows(size_t(width) * planes.size());
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < planes.size(); ++i)
            componentRow(means[i], planes[i], planes[i].h < hMax, planes[i].v < vMax, y, width,
                         rows.data() + i * size_t(width));
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int *luma = rows.data();
        if (planes.size() == 1) {
            for (int x = 0; x < width; ++x)
                line[x] = qRgb(luma[x], luma[x], luma[x]);
            continue;
        }
        const int *cb = luma + width, *cr = cb + width;
        for (int x = 0; x < width; ++x)
            line[x] = rgb(luma[x], cb[x], cr[x]);
    }
    return image;
}

} // namespace

QImage JpegDcDecoder::decode(const QByteArray &data)
{
    const JpegScanSetup setup = JpegScanSetup::read(data);
    if (!setup.isValid())
        return QImage();
    std::vector<Plane> planes;
    if (!ScanDecoder(setup).decode(data, planes))
        return QImage();
    return picture(setup, planes);
}
