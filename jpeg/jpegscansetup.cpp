/*
 * Walks a JPEG's marker segments up to the first scan and collects what a DC-only decoder needs.
 * Each segment's handler fills the setup, the Huffman tables or the parser's own quantizer slots,
 * and the scan header then ties these to the components, so tables may come before or after the
 * frame header. A refusal at any step returns a default setup, whose zero scanStart marks it
 * invalid; only a fully accepted scan header gets its offset stored.
 */
#include "jpegscansetup.h"

namespace {

enum Marker : uchar {
    Baseline = 0xC0,
    ExtendedHuffman = 0xC1,
    HuffmanTables = 0xC4,
    ArithmeticConditioning = 0xCC,
    StartOfImage = 0xD8,
    EndOfImage = 0xD9,
    StartOfScan = 0xDA,
    QuantizationTables = 0xDB,
    NumberOfLines = 0xDC,
    RestartInterval = 0xDD,
    Adobe = 0xEE,
};

// SOF2–SOF15 other than the two sequential Huffman ones: progressive, lossless,
// hierarchical or arithmetic coding.
bool isOtherFrame(uchar marker)
{
    // 0xC4, 0xC8 and 0xCC lie inside the range but start no frame.
    return marker >= 0xC2 && marker <= 0xCF && marker != HuffmanTables && marker != 0xC8
        && marker != ArithmeticConditioning;
}

// RST0–RST7 and TEM stand alone, without a length.
bool standsAlone(uchar marker)
{
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

const int YCbCrTransform = 1;

class Parser
{
public:
    explicit Parser(const QByteArray &data)
        : bytes(reinterpret_cast<const uchar *>(data.constData())), size(data.size())
    {
    }

    JpegScanSetup run()
    {
        if (size < 4 || bytes[0] != 0xFF || bytes[1] != StartOfImage)
            return JpegScanSetup();
        int at = 2;
        // Any other byte where a marker is due ends the walk with an invalid setup.
        while (at < size && bytes[at] == 0xFF) {
            while (at < size && bytes[at] == 0xFF) // fill bytes before a marker
                ++at;
            if (at >= size)
                break;
            const uchar marker = bytes[at++];
            if (standsAlone(marker))
                continue;
            if (at + 2 > size)
                break;
            const int length = bytes[at] << 8 | bytes[at + 1]; // counts itself
            // A length below 2 would make bodyLength negative; a length of 17 leaves a body of 15
            // bytes.
            if (length < 2 || at + length > size)
                break;
            const uchar *body = bytes + at + 2;
            const int bodyLength = length - 2;
            // Advancing before the dispatch leaves at just past the scan header once that is
            // accepted, which is where the entropy-coded data starts.
            at += length;
            if (marker == StartOfScan)
                return scan(body, bodyLength) ? finished(at) : JpegScanSetup();
            if (!segment(marker, body, bodyLength))
                break;
        }
        return JpegScanSetup();
    }

private:
    bool segment(uchar marker, const uchar *body, int length)
    {
        switch (marker) {
        case Baseline:
        case ExtendedHuffman:
            return frame(body, length);
        case HuffmanTables:
            return huffmanTables(body, length);
        case QuantizationTables:
            return quantizationTables(body, length);
        case RestartInterval:
            if (length != 2)
                return false;
            setup.restartInterval = body[0] << 8 | body[1];
            return true;
        case Adobe:
            // The transform is the twelfth byte, after the name, a version and two flag words. A
            // shorter segment or one with another name is ignored, not refused.
            if (length >= 12 && QByteArray::fromRawData(reinterpret_cast<const char *>(body), 5) == "Adobe")
                adobeTransform = body[11];
            return true;
        case StartOfImage:
        case EndOfImage:
        case ArithmeticConditioning:
        case NumberOfLines:
            return false;
        default:
            // Application data, comments and other unlisted segments are skipped; a frame of an
            // unsupported kind ends the reading.
            return !isOtherFrame(marker);
        }
    }

    bool frame(const uchar *body, int length)
    {
        // Components already present mean a second frame header, which is refused.
        if (!setup.components.isEmpty() || length < 6 || body[0] != 8)
            return false;
        // The header stores the height before the width.
        setup.size = QSize(body[3] << 8 | body[4], body[1] << 8 | body[2]);
        const int count = body[5];
        if (setup.size.isEmpty() || (count != 1 && count != 3) || length < 6 + 3 * count)
            return false; // a height of 0 would come in a DNL marker after the scan
        for (int i = 0; i < count; ++i) {
            const uchar *c = body + 6 + 3 * i;
            JpegScanSetup::Component component;
            component.id = c[0];
            // The high half of the byte is horizontal: 0x21 gives h = 2 and v = 1.
            component.h = c[1] >> 4;
            component.v = c[1] & 15;
            // Only the slot is kept here, because its table may still follow the frame header.
            frameQuantizer[i] = c[2];
            // The component is not in the list yet, so indexOf() finds only an earlier one with
            // the same id.
            if (component.h < 1 || component.h > 2 || component.v < 1 || component.v > 2 || c[2] > 3
                || indexOf(component.id) >= 0)
                return false;
            setup.components << component;
        }
        return true;
    }

    bool huffmanTables(const uchar *body, int length)
    {
        int at = 0;
        // One segment may hold several tables, each taking 17 bytes plus its symbols.
        while (at < length) {
            if (length - at < 17)
                return false;
            const int tableClass = body[at] >> 4, slot = body[at] & 15;
            if (tableClass > 1 || slot > 3)
                return false;
            const uchar *counts = body + at + 1;
            const uchar *symbols = counts + 16;
            // The AC tables fill the second half of the array: class 1, slot 1 is index 5.
            if (!(*tables)[tableClass * 4 + slot].build(counts, symbols, length - at - 17, tableClass == 1))
                return false;
            int total = 0;
            for (int i = 0; i < 16; ++i)
                total += counts[i];
            at += 17 + total;
        }
        return true;
    }

    bool quantizationTables(const uchar *body, int length)
    {
        int at = 0;
        while (at < length) {
            const int precision = body[at] >> 4, slot = body[at] & 15;
            const int tableBytes = precision == 0 ? 64 : 128;
            if (precision > 1 || slot > 3 || length - at < 1 + tableBytes)
                return false;
            const uchar *values = body + at + 1;
            // Values come in zigzag order, so the first is the DC one and the other 63 are passed
            // over. With 16-bit precision, 0x01 0x2C reads as 300.
            quantizer[slot] = precision == 0 ? values[0] : values[0] << 8 | values[1];
            if (quantizer[slot] == 0)
                return false;
            at += 1 + tableBytes;
        }
        return true;
    }

    // Only the first scan is read, and it must hold every component (interleaved, or the
    // one component of a grey picture).
    bool scan(const uchar *body, int length)
    {
        const int count = setup.components.size();
        // The exact length is 6 bytes for one component and 10 for three.
        if (count == 0 || length < 1 || body[0] != count || length != 1 + 2 * count + 3)
            return false;
        int blocksPerUnit = 0;
        for (int i = 0; i < count; ++i) {
            const int index = indexOf(body[1 + 2 * i]);
            if (index < 0 || setup.scanOrder.contains(index))
                return false;
            JpegScanSetup::Component &c = setup.components[index];
            c.dcTable = body[2 + 2 * i] >> 4;
            c.acTable = 4 + (body[2 + 2 * i] & 15);
            // Looked up at the scan, so the latest definition of the slot counts; 0 means that no
            // table filled it.
            c.quantizer = quantizer[frameQuantizer[index]];
            // The index checks come first, so that a bad slot never reaches the array.
            if (c.dcTable > 3 || c.acTable > 7 || !(*tables)[c.dcTable].isValid()
                || !(*tables)[c.acTable].isValid() || c.quantizer == 0)
                return false;
            setup.scanOrder << index;
            blocksPerUnit += c.h * c.v;
        }
        const uchar *spectral = body + 1 + 2 * count;
        if (spectral[0] != 0 || spectral[1] != 63 || spectral[2] != 0)
            return false; // not a sequential scan
        // An interleaved unit may hold at most 10 blocks: 2x2, 1x1, 1x1 makes 6 and passes, three
        // times 2x2 makes 12 and fails. A lone component is not interleaved, so its factors do not
        // matter here.
        return (count == 1 || blocksPerUnit <= 10) && isYCbCr();
    }

    // Three components are YCbCr unless an Adobe marker says otherwise or, without one,
    // the components are named R, G and B.
    bool isYCbCr() const
    {
        if (setup.components.size() == 1)
            return true;
        // Still -1 when no Adobe segment was read; otherwise its word outranks the component ids.
        if (adobeTransform >= 0)
            return adobeTransform == YCbCrTransform;
        return !(setup.components[0].id == 'R' && setup.components[1].id == 'G' && setup.components[2].id == 'B');
    }

    int indexOf(int id) const
    {
        for (int i = 0; i < setup.components.size(); ++i) {
            if (setup.components[i].id == id)
                return i;
        }
        return -1;
    }

    JpegScanSetup finished(int scanStart)
    {
        setup.scanStart = scanStart;
        // Shares the array instead of copying it, so it outlives the parser and copies of the
        // setup use the same tables.
        setup.tables = tables;
        return setup;
    }

    const uchar *const bytes;
    const int size;
    JpegScanSetup setup;
    std::shared_ptr<std::array<HuffmanSkipTable, 8>> tables = std::make_shared<std::array<HuffmanSkipTable, 8>>();
    int quantizer[4] = {0, 0, 0, 0};
    int frameQuantizer[3] = {0, 0, 0};
    int adobeTransform = -1;
};

} // namespace

JpegScanSetup JpegScanSetup::read(const QByteArray &data)
{
    return Parser(data).run();
}
