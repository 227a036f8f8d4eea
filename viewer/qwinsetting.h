#pragma once

#include "platform/video/videotypes.h"

#include <QWidget>

#include <functional>

class CCameraDS;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// The pop-up behind the "Setting" button: a slider and a default button for each of the
// main camera's eight image properties, the snapshot folder, the secondary camera and
// the freeze switch. One for the viewer's life, refreshed from the camera at start-up and
// after a swap of cameras.
class QWinSetting : public QWidget
{
    Q_OBJECT

public:
    enum Row { Brightness, Contrast, Saturation, Sharpness, Exposure, Gamma, Zoom, Focus, RowCount };

    explicit QWinSetting(QWidget *parent = nullptr);

    // Ranges and defaults from the camera, every property back to its default, the
    // secondary-camera list rebuilt. Nothing changes while the camera is not running.
    void refreshFromCamera();
    // The camera came back after it was unplugged and has powered up with its own
    // values: the image properties the user set are written to it again. Zoom and focus
    // stay where its motors are (the optical buttons move them past the sliders).
    void reapplyToCamera();

    QSlider *slider(Row row) const { return m_rows[row].slider; }
    QLabel *valueLabel(Row row) const { return m_rows[row].value; }
    QPushButton *defaultButton(Row row) const { return m_rows[row].defaultButton; }
    QComboBox *secondaryCameraList() const { return m_secondary; }
    QPushButton *freezeButton() const { return m_freeze; }
    bool isFrozen() const { return frozen; }

    // The main camera; not owned; set by the main window before the first refresh.
    CCameraDS *camera = nullptr;
    // Asks for the snapshot folder; the standard folder dialog unless a test answers.
    std::function<QString(QWidget *parent)> askFolder;

public slots:
    void brightness(int i);
    void contrast(int i);
    void saturation(int i);
    void sharpness(int i);
    void gain(int i);
    void gamma(int i);
    void zoom(int i);
    void focus(int i);
    void brightness_default_fun();
    void contrast_default_fun();
    void saturation_default_fun();
    void sharpness_default_fun();
    void gain_default_fun();
    void gamma_default_fun();
    void zoom_default_fun();
    void focus_default_fun();
    void set_dir_fun();
    void aid_cam_index(int index);
    void freeze_ctl();

private:
    struct PropertyRow
    {
        QLabel *name = nullptr;
        QSlider *slider = nullptr;
        QLabel *value = nullptr;
        QPushButton *defaultButton = nullptr;
        int defaultValue = 0;
        bool present = false; // the camera reported the property at the last refresh
        bool userSet = false; // moved by the user since then, to other than its default
    };

    void buildRow(Row row);
    void buildOtherWidgets();
    void write(Row row, int value);
    void userWrite(Row row, int value);
    void restoreDefault(Row row);
    void readRange(Row row);
    void resetToDefault(Row row);
    void fillSecondaryCameras();
    void preselectRemembered();

    PropertyRow m_rows[RowCount];
    QPushButton *m_path = nullptr;
    QPushButton *m_freeze = nullptr;
    QLabel *m_secondaryLabel = nullptr;
    QComboBox *m_secondary = nullptr;
    bool frozen = false;
};
