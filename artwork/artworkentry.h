#pragma once

#include <QString>

// How a picture is dressed around its glyph.
enum class ArtworkLook {
    Normal,   // glyph on a light rounded backdrop, readable over a dark live picture
    Pressed,  // glyph in white on the highlight colour: the selected or pressed state
    Bare,     // the painted picture as it is, no backdrop
    Cursor    // dark glyph with a white halo, no backdrop: readable on any picture
};

// One picture file of images/ and how it is made.
struct ArtworkEntry {
    QString file;    // name inside images/, exactly as the programs load it
    QString source;  // Breeze icon "category/name", or "paint:<what>" for pictures painted in code
    ArtworkLook look;
    int size;        // edge of the square picture in pixels
    QString mark;    // short label drawn into the lower right corner, or empty
};
