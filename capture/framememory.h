#pragma once

// Frames of 15–20 MB are allocated whenever a camera opens, comes back or changes size,
// on whichever thread does it. Left to glibc's sliding threshold, the freed frames stay in
// that thread's arena and the process keeps a few frames' worth more after every reopen;
// blocks mapped on their own go back to the system as soon as they are freed. Called once
// at the start of a program that shows a camera, before its threads exist.
namespace FrameMemory {
void mapLargeBlocks();
}
