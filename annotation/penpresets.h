#pragma once

#include <QString>
#include <QVector>

class PaintWidget;

// The user's four pens in the settings store: width, style, opacity and colour of each,
// and the shape of pens 1 to 3 (pen 4 is always the fluorescent stroke). Keys
// "pen1_width" … "pen4_Color", "pen1_Shape" … "pen3_Shape"; a value that is absent,
// zero, of the wrong type or out of range (a width the width picker does not offer)
// keeps the scene's built-in default.
class PenPresets
{
public:
    PenPresets(const QString &organisation, const QString &application);

    // Applies the stored pens to the scene's presets. Returns the pens (1 … 3) whose
    // shape was restored, in order, so the host can show their icons.
    QVector<int> load(PaintWidget *scene) const;
    // Writes all four pens; failures of the store are not reported.
    void save(const PaintWidget *scene) const;

private:
    QString m_organisation;
    QString m_application;
};
