#pragma once

#include <QImage>
#include <QSize>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A port's images in memory the window system reads directly (an X11 shared-memory segment, a DIB
// section), each with the system's handle, found by the address of its first pixel. The QImage's
// last copy going calls `release` with the handle. Images may outlive the registry (the surface
// outlives its present path). One thread only.
template <typename Handle>
class PictureRegistry {
  public:
    using Release = void (*)(const Handle& handle);

    explicit PictureRegistry(Release release) : pictures_(std::make_shared<Pictures>(release)) {}

    // An RGB32 image over the pixels, registered with the handle until its last copy goes.
    QImage Adopt(uchar* pixels, QSize size, qsizetype bytesPerLine, const Handle& handle) {
        auto* picture = new Picture{pictures_, pixels, handle};
        pictures_->live.emplace_back(pixels, handle);
        return QImage(pixels, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
                      &Forget, picture);
    }

    // The handle of the Adopt image whose first pixel this image starts at; none for any other
    // (ordinary memory, a detached copy, a null image).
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
    // Each image's cleanup data, until its last copy goes.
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
