/*
 * Walks a report descriptor item by item, keeping just enough state to tell which report ID each
 * Feature item belongs to. readItem() decodes one item and gives the position of the next;
 * featureReportIds() acts on the item and moves there. The first malformed item ends the walk, and
 * the list is emptied then, so no partial result gets out.
 */
#include "hiddescriptorparser.h"

namespace hid {

namespace {
enum ItemType { Main = 0, Global = 1, Local = 2, Reserved = 3 };
enum MainTag { Feature = 0xB, Collection = 0xA, EndCollection = 0xC };
enum GlobalTag { ReportId = 0x8, Push = 0xA, Pop = 0xB };
const quint8 LongItemPrefix = 0xFE;
// Deeper nesting than this is no real device's.
const int MaxPushDepth = 16;

struct Item
{
    int type = 0;
    int tag = 0;
    int size = 0;
    quint32 value = 0;
};

// Reads the item at `pos`; false when it does not fit in the bytes left.
bool readItem(const QByteArray &d, int pos, Item *item, int *next)
{
    // Needs pos inside the data, as the caller's loop condition ensures, because the prefix is
    // read before any length check.
    const int left = d.size() - pos;
    const quint8 prefix = quint8(d[pos]);
    if (prefix == LongItemPrefix) {
        if (left < 3)
            return false;
        const int dataSize = quint8(d[pos + 1]);
        if (left - 3 < dataSize)
            return false;
        item->type = Reserved; // long items carry nothing discovery needs
        item->tag = quint8(d[pos + 2]);
        item->size = dataSize;
        *next = pos + 3 + dataSize;
        return true;
    }
    // Size code 3 means four bytes, not three. Prefix 0x85 gives size 1, type 1 (Global) and tag
    // 8: a Report ID with one data byte.
    static const int sizes[4] = {0, 1, 2, 4};
    item->size = sizes[prefix & 3];
    item->type = (prefix >> 2) & 3;
    item->tag = prefix >> 4;
    if (left - 1 < item->size)
        return false;
    item->value = 0;
    // Lowest byte first: the bytes 34 12 give 0x1234.
    for (int i = 0; i < item->size; ++i)
        item->value |= quint32(quint8(d[pos + 1 + i])) << (8 * i);
    *next = pos + 1 + item->size;
    return true;
}
} // namespace

bool HidDescriptorParser::featureReportIds(const QByteArray &descriptor, QVector<quint8> *ids)
{
    ids->clear();
    quint8 reportId = 0;
    QVector<quint8> pushed;
    int collectionDepth = 0;
    bool ok = true;
    for (int pos = 0; ok && pos < descriptor.size();) {
        Item item;
        int next = pos;
        // readItem() marks long items Reserved too, so this flag tells them from short items of
        // the reserved type, which end the walk.
        const bool isLong = quint8(descriptor[pos]) == LongItemPrefix;
        if (!readItem(descriptor, pos, &item, &next))
            ok = false;
        else if (isLong)
            ; // skipped whole
        else if (item.type == Reserved)
            ok = false;
        else if (item.type == Global && item.tag == ReportId) {
            // Report ID 0 is reserved, and IDs are one byte.
            ok = item.value > 0 && item.value <= 0xFF;
            reportId = quint8(item.value);
        } else if (item.type == Global && item.tag == Push) {
            ok = pushed.size() < MaxPushDepth;
            pushed.append(reportId);
        } else if (item.type == Global && item.tag == Pop) {
            ok = !pushed.isEmpty();
            if (ok)
                reportId = pushed.takeLast();
        } else if (item.type == Main && item.tag == Collection) {
            ++collectionDepth;
        } else if (item.type == Main && item.tag == EndCollection) {
            // Tested at each step, so an End Collection before its Collection fails even if the
            // counts would balance later.
            ok = --collectionDepth >= 0;
        } else if (item.type == Main && item.tag == Feature && !ids->contains(reportId)) {
            ids->append(reportId);
        }
        pos = next;
    }
    // A collection left open means the descriptor was cut short.
    ok = ok && collectionDepth == 0;
    if (!ok)
        ids->clear();
    return ok;
}

} // namespace hid
