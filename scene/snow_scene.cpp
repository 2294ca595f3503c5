#include "scene/snow_scene.h"

#include <cmath>

#include "platform/files/picture_loader.h"
#include "platform/surface/picture_box.h"
#include "platform/surface/surface.h"
#include "scene/random_source.h"
#include "scene/scene_port.h"
#include "settings/cini_file.h"
#include "settings/config_keys.h"

namespace {
constexpr int kPixelScale = 3;

int16_t Floor16(double v) {
    return static_cast<int16_t>(std::floor(v));
}
}  // namespace

SnowScene::SnowScene(Surface& surface, RandomSource& random, ScenePort& port, FlakeTable& flakes)
    : surface_(surface), random_(random), port_(port), flakes_(flakes) {}

void SnowScene::Start(bool greeting) {
    PrepareSurface();
    SeedFlakes();
    Snow_Module::IniPath = port_.FilesFolder() + QStringLiteral("/config.ini");
    if (greeting) {
        PrintGreeting();
    }

    // A file that has never been switched has no picdefault: that is picture 0, not a fault. A
    // value that is there but is no number is reported, and the set-up goes on with picture 0.
    CINIFile ini;
    ini.setINIFileName(Snow_Module::IniPath);
    const QString start = ini.GetIniKey(config::kSection, config::kPicDefault);
    if (!start.isEmpty()) {
        const config::Int32Result number = config::ToInt32(start);
        if (number.ok) {
            groundIndex_ = number.value;
        } else {
            port_.ReportFailure(number.error);
        }
    }

    QImage picture;
    QString error;
    if (LoadPicture(port_.FilesFolder() + QStringLiteral("/snowtemp.bmp"), &picture, &error)) {
        port_.GroundPicture(0)->SetPicture(picture);
    } else {
        port_.ReportFailure(error);
    }
}

void SnowScene::PrepareSurface() {
    surface_.SetScaleMode(kPixelScale);
    surface_.SetDrawWidth(1);
    surface_.SetBackColor(0);
    surface_.SetForeColor(kWhite);
}

void SnowScene::SeedFlakes() {
    for (int i = 0; i < kFlakeCount; ++i) {
        Flake& f = FlakeAt(i);
        // Two numbers per flake, x first; both sizes are read afresh for each flake.
        const double rx = random_.Rnd();
        f.X = Floor16(rx * surface_.ScaleWidth());
        const double ry = random_.Rnd();
        f.Y = Floor16(ry * surface_.ScaleHeight());
        f.OldX = 0;
        f.OldY = 0;
        f.Stall = 0;
    }
}

void SnowScene::PrintGreeting() {
    CINIFile ini;
    ini.setINIFileName(Snow_Module::IniPath);
    const QString first = ini.GetIniKey(config::kSection, config::kText1);
    const QString second = ini.GetIniKey(config::kSection, config::kText2);
    surface_.SetForeColor(kGreen);
    surface_.SetCurrentX(surface_.ScaleWidth() / 2 - surface_.TextWidth(first) / 2);
    surface_.SetCurrentY(surface_.ScaleHeight() / 2 - surface_.TextHeight(first) / 2 - 5);
    surface_.Print(first);
    surface_.SetCurrentX(surface_.ScaleWidth() / 2 - surface_.TextWidth(second) / 2);
    surface_.SetCurrentY(surface_.ScaleHeight() / 2 + surface_.TextHeight(second) + 2);
    surface_.Print(second);
    surface_.SetForeColor(kWhite);
}

void SnowScene::StartAgain(bool greeting) {
    PrepareSurface();
    surface_.Cls();
    SeedFlakes();
    drawing_ = false;
    surface_.SetForeColor(kWhite);
    if (greeting) {
        PrintGreeting();
    }
    PaintGround();
}

void SnowScene::PaintGround() {
    // Only a hand-edited picdefault names no picture; such a value shows picture 0.
    const int index = groundIndex_ >= 0 && groundIndex_ <= 2 ? groundIndex_ : 0;
    const PictureBox* box = port_.GroundPicture(index);
    const auto height = static_cast<float>(box->Height());
    surface_.PaintPicture(box->Picture(), 0, surface_.ScaleHeight() - height,
                          static_cast<float>(box->Width()), height);
}

void SnowScene::Frame() {
    DrawPass();
    MovePass();
}

void SnowScene::DrawPass() {
    // The loops below run over the table's own range, so they index it without a check.
    for (const Flake& f : flakes_) {
        surface_.PSet(f.OldX, f.OldY, 0);
        surface_.PSet(f.X, f.Y);
    }
}

void SnowScene::MovePass() {
    for (int j = 0; j < kFlakeCount; ++j) {
        MoveFlake(flakes_[static_cast<size_t>(j)], j);
    }
}

void SnowScene::MoveFlake(int index) {
    MoveFlake(FlakeAt(index), index);
}

void SnowScene::MoveFlake(Flake& f, int j) {
    f.OldX = f.X;
    f.OldY = f.Y;

    // Candidate column: one left, the same or one right, with chances 1/4, 1/2, 1/4.
    // floor(2r) of a number in [0, 1) is 1 exactly when r >= 0.5.
    const double r1 = random_.Rnd();
    const auto t = static_cast<int16_t>(f.X + (r1 >= 0.5 ? 1 : 0));
    const double r2 = random_.Rnd();
    auto c = static_cast<int16_t>(t - (r2 >= 0.5 ? 1 : 0));
    if (c < 0) {
        c = 0;
    }
    if (c >= surface_.ScaleWidth()) {
        c = static_cast<int16_t>(surface_.ScaleWidth() - 1);
    }

    const int below = f.Y + 1;
    if (surface_.Point(c, below) == 0) {
        f.Y = static_cast<int16_t>(below);
        f.X = c;
    } else if (f.Stall != kStallLimit) {
        ++f.Stall;
    } else if (surface_.Point(f.X + 1, below) == 0) {
        f.X = static_cast<int16_t>(f.X + 1);
        f.Y = static_cast<int16_t>(below);
        f.Stall = 0;
    } else if (surface_.Point(f.X - 1, below) == 0) {
        f.X = static_cast<int16_t>(f.X - 1);
        f.Y = static_cast<int16_t>(below);
        f.Stall = 0;
    } else {
        // Settled: the pixel stays drawn for good and the record starts again at the top.
        Respawn(j);
    }

    if (f.Y >= surface_.ScaleHeight()) {
        Respawn(j);
    }
}

void SnowScene::Respawn(int index) {
    Flake& f = FlakeAt(index);
    const double r = random_.Rnd();
    f.X = Floor16(r * surface_.ScaleWidth());
    f.Y = 0;
    f.OldX = 0;
    f.OldY = 0;
    f.Stall = 0;
}

void SnowScene::StartStroke(float X, float Y) {
    surface_.PSet(X, Y);
    drawing_ = true;
    lastX_ = X;
    lastY_ = Y;
}

void SnowScene::ContinueStroke(float X, float Y) {
    if (!drawing_) {
        return;
    }
    const int keptWidth = surface_.DrawWidth();
    const int32_t keptColor = surface_.ForeColor();
    surface_.SetDrawWidth(3);
    surface_.SetForeColor(kGreen);
    surface_.Line(lastX_, lastY_, X, Y);
    lastX_ = X;
    lastY_ = Y;
    surface_.SetDrawWidth(keptWidth);
    surface_.SetForeColor(keptColor);
}

void SnowScene::EndStroke() {
    drawing_ = false;
}

void SnowScene::SwitchGround() {
    surface_.Cls();
    const int64_t next = static_cast<int64_t>(groundIndex_) + 1;
    groundIndex_ = next > 2 ? 0 : static_cast<int32_t>(next);
    PaintGround();
    // The switch stays in effect for this run even when the file cannot be written. Where
    // config.ini cannot be written at all (a read-only folder, where the program runs on the
    // program folder's files) the switch is only not remembered, in silence, as ever; a write
    // that began and could not complete (a full disk) is reported, and the file keeps its old
    // value.
    CINIFile ini;
    ini.setINIFileName(Snow_Module::IniPath);
    QString error;
    WriteFailureKind kind = WriteFailureKind::Unwritable;
    if (!ini.WriteIniKey(config::kSection, config::kPicDefault, QString::number(groundIndex_),
                         &error, &kind) &&
        kind == WriteFailureKind::Incomplete) {
        port_.ReportFailure(error);
    }
}

void SnowScene::Clear() {
    surface_.Cls();
}
