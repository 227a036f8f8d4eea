#pragma once

#include "artworkentry.h"

#include <QVector>

// Every picture file the suite loads from images/, with its source, look and size.
const QVector<ArtworkEntry> &artworkTable();
