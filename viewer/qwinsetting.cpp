/*
 * Ties rows of slider, number and default button to the properties of a camera, and adds the save
 * folder, the freeze switch and the choice of a second camera. Rows gives each row its place,
 * range, slots and property, while m_rows holds its widgets and state. A slider move runs the
 * row's slot, then userWrite and write, which reaches the camera. refreshFromCamera loads ranges
 * and defaults from a running camera and resets the rows; reapplyToCamera writes the user's values
 * again without a reset. Code that moves a slider without wanting a write blocks its signals
 * first.
 */
#include "qwinsetting.h"

#include "cameraentry.h"
#include "capture/ccamerads.h"
#include "shared/settingsstore.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>

namespace {
using ValueSlot = void (QWinSetting::*)(int);
using DefaultSlot = void (QWinSetting::*)();

// The fixed part of a row; `minimum` and `maximum` hold only until readRange gets the camera's own
// range.
struct RowEntry
{
    int y;
    const char *caption;
    int minimum, maximum;
    ValueSlot valueSlot;
    DefaultSlot defaultSlot;
    video::Property property;
};

// Indexed by Row, as m_rows is, so the order has to match that enum. The exposure row uses the
// slots named gain.
const RowEntry Rows[QWinSetting::RowCount] = {
    {20, "Brightness", 0, 255, &QWinSetting::brightness, &QWinSetting::brightness_default_fun,
     video::Property::Brightness},
    {50, "Contrast", 0, 255, &QWinSetting::contrast, &QWinSetting::contrast_default_fun,
     video::Property::Contrast},
    {80, "Saturation", 0, 255, &QWinSetting::saturation, &QWinSetting::saturation_default_fun,
     video::Property::Saturation},
    {110, "Sharpness", 0, 255, &QWinSetting::sharpness, &QWinSetting::sharpness_default_fun,
     video::Property::Sharpness},
    {140, "Exposure", -10, 10, &QWinSetting::gain, &QWinSetting::gain_default_fun,
     video::Property::Exposure},
    {170, "GAMMA", 0, 255, &QWinSetting::gamma, &QWinSetting::gamma_default_fun,
     video::Property::Gamma},
    {200, "Zoom", 0, 255, &QWinSetting::zoom, &QWinSetting::zoom_default_fun,
     video::Property::Zoom},
    {230, "Focus", 0, 255, &QWinSetting::focus, &QWinSetting::focus_default_fun,
     video::Property::Focus},
};

// Relative paths, so the pictures are looked up from the working directory of the process.
const QString DefaultPicture = QStringLiteral("images/DefaultValue_Normal.png");
const QString FreezePicture = QStringLiteral("images/Freeze.png");
const QString UnfreezePicture = QStringLiteral("images/unFreeze.png");

// Rows a camera may lack: their slider is disabled then.
bool optional(QWinSetting::Row row)
{
    return row == QWinSetting::Exposure || row == QWinSetting::Zoom || row == QWinSetting::Focus;
}

// Rows a camera may run in an automatic mode, which a written value switches off: only
// the user's own move writes them.
bool automatic(QWinSetting::Row row)
{
    return row == QWinSetting::Exposure || row == QWinSetting::Focus;
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QPushButton *iconButton(QWidget *parent, const QRect &geometry, const QString &picture)
{
    auto *button = new QPushButton(parent);
    button->setGeometry(geometry);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(32, 32));
    return button;
}

QString askExistingFolder(QWidget *parent)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Save Path"),
                                             QStringLiteral("./"), QFileDialog::ShowDirsOnly);
}
} // namespace

QWinSetting::QWinSetting(QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , askFolder(askExistingFolder)
{
    resize(317, 352);
    for (int row = 0; row < RowCount; ++row)
        buildRow(Row(row));
    buildOtherWidgets();
}

void QWinSetting::buildRow(Row row)
{
    const RowEntry &entry = Rows[row];
    PropertyRow &r = m_rows[row];
    r.name = new QLabel(QString::fromLocal8Bit(entry.caption), this);
    r.name->setGeometry(20, entry.y, 41, 16);
    r.slider = new QSlider(Qt::Horizontal, this);
    r.slider->setGeometry(80, entry.y, 160, 19);
    r.slider->setRange(entry.minimum, entry.maximum);
    // The motors move only once the handle is let go.
    r.slider->setTracking(row != Zoom && row != Focus);
    r.value = new QLabel(this);
    r.value->setGeometry(250, entry.y, 32, 16);
    r.defaultButton = iconButton(this, QRect(280, entry.y - 5, 32, 32), DefaultPicture);
    r.defaultButton->setFlat(true);
    // Connected after setRange, so building a row cannot run a slot.
    connect(r.slider, &QSlider::valueChanged, this, entry.valueSlot);
    connect(r.defaultButton, &QPushButton::clicked, this, entry.defaultSlot);
}

void QWinSetting::buildOtherWidgets()
{
    m_path = iconButton(this, QRect(20, 270, 144, 32), QStringLiteral("images/ImageSaveDir.png"));
    m_path->setText(QStringLiteral("Path Setting"));
    connect(m_path, &QPushButton::clicked, this, &QWinSetting::set_dir_fun);
    m_freeze = iconButton(this, QRect(180, 270, 76, 32), FreezePicture);
    m_freeze->setText(QStringLiteral("Freeze"));
    connect(m_freeze, &QPushButton::clicked, this, &QWinSetting::freeze_ctl);
    m_secondaryLabel = new QLabel(QStringLiteral("Secondary Camera"), this);
    m_secondaryLabel->setGeometry(20, 312, 64, 16);
    m_secondary = new QComboBox(this);
    m_secondary->setGeometry(90, 312, 128, 16);
    connect(m_secondary, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QWinSetting::aid_cam_index);
}

void QWinSetting::refreshFromCamera()
{
    if (!camera || !camera->isRunning())
        return;
    // All rows are read before the first is written, so no range or default is read after the
    // reset has begun to change the camera.
    for (int row = 0; row < RowCount; ++row)
        readRange(Row(row));
    for (int row = 0; row < RowCount; ++row)
        resetToDefault(Row(row));
    fillSecondaryCameras();
    // Needs the filled list, because it looks the remembered camera up there by its text.
    preselectRemembered();
}

void QWinSetting::reapplyToCamera()
{
    if (!camera || !camera->isRunning())
        return;
    for (int row = 0; row < RowCount; ++row) {
        const PropertyRow &r = m_rows[row];
        // Only values off the default are written, so a row the user left alone keeps the camera's
        // own state, such as automatic exposure. Zoom and focus are left out even when the user
        // has set them.
        if (r.present && r.userSet && row != Zoom && row != Focus)
            write(Row(row), r.slider->value());
    }
}

void QWinSetting::readRange(Row row)
{
    PropertyRow &r = m_rows[row];
    long min = 0, max = 0, def = 0, value = 0;
    r.present = camera->getProperty(Rows[row].property, min, max, def, value);
    if (!r.present) {
        // A camera without exposure, zoom or focus; a failed read of the others leaves
        // their row as it was.
        if (optional(row)) {
            r.defaultValue = 0;
            r.slider->setEnabled(false);
        }
        // resetToDefault then finds `present` false, so it shows the stored default and writes
        // nothing.
        return;
    }
    r.slider->setEnabled(true);
    // A new range clamps the value: not a value to write.
    const QSignalBlocker quiet(r.slider);
    r.slider->setRange(int(min), int(max));
    r.defaultValue = int(def);
}

void QWinSetting::resetToDefault(Row row)
{
    PropertyRow &r = m_rows[row];
    // From here on reapplyToCamera skips the row until the user moves it off the default.
    r.userSet = false;
    r.value->setText(QString::asprintf("%d", r.defaultValue));
    {
        const QSignalBlocker quiet(r.slider);
        // Unblocked, this would run the row's slot and write the value even where the row is to
        // stay automatic.
        r.slider->setValue(r.defaultValue);
    }
    // Every property the camera reports goes back to its default, whether or not the
    // slider moved. Exposure and focus go back to the camera's automatic mode where it
    // has one: a written value would end it, here and for every other program.
    if (!r.present)
        return;
    // Tried only for exposure and focus; when setAutomatic returns false, the default is written
    // as for the other rows.
    if (automatic(row) && camera->setAutomatic(Rows[row].property))
        return;
    write(row, r.defaultValue);
}

void QWinSetting::fillSecondaryCameras()
{
    const QSignalBlocker quiet(m_secondary);
    m_secondary->clear();
    const int count = CCameraDS::cameraCount();
    char name[256];
    // A camera whose name cannot be read gets no entry, so positions can differ from camera
    // indices: if camera 1 of 0 to 2 fails, camera 2 is at position 1.
    for (int i = 0; i < count; ++i)
        if (CCameraDS::cameraName(i, name, sizeof name))
            m_secondary->addItem(cameraEntry(QString::fromLocal8Bit(name), i));
}

void QWinSetting::preselectRemembered()
{
    const QSettings settings(key(SettingsStore::Organisation), key(SettingsStore::ViewerApplication));
    const int index = settings.value(key(SettingsStore::AidCamIndexKey), 0).toInt();
    const QString remembered = settings.value(key(SettingsStore::AidCamNameKey)).toString();
    char name[256] = {};
    if (index < 0 || index >= CCameraDS::cameraCount() || !CCameraDS::cameraName(index, name, sizeof name))
        return;
    const QString current = QString::fromLocal8Bit(name);
    // The same index can mean another device after cameras were plugged or removed, so the name
    // found there must still equal the stored one. The index that `camera` itself uses is not
    // preselected either.
    if (current != remembered || index == camera->currentIndex)
        return;
    // The text is built by cameraEntry just as the entries were, so the two can match. findText
    // gives -1 if there is no such entry, and the selection then stays.
    const int entry = m_secondary->findText(cameraEntry(current, index));
    if (entry >= 0)
        m_secondary->setCurrentIndex(entry);
}

// Shows the value and passes it on. It leaves userSet alone, so resets and reapplied values do not
// count as the user's.
void QWinSetting::write(Row row, int value)
{
    m_rows[row].value->setText(QString::asprintf("%d", value));
    if (camera)
        camera->setProperty(Rows[row].property, value);
}

void QWinSetting::userWrite(Row row, int value)
{
    // Going back to the default counts as untouched: with a default of 128, moving to 140 sets the
    // flag and returning to 128 clears it.
    m_rows[row].userSet = value != m_rows[row].defaultValue;
    write(row, value);
}

void QWinSetting::restoreDefault(Row row)
{
    PropertyRow &r = m_rows[row];
    r.value->setText(QString::asprintf("%d", r.defaultValue));
    // Deliberately not blocked: the change runs the row's slot, which writes the value and clears
    // userSet. If the slider is already at the default, Qt emits nothing and the camera is not
    // written.
    r.slider->setValue(r.defaultValue);
}

void QWinSetting::brightness(int i) { userWrite(Brightness, i); }
void QWinSetting::contrast(int i) { userWrite(Contrast, i); }
void QWinSetting::saturation(int i) { userWrite(Saturation, i); }
void QWinSetting::sharpness(int i) { userWrite(Sharpness, i); }
void QWinSetting::gain(int i) { userWrite(Exposure, i); }
void QWinSetting::gamma(int i) { userWrite(Gamma, i); }
void QWinSetting::zoom(int i) { userWrite(Zoom, i); }
void QWinSetting::focus(int i) { userWrite(Focus, i); }
void QWinSetting::brightness_default_fun() { restoreDefault(Brightness); }
void QWinSetting::contrast_default_fun() { restoreDefault(Contrast); }
void QWinSetting::saturation_default_fun() { restoreDefault(Saturation); }
void QWinSetting::sharpness_default_fun() { restoreDefault(Sharpness); }
void QWinSetting::gain_default_fun() { restoreDefault(Exposure); }
void QWinSetting::gamma_default_fun() { restoreDefault(Gamma); }
void QWinSetting::zoom_default_fun() { restoreDefault(Zoom); }
void QWinSetting::focus_default_fun() { restoreDefault(Focus); }

void QWinSetting::set_dir_fun()
{
    const QString folder = askFolder(this);
    // A cancelled dialog gives an empty string, and the stored folder then stays.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        QSettings(key(SettingsStore::Organisation), key(SettingsStore::ViewerApplication))
            .setValue(key(SettingsStore::ImageDirKey), folder);
}

void QWinSetting::aid_cam_index(int)
{
    // The chosen entry is read when the secondary camera opens.
}

void QWinSetting::freeze_ctl()
{
    frozen = !frozen;
    // The button shows what the next click will do, so a frozen picture gets the unfreeze icon.
    // Without a camera only the flag and the button change.
    m_freeze->setIcon(QIcon(frozen ? UnfreezePicture : FreezePicture));
    m_freeze->setText(frozen ? QStringLiteral("DeFreeze") : QStringLiteral("Freeze"));
    if (camera)
        camera->session().paused = frozen;
}
