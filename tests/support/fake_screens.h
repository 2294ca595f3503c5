#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

#include "scene/random_source.h"
#include "ui/desktop_show.h"
#include "ui/scene_window/scene_window.h"

// Screens that a test adds, moves and takes away, with no display behind them: each is an object
// with a place on the desktop. The windows laid over them are real scene windows, at that place.
class FakeScreens final : public DesktopShow::Screens {
  public:
    // A screen at that place, the first one primary; returns it.
    QObject* Add(QRect geometry) {
        auto screen = std::make_unique<QObject>();
        QObject* added = screen.get();
        places_.insert(added, geometry);
        order_.append(added);
        owned_.push_back(std::move(screen));
        if (primary_ == nullptr) {
            primary_ = added;
        }
        return added;
    }
    // The screen goes; the next one becomes primary if it was.
    void Remove(QObject* screen) {
        order_.removeAll(screen);
        places_.remove(screen);
        if (primary_ == screen) {
            primary_ = order_.isEmpty() ? nullptr : order_.front();
        }
        for (auto it = owned_.begin(); it != owned_.end(); ++it) {
            if (it->get() == screen) {
                owned_.erase(it);
                break;
            }
        }
    }
    void SetPrimary(QObject* screen) { primary_ = screen; }
    void Move(QObject* screen, QRect geometry) { places_[screen] = geometry; }
    QRect Place(QObject* screen) const { return places_.value(screen); }
    // The folder the windows take their files from.
    QString filesFolder;
    // Makes the windows of another front (the layer's) in the place of plain scene windows.
    std::function<std::unique_ptr<SceneWindow>(const SceneWindow::Options&, GroundPictures&,
                                               RandomSource&)>
        makeWindow;

    QList<QObject*> All() const override { return order_; }
    QObject* Primary() const override { return primary_; }
    std::unique_ptr<SceneWindow> MakeWindow(QObject* screen, GroundPictures& grounds,
                                            RandomSource& random) override {
        SceneWindow::Options options;
        options.geometry = places_.value(screen);
        options.filesFolder = filesFolder;
        options.pen = true;
        if (makeWindow) {
            return makeWindow(options, grounds, random);
        }
        return std::make_unique<SceneWindow>(options, grounds, random);
    }
    void Cover(SceneWindow& window, QObject* screen) override {
        window.setGeometry(places_.value(screen));
    }

  private:
    QList<QObject*> order_;
    QHash<QObject*, QRect> places_;
    std::vector<std::unique_ptr<QObject>> owned_;
    QObject* primary_ = nullptr;
};
