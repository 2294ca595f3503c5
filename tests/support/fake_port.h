#pragma once

#include <QStringList>
#include <array>
#include <deque>
#include <functional>

#include "platform/surface/picture_box.h"
#include "scene/random_source.h"
#include "scene/scene_port.h"

// Random numbers from a script; 0.5 (no sideways drift) once the script runs out.
class ScriptedRandom final : public RandomSource {
  public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::initializer_list<double> values) : values_(values) {}
    void Push(double value) { values_.push_back(value); }
    double Rnd() override {
        ++drawn;
        if (values_.empty()) {
            return 0.5;
        }
        const double v = values_.front();
        values_.pop_front();
        return v;
    }
    int drawn = 0;

  private:
    std::deque<double> values_;
};

// A window stand-in that records what the scene asks of it, with ground-picture boxes of the
// design's size.
class FakePort final : public ScenePort {
  public:
    FakePort() {
        for (auto& box : boxes) {
            box = PictureBox(QRect(0, 0, 1028, 203), true);
        }
    }
    QString FilesFolder() const override { return appPath; }
    void ReportFailure(const QString& description) override { failures << description; }
    PictureBox* GroundPicture(int index) override {
        return index >= 0 && index < 3 ? &boxes[static_cast<size_t>(index)] : nullptr;
    }

    QString appPath;
    QStringList failures;
    std::array<PictureBox, 3> boxes;
};
