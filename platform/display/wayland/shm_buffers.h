#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

struct wl_buffer;
struct wl_shm;

// wl_shm buffers of one size in one memfd, which take turns: each is the compositor's from its
// attach until it releases it, and the next one drawn into is the free one shown longest ago.
class ShmBuffers {
  public:
    // Called on every release the compositor sends.
    explicit ShmBuffers(std::function<void()> onRelease) : onRelease_(std::move(onRelease)) {}
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // Makes `count` buffers of `size` device pixels in the wl_shm `format`, each seen as a QImage
    // of `imageFormat` over its memory (zeros at first); the old ones go. False, with none, when
    // the size is empty or the memory cannot be had.
    bool Make(wl_shm* shm, QSize size, uint32_t format, QImage::Format imageFormat, int count);
    // Destroys the buffers and frees their memory.
    void Clear();
    // Frees the memory only: the connection that held the buffers is closed already.
    void Forget();

    bool Empty() const { return buffers_.empty(); }
    QSize Size() const { return size_; }
    int Count() const { return static_cast<int>(buffers_.size()); }
    // The free buffer shown longest ago, which becomes the next one's turn; -1 while the
    // compositor holds them all.
    int NextFree();
    wl_buffer* Buffer(int i) const { return buffers_[size_t(i)].buffer; }
    QImage& Image(int i) { return buffers_[size_t(i)].image; }
    // The compositor has it from this attach until its release.
    void Attached(int i) { buffers_[size_t(i)].busy = true; }

  private:
    // The compositor gave a buffer back.
    static void OnRelease(void* data, wl_buffer* buffer);

    struct Slot {
        wl_buffer* buffer = nullptr;
        QImage image;
        bool busy = false;
    };
    std::function<void()> onRelease_;
    std::vector<Slot> buffers_;
    int next_ = 0;
    uchar* memory_ = nullptr;
    size_t bytes_ = 0;
    QSize size_;
};
