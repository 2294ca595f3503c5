#pragma once

#include <QString>

class PictureBox;

// What a scene asks of the window it lies in. The scene window implements it; tests use a fake,
// so the scene runs without a window.
class ScenePort {
  public:
    virtual ~ScenePort() = default;

    // The folder of the program's own files (config.ini, snowtemp.bmp): the program folder, or
    // the user's own folder when the program folder is read-only.
    virtual QString FilesFolder() const = 0;
    // Tells the user "错误：" + description, where the window reports failures; returns once the
    // user has seen it.
    virtual void ReportFailure(const QString& description) = 0;
    // The ground-picture boxes 0..2; nullptr for any other index.
    virtual PictureBox* GroundPicture(int index) = 0;
};
