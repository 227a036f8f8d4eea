#pragma once

#include <QImage>

namespace FrameMemory {
// Frames of 15–20 MB are allocated whenever a camera opens, comes back or changes size,
// on whichever thread does it. Left to glibc's sliding threshold, the freed frames stay in
// that thread's arena and the process keeps a few frames' worth more after every reopen;
// blocks mapped on their own go back to the system as soon as they are freed. Called once
// at the start of a program that shows a camera, before its threads exist.
void mapLargeBlocks();

// A 32-bit picture a camera's frames are decoded into, frame after frame, opaque black:
// mapped on its own (back to the system when the last copy goes), on huge pages where the
// system grants them, every page touched now. A frame's decode writes 15-20 MB, all of it
// through the address translation: on 4 KiB pages the decode into a slot cost 6-13 % more
// than the decode into a buffer of its own, on huge pages 0-3 % (5 MP frames). Null where
// the memory is refused.
QImage slotPicture(int width, int height);
} // namespace FrameMemory
