#pragma once

#include <QImage>
#include <QSize>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The pictures a display system's port made in memory the system reads directly (a segment shared
// with the X server, a DIB section), each with the system's handle of it, found again by their
// first pixel when one is to be shown. A picture is an ordinary QImage over that memory: its
// copies share it, and once the last of them is gone the registry forgets the picture and hands
// its handle to `release`, which gives the memory back. The pictures may outlive the registry
// (the drawing surface outlives the way it is shown); the list of them lives as long as either.
// One thread only, as all drawing.
template <typename Handle>
class PictureRegistry {
  public:
    using Release = void (*)(const Handle& handle);

    explicit PictureRegistry(Release release) : pictures_(std::make_shared<Pictures>(release)) {}

    // An RGB32 picture of that size over the pixels, rows one after another (`bytesPerLine`
    // apart), known by the handle from now until its last copy is gone.
    QImage Adopt(uchar* pixels, QSize size, qsizetype bytesPerLine, const Handle& handle) {
        auto* picture = new Picture{pictures_, pixels, handle};
        pictures_->live.emplace_back(pixels, handle);
        return QImage(pixels, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
                      &Forget, picture);
    }

    // The handle of a live picture made by Adopt whose pixels the image shows from its first
    // pixel on; none for any other image (ordinary memory, a detached copy, a null image).
    std::optional<Handle> Find(const QImage& image) const {
        const uchar* first = image.constBits();
        if (first == nullptr) {
            return std::nullopt;
        }
        for (const auto& [pixels, handle] : pictures_->live) {
            if (pixels == first) {
                return handle;
            }
        }
        return std::nullopt;
    }

  private:
    friend struct PictureRegistryProbe;  // tests/tst_picture_registry.cpp

    struct Pictures {
        explicit Pictures(Release r) : release(r) {}
        Release release;
        std::vector<std::pair<const uchar*, Handle>> live;
    };
    // What each picture keeps until its last copy is gone.
    struct Picture {
        std::shared_ptr<Pictures> pictures;
        const uchar* pixels;
        Handle handle;
    };

    static void Forget(void* info) {
        std::unique_ptr<Picture> picture(static_cast<Picture*>(info));
        auto& live = picture->pictures->live;
        live.erase(
            std::remove_if(live.begin(), live.end(),
                           [&](const auto& entry) { return entry.first == picture->pixels; }),
            live.end());
        picture->pictures->release(picture->handle);
    }

    std::shared_ptr<Pictures> pictures_;
};
